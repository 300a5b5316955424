// A stand-in for the game in the sanitizer build: it does nothing but the one fault
// named by STUMPLINE_PLANTED_FAULT, so reports_fail_e2e.sh can tell that what the
// sanitizers find in a game process fails an end-to-end scenario.

#include <climits>
#include <cstdlib>
#include <cstring>

namespace {
// Through a volatile the compiler cannot prove the faults away.
int* volatile kept;
volatile int operand = INT_MAX;
} // namespace

int main() {
    const char* fault = std::getenv("STUMPLINE_PLANTED_FAULT");
    if (!fault || std::strcmp(fault, "none") == 0)
        return 0;
    if (std::strcmp(fault, "leak") == 0) {
        kept = new int[4];
        kept = nullptr;
        return 0;
    }
    if (std::strcmp(fault, "heap-overflow") == 0) {
        kept = new int[4];
        const int past = kept[4];
        delete[] kept;
        return past;
    }
    if (std::strcmp(fault, "signed-overflow") == 0)
        return operand + 1;
    return 2;
}
