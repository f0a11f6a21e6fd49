// The collision probe's table meets the goal: nothing passes a wall, at most 1 % of what truly
// meets a windmill passes it, for the ball at 50 and 90 and the player at 40, at every frame rate.
#include "tests/support/process.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace {

struct ProbeRun {
    bool ended = false;
    int status = -1;
    std::string output;
    std::string errors;
};

// The probe is a program of its own and prints the same table every time: test.sh's repeats of
// this test program (which look for state one test leaves to the next) read its one run.
const ProbeRun& probeRun() {
    static const ProbeRun run = [] {
        GameProcess probe(VORTBALL_PROBE, {}, VORTBALL_RUN_DIR);
        ProbeRun r;
        r.ended = probe.waitForExit(900.0);
        if (r.ended) r.status = probe.exitStatus();
        r.output = probe.standardOutput();
        r.errors = probe.standardError();
        return r;
    }();
    return run;
}

TEST(CollisionProbe, NothingPassesAWallAndAtMostOnePercentPassesAWindmillAtAnyFrameRate) {
    const ProbeRun& probe = probeRun();
    ASSERT_TRUE(probe.ended);
    ASSERT_EQ(probe.status, 0) << probe.errors;
    std::istringstream out(probe.output);
    std::string line;
    std::set<std::string> cells;
    while (std::getline(out, line)) {
        if (line.rfind("probe: ", 0) != 0) continue;
        static const std::regex cell(R"(probe: (.+) at (60|15|4|2) fps: (\d+) hits, (\d+\.\d)% missed)");
        std::smatch m;
        ASSERT_TRUE(std::regex_match(line, m, cell)) << line;
        const int hits = std::stoi(m[3]);
        const float percent = std::stof(m[4]);
        const bool wall = m[1].str().find("wall") != std::string::npos;
        EXPECT_GT(hits, wall ? 1000 : 100) << line;
        if (wall) {
            EXPECT_EQ(percent, 0.0f) << line;
        } else {
            EXPECT_LE(percent, 1.0f) << line;
        }
        cells.insert(m[1].str() + " at " + m[2].str());
    }
    EXPECT_EQ(cells.size(), 24u)
        << "ball at 50 and 90 and the player at 40, into the rotor and the wall, at 4 frame rates";
}

}  // namespace
