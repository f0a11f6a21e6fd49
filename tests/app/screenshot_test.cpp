// Screenshot names and files: the path decision, the PNG written from GL's bottom-up rows, and
// the saved and the failed save as the player sees them.
#include "core/data_folder.h"
#include "app/screenshot.h"
#include "files/screenshot_file.h"

#include "render/runtime_settings.h"
#include "tests/support/captured_stream.h"
#include "tests/support/gl_fixture.h"
#include "tests/support/png_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <tuple>

#include <iostream>
#include <set>

namespace {

std::tm at(int year, int month, int day, int hour, int minute, int second) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    return t;
}

// Three by two pixels, bottom row first as glReadPixels gives them, every pixel different.
std::vector<unsigned char> fixturePixels() {
    std::vector<unsigned char> rgba;
    for (int i = 0; i < 6; ++i) {
        rgba.insert(rgba.end(), {static_cast<unsigned char>(10 * i), static_cast<unsigned char>(100 + i),
                                 static_cast<unsigned char>(200 + i), 77});
    }
    return rgba;
}

TEST(ScreenshotPath, DateAndTimeNameWithANumberFromTheSecondTry) {
    std::tm t = at(2025, 3, 4, 5, 6, 7);
    EXPECT_EQ(screenshotFileName(t), "vortball-2025-03-04_05-06-07.png");
    EXPECT_EQ(screenshotFileName(t, 3), "vortball-2025-03-04_05-06-07-3.png");
    EXPECT_EQ(screenshotFolder(), std::filesystem::path(launchDirectory()) / "screenshots");
}

TEST(ScreenshotFile, PngHoldsTheRowsTopFirstWithoutAlpha) {
    TempDir dir;
    ASSERT_EQ(writePng("shot.png", 3, 2, fixturePixels()), "");
    PngFile png;
    ASSERT_TRUE(readPngFile("shot.png", png));
    EXPECT_FALSE(png.hasAlpha);
    ASSERT_EQ(png.width, 3);
    ASSERT_EQ(png.height, 2);
    // The top row of the file is GL's second (upper) row: pixels 3, 4, 5.
    const std::vector<unsigned char> expected = {30, 103, 203, 40, 104, 204, 50, 105, 205,
                                                 0,  100, 200, 10, 101, 201, 20, 102, 202};
    EXPECT_EQ(png.rgb, expected);

    EXPECT_NE(writePng("no/such/folder/shot.png", 3, 2, fixturePixels()), "");
    EXPECT_NE(writePng("short.png", 3, 3, fixturePixels()), "");  // fewer pixels than the size says
}

// Saves the fixture as a screenshot below the working directory, the status line told in status;
// returns whether it was saved and what went to standard output and standard error.
std::tuple<bool, std::string, std::string> saveFixtureShot(KeySwitches& status) {
    CapturedStream out(std::cout), err(std::cerr);
    const bool saved = saveScreenshotAndSay("screenshots", 3, 2, fixturePixels(), status);
    return {saved, out.text(), err.text()};
}

TEST(ScreenshotFile, SavedShotIsNamedOnTheConsoleAndTheStatusLine) {
    TempDir dir;
    KeySwitches status;
    auto [saved, out, err] = saveFixtureShot(status);
    EXPECT_TRUE(saved);
    EXPECT_EQ(err, "");
    const std::string prefix = "Screenshot saved: screenshots/vortball-";
    ASSERT_EQ(out.rfind(prefix, 0), 0u) << out;
    ASSERT_EQ(out.back(), '\n');
    std::string path = out.substr(18, out.size() - 19);
    EXPECT_EQ(status.statusMessage, path);
    EXPECT_EQ(status.statusTimer, 2.0f);
    PngFile png;
    ASSERT_TRUE(readPngFile(path, png));
    EXPECT_EQ(png.width, 3);
}

// Three shots in a row, on the real file system: at least two fall in the same second, and
// every one keeps its own file.
TEST(ScreenshotFile, ShotsWithinOneSecondAreAllKept) {
    TempDir dir;
    std::set<std::string> paths;
    for (int shot = 0; shot < 3; ++shot) {
        KeySwitches status;
        auto [saved, out, err] = saveFixtureShot(status);
        ASSERT_TRUE(saved) << err;
        paths.insert(out.substr(18, out.size() - 19));
    }
    EXPECT_EQ(paths.size(), 3u);
    EXPECT_TRUE(std::any_of(paths.begin(), paths.end(), [](const std::string& p) {
        return p.size() > 6 && p.compare(p.size() - 6, 6, "-2.png") == 0;
    })) << "no two shots shared a second";
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator("screenshots")) {
        PngFile png;
        EXPECT_TRUE(readPngFile(entry.path().string(), png)) << entry.path();
        ++files;
    }
    EXPECT_EQ(files, 3);
}

TEST(ScreenshotFile, UnwritableFolderIsOneErrorLineAndTheGameGoesOn) {
    TempDir dir;
    dir.write("screenshots", "a file where the folder should be");
    KeySwitches status;
    auto [saved, out, err] = saveFixtureShot(status);
    EXPECT_FALSE(saved);
    EXPECT_EQ(out, "");
    EXPECT_EQ(err.rfind("ERROR: Could not save screenshot screenshots/vortball-", 0), 0u) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_EQ(err.back(), '\n');
    EXPECT_EQ(status.statusMessage, "Screenshot not saved");
}

}  // namespace
