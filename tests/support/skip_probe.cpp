// A test program with one test that skips with the reason in VORTBALL_PROBE_SKIP (and passes
// without it), run by test_main_test to see what the tests' main makes of a skip.
#include <gtest/gtest.h>

#include <cstdlib>

TEST(Probe, SkipsWhenAsked) {
    if (const char* reason = std::getenv("VORTBALL_PROBE_SKIP")) GTEST_SKIP() << reason;
}
