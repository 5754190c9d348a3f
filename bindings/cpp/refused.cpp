// Calls plorn.hpp refuses at compile time, one per PLORN_REFUSED value
// (check-refused.cmake compiles each and expects a deleted overload); with
// PLORN_REFUSED 0 it is the same calls with int arguments, which compile.
#include "plorn.hpp"

int main() {
    int sum = 0;
#if PLORN_REFUSED == 1
    sum += plorn::comp_int_inc(1.9, 1);
#elif PLORN_REFUSED == 2
    sum += plorn::comp_int_dec(1, 2.5f);
#elif PLORN_REFUSED == 3
    sum += plorn::comp_int_inc(true, 1);
#elif PLORN_REFUSED == 4
    sum += static_cast<int>(plorn::get_string_v2(nullptr, 3.0).size());
#elif PLORN_REFUSED == 5
    sum += static_cast<int>(plorn::get_array_of_ints(1e3).size());
#elif PLORN_REFUSED == 6
    sum += plorn::comp_int_inc(1L << 40, 1);
#else
    sum += plorn::comp_int_inc(1, 1) + plorn::comp_int_dec(1, 2);
    sum += static_cast<int>(plorn::get_string_v2(nullptr, 3).size());
    sum += static_cast<int>(plorn::get_array_of_ints(1000).size());
#endif
    return sum;
}
