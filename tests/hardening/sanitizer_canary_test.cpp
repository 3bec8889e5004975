// sanitizer_canary_test.cpp - faults that the sanitizer build must catch. Each
// test commits one on purpose; the build registers them as tests that pass
// only when the program dies with the matching sanitizer report, which shows
// that a report really fails a test run (no recovery, no silent exit 0).
// Built with the module code's own flags, so the stack and FPU settings the
// gauges run with are covered too.

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>

namespace {

volatile int index_past_end = 4;
volatile double huge = 1e300;
volatile int largest = INT_MAX;
volatile int sink = 0;

TEST(SanitizerCanary, HeapOverflow) {
    // Through a pointer of unknown origin, so that AddressSanitizer, not
    // UBSan's object-size check, is the one to see the overrun.
    int* volatile values = new int[4]{};
    sink = values[index_past_end];
    delete[] values;
}

TEST(SanitizerCanary, UseAfterFree) {
    int* value = new int(1);
    delete value;
    sink = *value;
}

TEST(SanitizerCanary, FloatCastOverflow) {
    sink = static_cast<int>(huge);
}

TEST(SanitizerCanary, SignedIntegerOverflow) {
    sink = largest + index_past_end;
}

int* volatile kept = nullptr;

TEST(SanitizerCanary, Leak) {
    kept = new int[8]{};
    kept = nullptr;
}

} // namespace
