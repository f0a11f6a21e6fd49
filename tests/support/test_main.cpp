// The main of every test program: runs the tests and makes skipped tests seen, and under CI=true
// refused unless their reason is one the CI machine really has.
#include "tests/support/skip_reasons.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <string>

namespace {

// CTest shows a program that exits with this status as skipped (SKIP_RETURN_CODE), not passed.
const int skippedStatus = 77;

bool underCi() {
    const char* ci = std::getenv("CI");
    return ci && std::string(ci) == "true";
}

// Remembers each skipped test once (a repeated run skips it again) with its message.
class SkipWatch : public ::testing::EmptyTestEventListener {
public:
    void OnTestPartResult(const ::testing::TestPartResult& result) override {
        if (result.skipped()) message_ = result.message();
    }
    void OnTestStart(const ::testing::TestInfo& /*info*/) override { message_.clear(); }
    void OnTestEnd(const ::testing::TestInfo& info) override {
        if (info.result()->Skipped()) skipped_[std::string(info.test_suite_name()) + "." + info.name()] = message_;
    }
    const std::map<std::string, std::string>& skipped() const { return skipped_; }

private:
    std::string message_;
    std::map<std::string, std::string> skipped_;
};

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    auto* watch = new SkipWatch;  // the listener list owns it
    ::testing::UnitTest::GetInstance()->listeners().Append(watch);
    const int status = RUN_ALL_TESTS();

    const std::string program = argc > 0 ? argv[0] : "test";
    const char* logPath = std::getenv("VORTBALL_SKIP_LOG");
    std::ofstream log;
    if (logPath && *logPath) log.open(logPath, std::ios::app);
    bool refused = false;
    for (const auto& [name, message] : watch->skipped()) {
        const bool allowed = skipAllowedUnderCi(message);
        const std::string line = name + ": " + (message.empty() ? "(no reason given)" : message);
        std::cout << "SKIPPED " << line << (allowed ? "" : "  [no reason the CI machine has]") << '\n';
        if (log.is_open()) log << program << ' ' << line << '\n';
        if (underCi() && !allowed) {
            std::cout << "ERROR: under CI=true a test may skip only for a reason the CI machine has: " << line << '\n';
            refused = true;
        }
    }
    if (status != 0 || refused) return 1;
    return watch->skipped().empty() ? 0 : skippedStatus;
}
