// A C++ program outside the tree that uses the installed wrapper as its
// users do: <plorn.hpp> from the package's include directory, through
// plorn::cpp. It checks what the calls did and reports on standard error,
// so that standard output holds only what the library printed.
//
// Standard input, a pipe: "42\nhello world\n".
#include <plorn.hpp>

#include <array>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

int failures = 0;

void check(bool ok, const char *what) {
    if (!ok) {
        std::fprintf(stderr, "consumer: FAILED: %s\n", what);
        failures += 1;
    }
}

} // namespace

int main() {
    std::vector<int> values{3, -1, 2147483647, -2147483647 - 1, 0};
    plorn::sort_int_array_dec(values);
    check(values.front() == 2147483647 && values.back() == -2147483647 - 1,
          "sort_int_array_dec");
    check(plorn::comp_int_inc(7, 9) == -1 && plorn::compare4_dec("b", "a") < 0,
          "the comparators");

    std::vector<std::array<char, 8>> rows{{"pear"}, {"apple"}, {"fig"}};
    plorn::sort_string_array_inc(rows);
    check(std::string(rows[0].data()) == "apple" &&
              std::string(rows[2].data()) == "pear",
          "sort_string_array_inc");
    try {
        std::array<char, 4> row{'a', 'b', 'c', 'd'};
        plorn::sort_string_array_dec(row, 4);
        check(false, "a row without a NUL was sorted");
    } catch (const std::invalid_argument &) {
    }

    check(plorn::get_int("Number? ") == 42, "get_int");
    check(plorn::get_string_v1("Word? ") == "hello", "get_string_v1");

    std::fflush(stdout);
    if (failures == 0) {
        std::fprintf(stderr, "consumer: ok\n");
    }
    return failures == 0 ? 0 : 1;
}
