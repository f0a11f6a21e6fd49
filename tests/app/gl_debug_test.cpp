// The GL error report: when it is on, and that every driver message becomes exactly one line.
#include "app/gl_debug.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(GlDebug, IsRequestedByAnyValueButEmptyAndZero) {
    EXPECT_FALSE(glDebugRequested(nullptr));
    EXPECT_FALSE(glDebugRequested(""));
    EXPECT_FALSE(glDebugRequested("0"));
    EXPECT_TRUE(glDebugRequested("1"));
    EXPECT_TRUE(glDebugRequested("yes"));
}

struct LineCase {
    const char* message;
    int length;  // as the driver passes it; -1: zero-terminated
    const char* line;
};

class ErrorLine : public ::testing::TestWithParam<LineCase> {};

// Scripts count errors by lines with the prefix, so a message must never spill onto a second line.
TEST_P(ErrorLine, IsOneLineWithThePrefix) {
    const LineCase& c = GetParam();
    EXPECT_EQ(glErrorLine(c.message, c.length), c.line);
}

INSTANTIATE_TEST_SUITE_P(Messages, ErrorLine,
                         ::testing::Values(LineCase{"GL_INVALID_ENUM in glEnable", 27,
                                                    "ERROR::GL:: GL_INVALID_ENUM in glEnable"},
                                           LineCase{"two\nlines\r\n", -1, "ERROR::GL:: two lines"},
                                           // A length that counts the terminator.
                                           LineCase{"counted\0", 8, "ERROR::GL:: counted"},
                                           // Only the given length is read.
                                           LineCase{"shortened here", 9, "ERROR::GL:: shortened"}));

}  // namespace
