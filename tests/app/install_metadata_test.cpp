// What an install tells a desktop about the game: a manual page mandoc finds nothing to say
// about that names every option, and AppStream metadata that appstreamcli accepts.
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace {

struct Output {
    // Stays -1 when popen fails, so a check for status 0 fails too.
    int status = -1;
    std::string text;
};

Output run(const std::string& command) {
    Output out;
    // The pipe carries only standard output, so standard error is joined to it to get a tool's
    // complaints into text.
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return out;
    std::array<char, 4096> buffer{};
    // Reads to the end before pclose, so the command can't block on a full pipe; the count is
    // passed because the buffer has no terminator.
    for (size_t n = 0; (n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0;) out.text.append(buffer.data(), n);
    // This is a wait status, not the bare exit code: 0 still means a clean exit, but exit code 1
    // reads as 256 on Linux.
    out.status = pclose(pipe);
    return out;
}

const std::string manPage = VORTBALL_DIST_DIR "/vortball.6";
const std::string metainfo = VORTBALL_DIST_DIR "/org.vortball.academy.metainfo.xml";

TEST(InstallMetadata, ManualPageHasNothingForMandocToSay) {
    Output lint = run("mandoc -T lint '" + manPage + "'");
    EXPECT_EQ(lint.status, 0) << lint.text;
    EXPECT_EQ(lint.text, "");
}

TEST(InstallMetadata, ManualPageNamesEveryOptionAndTheVersion) {
    std::ifstream file(manPage);
    std::stringstream text;
    text << file.rdbuf();
    std::string page = text.str();
    for (const std::string& option : commandLineOptions()) {
        std::string written;  // roff writes each hyphen of an option as \-
        // For example, -w is looked for as \-w.
        for (char c : option) written += c == '-' ? std::string("\\-") : std::string(1, c);
        EXPECT_NE(page.find(written), std::string::npos) << option;
    }
    // Cuts by the prefix's length, so versionText() must begin with it; the closing quote searched
    // for below stops 1.2 from matching 1.20.
    std::string version = versionText().substr(std::string("Vortball Academy ").size());
    EXPECT_NE(page.find("\"Vortball Academy " + version + "\""), std::string::npos);
}

TEST(InstallMetadata, AppStreamMetadataValidates) {
    // Without --no-net the result could depend on the network.
    Output check = run("appstreamcli validate --no-net '" + metainfo + "'");
    EXPECT_EQ(check.status, 0) << check.text;
    std::ifstream file(metainfo);
    std::stringstream text;
    text << file.rdbuf();
    for (const char* part : {"<screenshot type=\"default\">", "<content_rating type=\"oars-1.1\"", "<release version="})
        EXPECT_NE(text.str().find(part), std::string::npos) << part;
}

}  // namespace
