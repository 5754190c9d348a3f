// The session host in C++: calls every function of libplorn through
// plorn.hpp, in the order every binding's session host shares, and prints
// what each gave back (bindings/session.expected is the transcript).
//
// std::cout stays synchronised with C's stdout (the default), so the
// host's lines and the library's prompts share one buffer and keep their
// order on a terminal and on a pipe alike.
#include "plorn.hpp"

#include <array>
#include <iomanip>
#include <iostream>
#include <string>
#include <vector>

namespace {

char sign(int comparison) {
    return comparison < 0 ? '<' : comparison > 0 ? '>' : '=';
}

std::ostream &operator<<(std::ostream &out, const plorn::Expression &e) {
    return out << e.op << ' ' << e.num1 << '/' << e.den1 << ' ' << e.num2 << '/'
               << e.den2;
}

template <class Rows> void printRows(const Rows &rows) {
    std::cout << "rows:";
    for (const auto &row : rows) {
        std::cout << ' ' << row.data();
    }
    std::cout << '\n';
}

} // namespace

int main() {
    std::vector<int> values = plorn::get_array_of_ints(5);
    plorn::sort_int_array_inc(values);
    plorn::sort_int_array_dec(values);
    std::cout << "sorted:";
    for (int value : values) {
        std::cout << ' ' << value;
    }
    std::cout << '\n';

    // Each call is made before its line is started: the library's prompt
    // must come first.
    plorn::Expression e2 = plorn::get_expression_v2();
    std::cout << "expression: " << e2 << '\n';

    plorn::Expression e1{};
    int status = plorn::get_expression_v1(e1);
    std::cout << "expression1: " << status << ' ' << e1 << '\n';

    std::string name = plorn::get_string_v2("Name: ", 12);
    std::cout << "name: [" << name << "]\n";
    std::string word = plorn::get_string_v1("Word: ");
    std::cout << "word: [" << word << "]\n";
    float ratio = plorn::get_float("Ratio: ");
    std::cout << "ratio: " << std::fixed << std::setprecision(2) << ratio
              << '\n';
    int number = plorn::get_int("Number: ");
    std::cout << "number: " << number << '\n';
    char c = plorn::get_char("Continue? ");
    std::cout << "char: " << c << '\n';

    std::vector<std::array<char, 8>> rows = {
        {"pear"}, {"apple"}, {"fig"}, {"banana"}};
    plorn::sort_string_array_inc(rows);
    printRows(rows);
    plorn::sort_string_array_dec(rows);
    printRows(rows);

    std::cout << "compare: " << sign(plorn::comp_int_inc(1, 2)) << ' '
              << sign(plorn::comp_int_dec(1, 2)) << ' '
              << sign(plorn::compare4_inc("apple", "apricot")) << ' '
              << sign(plorn::compare4_dec("apple", "apricot")) << '\n';

    plorn::Expression last{};
    status = plorn::get_expression_v1(last);
    std::cout << "quit: " << status << '\n';
    return 0;
}
