// N prompts through plorn::get_int: bench/prompts/run.
#include "plorn.hpp"

#include <cstdlib>

int main(int argc, char **argv) {
    long n = argc > 1 ? std::atol(argv[1]) : 1000;
    long sum = 0;
    for (long i = 0; i < n; ++i) {
        sum += plorn::get_int("> ");
    }
    // A sum of 0 exits 1, as when argv[1] is not a number and nothing is read.
    return sum == 0 ? 1 : 0;
}
