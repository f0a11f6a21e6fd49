// The tests' main on a probe program: a skip is seen (status 77 for CTest, one line in the skip
// log however often it repeats), and under CI=true fails the program unless its reason is allowed.
#include "tests/support/gl_fixture.h"
#include "tests/support/process.h"
#include "tests/support/skip_reasons.h"

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <sstream>

namespace {

struct ProbeCase {
    const char* name;
    std::string ci;          // "" leaves CI unset
    std::string skipReason;  // "" passes
    int status;
    bool logged;
};

void PrintTo(const ProbeCase& c, std::ostream* out) {
    *out << c.name;
}

class SkipPolicy : public ::testing::TestWithParam<ProbeCase> {};

TEST_P(SkipPolicy, StatusAndLog) {
    const ProbeCase& c = GetParam();
    TempDir dir;
    const std::string log = dir.path() + "/skips.txt";
    // Repeated and shuffled as ./test.sh runs the tests: still one line per skipped test.
    GameProcess probe(VORTBALL_SKIP_PROBE, {"--gtest_repeat=3", "--gtest_shuffle"}, dir.path(),
                      {"CI=" + c.ci, "VORTBALL_PROBE_SKIP=" + c.skipReason, "VORTBALL_SKIP_LOG=" + log});
    ASSERT_TRUE(probe.waitForExit(30.0));
    EXPECT_EQ(probe.exitStatus(), c.status) << probe.standardOutput();

    std::ifstream file(log);
    std::stringstream lines;
    lines << file.rdbuf();
    if (!c.logged) {
        EXPECT_EQ(lines.str(), "");
        return;
    }
    EXPECT_EQ(lines.str(), std::string(VORTBALL_SKIP_PROBE) + " Probe.SkipsWhenAsked: " + c.skipReason + "\n");
    EXPECT_NE(probe.standardOutput().find("SKIPPED Probe.SkipsWhenAsked: " + c.skipReason), std::string::npos)
        << probe.standardOutput();
}

const std::string installed = std::string(gameInstalledSkip.reason) + ": /usr/local/share/vortball";

INSTANTIATE_TEST_SUITE_P(
    Cases, SkipPolicy,
    ::testing::Values(ProbeCase{"passed", "", "", 0, false}, ProbeCase{"passed under CI", "true", "", 0, false},
                      ProbeCase{"skipped", "", "no display here", 77, true},
                      ProbeCase{"skipped under CI for no reason it has", "true", "no display here", 1, true},
                      ProbeCase{"skipped under CI for a reason it has", "true", installed, 77, true},
                      ProbeCase{"CI not true", "false", "no display here", 77, true}),
    [](const ::testing::TestParamInfo<ProbeCase>& info) {
        std::string name;
        for (const char* p = info.param.name; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return name;
    });

}  // namespace
