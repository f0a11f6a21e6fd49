// The settings file: what it sets, what it warns about, and how the command line overrides it.
#include "app/command_line.h"
#include "files/settings_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <regex>

namespace {

// Width, height, fullscreen, vsync, sensitivity and volume are set away from the defaults seen in
// later tests (1280, 960, off, on, 0.12 and 100), so an option the parser dropped would show.
TEST(SettingsFile, GoodFileSetsEveryOption) {
    // The text mixes the accepted forms on purpose: "=" with and without spaces, yes, true, 1 and
    // off as truth values, ";" and "#" for comment lines, a comment after a value, and "[Sound]"
    // with a capital.
    const std::string text =
        "; Vortball Academy\n"
        "[window]\n"
        "width = 1600\n"
        "height=900\n"
        "fullscreen = yes\n"
        "refresh_rate = 144\n"
        "vsync = off   ; benchmarks\n"
        "\n"
        "[controls]\n"
        "mouse_sensitivity = 0.3\n"
        "invert_look = true\n"
        "# sound\n"
        "[Sound]\n"
        "volume = 35\n"
        "mute = 1\n";
    SettingsRead read = parseSettings(text, "vortball.conf");
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty vector.
    EXPECT_TRUE(read.warnings.empty()) << read.warnings.front();
    const LaunchOptions& o = read.options;
    EXPECT_EQ(o.windowWidth, 1600);
    EXPECT_EQ(o.windowHeight, 900);
    EXPECT_TRUE(o.fullscreen);
    EXPECT_EQ(o.refreshRate, 144);
    EXPECT_FALSE(o.vsync);
    EXPECT_FLOAT_EQ(o.mouseSensitivity, 0.3f);
    EXPECT_TRUE(o.invertLook);
    EXPECT_EQ(o.volume, 35);
    EXPECT_TRUE(o.mute);
}

TEST(SettingsFile, EachBadLineWarnsOnceByNumberAndTheRestIsUsed) {
    const std::string text =
        "[window]\n"                // 1
        "width = 1024\n"            // 2
        "height = tall\n"           // 3: not a number
        "widht = 800\n"             // 4: no such setting
        "this line has no value\n"  // 5: not name = value
        "vsync = maybe\n"           // 6: not a truth value
        "[controls]\n"              // 7
        "mouse_sensitivity = -2\n"  // 8: out of range
        "invert_look = true\n"      // 9
        "[window\n"                 // 10: an unfinished section
        "fullscreen = " +
        std::string(300, 'x') +
        "\n"               // 11: longer than a line may be
        "[sound]\n"        // 12
        "volume = 101\n";  // 13: out of range
    SettingsRead read = parseSettings(text, "/home/p/.config/vortball/vortball.conf");
    std::vector<int> lines;
    for (const std::string& w : read.warnings) {
        SCOPED_TRACE(w);
        const std::string prefix = "WARNING::SETTINGS:: /home/p/.config/vortball/vortball.conf:";
        // rfind with position 0 asks whether w starts with the prefix. It is an ASSERT because the
        // next step cuts at the prefix's length and would otherwise read a number from the wrong
        // place.
        ASSERT_EQ(w.rfind(prefix, 0), 0u);
        // stoi stops at the first character that is no digit, so what follows the prefix as "3:
        // ..." gives 3.
        lines.push_back(std::stoi(w.substr(prefix.size())));
    }
    // Comparing whole vectors also checks the order and that no line warns twice.
    EXPECT_EQ(lines, (std::vector<int>{3, 4, 5, 6, 8, 10, 11, 13}));
    EXPECT_EQ(read.options.windowWidth, 1024);
    // A refused value leaves the option as it was: "tall" keeps height at 960, and -2 keeps
    // sensitivity at 0.12 instead of moving it to the nearest end of its range.
    EXPECT_EQ(read.options.windowHeight, 960);
    EXPECT_TRUE(read.options.vsync);
    EXPECT_TRUE(read.options.invertLook);
    EXPECT_FLOAT_EQ(read.options.mouseSensitivity, 0.12f);
    EXPECT_FALSE(read.options.fullscreen);
    EXPECT_EQ(read.options.volume, 100);
}

TEST(SettingsFile, MissingFileIsNoErrorAndAFolderIsAWarning) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("vortball-settings-test-" + std::to_string(getpid()));
    // The process id keeps test runs at the same time apart. Clearing first removes what an
    // earlier run with the same id left, and a missing folder is no error here.
    std::filesystem::remove_all(dir);
    // This makes dir as well, and folder.conf as a folder with a settings file's name.
    std::filesystem::create_directories(dir / "folder.conf");
    SettingsRead missing = readSettingsFile((dir / "none.conf").string());
    EXPECT_TRUE(missing.warnings.empty());
    EXPECT_EQ(missing.options.windowWidth, 1280);
    SettingsRead folder = readSettingsFile((dir / "folder.conf").string());
    ASSERT_EQ(folder.warnings.size(), 1u);
    EXPECT_NE(folder.warnings[0].find("folder.conf"), std::string::npos);
    // The unnamed stream is closed at the end of the statement, so the text is on disk before the
    // next line reads it.
    std::ofstream(dir / "good.conf") << "[window]\nwidth = 640\n";
    EXPECT_EQ(readSettingsFile((dir / "good.conf").string()).options.windowWidth, 640);
    std::filesystem::remove_all(dir);
}

struct HostileSettings {
    const char* name;
    std::string text;  // the file's bytes, unless make puts something else at its path
    // When this is null, text is written to the path. Rows with text still pass nullptr, since the
    // fields are filled in order and warnings comes after.
    std::function<void(const std::string& path)> make = nullptr;
    std::vector<std::string> warnings;  // F stands for the file's path
};

// What a player, a crash or another program may leave at the settings file's path: each gives
// the lines below, nothing hangs or reads past the bound, and what can be used is.
TEST(SettingsFile, HostileFilesAreOneLineEachAndTheRestIsUsed) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("vortball-hostile-settings-" + std::to_string(getpid()));
    // The shared ending for things that are refused as a whole. Rows where single lines are
    // skipped do not carry it.
    const std::string defaults = "; the defaults are used";
    // Every row must leave the window size at its defaults, even where a width or height is given.
    // In the control characters row the NUL is added as a char of its own, since a string literal
    // would be cut there. In the long value row, 150 nines are quoted as 59 and an ellipsis. In
    // the last row the sizes after "[window" belong to no section, and reading resumes at [sound].
    const HostileSettings cases[] = {
        {"a named pipe",
         "",
         [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); },
         {"F is a named pipe, not a file" + defaults}},
        {"a folder",
         "",
         [](const std::string& p) { std::filesystem::create_directory(p); },
         {"F is a folder, not a file" + defaults}},
        {"a device",
         "",
         [](const std::string& p) { std::filesystem::create_symlink("/dev/zero", p); },
         {"F is a device, not a file" + defaults}},
        {"a loop of links",
         "",
         [](const std::string& p) { std::filesystem::create_symlink(p, p); },
         {"F is a loop of symbolic links, not a file" + defaults}},
        {"two gigabytes",
         "",
         [](const std::string& p) {
             // The start of the file is valid, but the row expects width 1280: a file over the
             // bound is refused whole, not read up to the bound.
             std::ofstream(p) << "[window]\nwidth = 800\n";
             // 2ull << 30 is 2147483648, the size in the expected warning. As a plain int the
             // shift would not fit.
             std::filesystem::resize_file(p, 2ull << 30);  // sparse: nothing on the disk
         },
         {"F is too large for a settings file (2147483648 bytes, at most 262144)" + defaults}},
        {"control characters",
         std::string("[window]\nwid\x1b[31mth = 5\n\x01\x02 junk") + '\0' + "more\nwidth = 800\xff\n",
         nullptr,
         {"F:2: [window] wid\\x1B[31mth is not a setting; the line is skipped",
          "F:3: \"\\x01\\x02 junk\\x00more\" is not of the form name = value; the line is skipped",
          "F:4: [window] width must be a whole number from 320 to 7680, not \"800\\xFF\"; the line is skipped"}},
        {"a long value",
         "[window]\nheight = " + std::string(150, '9') + "\n",
         nullptr,
         {"F:2: [window] height must be a whole number from 240 to 4320, not \"" + std::string(59, '9') +
          "\u2026\"; the line is skipped"}},
        {"a header without its ]",
         "[controls]\ninvert_look = true\n[window\nwidth = 800\nheight = 600\n[sound]\nvolume = 30\n",
         nullptr,
         {"F:3: \"[window\" is a section header without its \"]\"; the lines after it, up to the next section, "
          "are read under no section and skipped"}},
    };
    for (const HostileSettings& c : cases) {
        SCOPED_TRACE(c.name);
        // The pipe, folder or link of the previous row would block the next one. remove_all
        // deletes a symbolic link itself and does not follow it, so /dev/zero is untouched.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        const std::string path = (dir / "vortball.conf").string();
        if (c.make) {
            c.make(path);
        } else {
            // The string is written by its length, so the NUL inside it reaches the file too.
            std::ofstream(path, std::ios::binary) << c.text;
        }
        const SettingsRead read = readSettingsFile(path);
        std::vector<std::string> expected;
        // substr(1) drops the F and the real path takes its place: "F:2: ..." becomes the prefix,
        // the path and ":2: ...". Each expected warning must therefore begin with F.
        for (const std::string& w : c.warnings) expected.push_back("WARNING::SETTINGS:: " + path + w.substr(1));
        EXPECT_EQ(read.warnings, expected);
        EXPECT_EQ(read.options.windowWidth, 1280);
        EXPECT_EQ(read.options.windowHeight, 960);
        // Converted to a string because == on two char pointers compares addresses. The sections
        // before and after the broken header must both still count.
        if (std::string(c.name) == "a header without its ]") {
            EXPECT_TRUE(read.options.invertLook);
            EXPECT_EQ(read.options.volume, 30);
        }
    }
    std::filesystem::remove_all(dir);
}

// 64 KiB of random bytes: 20 warnings, each one short printable line, then how many more.
TEST(SettingsFile, RandomBytesGiveTwentyWarningsAndACount) {
    // A fixed seed, and the standard fixes this generator's sequence, so a failure can be
    // repeated.
    std::mt19937 random(31);
    std::string bytes(64 << 10, '\0');
    // The cast keeps the low 8 bits, so about one byte in 256 is a line end: some 256 lines, far
    // more than the warnings allowed.
    for (char& c : bytes) c = static_cast<char>(random());
    const SettingsRead read = parseSettings(bytes, "f");
    // The extra one is the closing count. As an ASSERT it also guards the back() below.
    ASSERT_EQ(read.warnings.size(), maxSettingsWarnings + 1);
    for (const std::string& w : read.warnings) {
        EXPECT_LT(w.size(), 200u) << w;
        // Without the cast, bytes from 0x80 up, such as those of the ellipsis that marks a cut,
        // could be negative and pass for control characters.
        EXPECT_TRUE(std::none_of(w.begin(), w.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; })) << w;
    }
    // regex_match needs the whole warning to fit, so nothing may stand before or after the count.
    EXPECT_TRUE(std::regex_match(read.warnings.back(),
                                 std::regex("WARNING::SETTINGS:: f: [0-9]+ more lines cannot be used and are skipped")))
        << read.warnings.back();
}

TEST(SettingsFile, CommandLineOverridesTheFile) {
    SettingsRead file = parseSettings(
        "[window]\nwidth=1600\nfullscreen=true\nvsync=false\n[controls]\n"
        "invert_look=true\nmouse_sensitivity=0.5\n",
        "f");
    // The file's options are the starting point and the arguments change what they name. The file
    // turned fullscreen and inverted look on, so it takes --windowed and --no-invert-look to turn
    // them off.
    CommandLineResult result = parseArguments(
        {"-w", "800", "--windowed", "--vsync", "--no-invert-look", "--sensitivity", "0.2"}, file.options);
    ASSERT_TRUE(result.ok) << result.errorText;
    EXPECT_EQ(result.options.windowWidth, 800);
    // Neither the file nor the command line names the height, so the default comes through both.
    EXPECT_EQ(result.options.windowHeight, 960);
    EXPECT_FALSE(result.options.fullscreen);
    EXPECT_TRUE(result.options.vsync);
    EXPECT_FALSE(result.options.invertLook);
    EXPECT_FLOAT_EQ(result.options.mouseSensitivity, 0.2f);
    // Options the command line does not name keep the file's values.
    CommandLineResult none = parseArguments({}, file.options);
    // Still 1600 and not 800: the first parse left file.options as they were.
    EXPECT_EQ(none.options.windowWidth, 1600);
    EXPECT_TRUE(none.options.fullscreen);
}

// One range for a value wherever it is given: the command line once took a sensitivity of
// 0.005, whose replay the game then refused as damaged.
TEST(SettingsFile, TheFileAndTheCommandLineTakeTheSameValues) {
    struct Case {
        const char* option;
        // Section header and name together, so that adding the value makes a complete file:
        // "[sound]\nvolume=" and "101".
        const char* line;  // in the file, before the value
        const char* value;
        bool taken;
    };
    // 0.01 and 10 are the ends of the sensitivity range and are taken, while 0.005 and 10.5 lie
    // just outside. 7.5 is within the volume range but is refused for not being whole.
    const Case cases[] = {
        {"--sensitivity", "[controls]\nmouse_sensitivity=", "0.01", true},
        {"--sensitivity", "[controls]\nmouse_sensitivity=", "10", true},
        {"--sensitivity", "[controls]\nmouse_sensitivity=", "0.005", false},
        {"--sensitivity", "[controls]\nmouse_sensitivity=", "10.5", false},
        {"--volume", "[sound]\nvolume=", "0", true},
        {"--volume", "[sound]\nvolume=", "101", false},
        {"--volume", "[sound]\nvolume=", "7.5", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.option) + " " + c.value);
        const SettingsRead file = parseSettings(std::string(c.line) + c.value + "\n", "f");
        // The two report a refusal differently: the file gives a warning and goes on, the command
        // line gives ok = false.
        EXPECT_EQ(file.warnings.empty(), c.taken);
        EXPECT_EQ(parseArguments({c.option, c.value}).ok, c.taken);
    }
}

// The settings screen's changes go into the file beside what the player wrote there.
TEST(SettingsFile, ASettingIsWrittenInPlaceAndEverythingElseStays) {
    // One Option serves both sides: it is looked up by its command line name, and withSetting
    // takes the section and the name in the file from it.
    const Option& sensitivity = *findOption("--sensitivity");
    const Option& volume = *findOption("--volume");
    const std::string handWritten =
        "; my settings\n"
        "[controls]\n"
        "  Mouse_Sensitivity = 0.3   ; slow\n"
        "colour = green\n"
        "[window]\n"
        "mouse_sensitivity = 5\n"  // another section's: not the setting
        "width = 1600\n";
    struct Case {
        const char* name;
        std::string text;
        const Option* option;
        std::string expected;
    };
    // The section decides where a line goes. An existing line has its value replaced, a missing
    // one is added at its section's end, and a missing section is added after a blank line, or
    // without one in an empty file. Of two lines the later is changed, since changing the earlier
    // would have no effect when read.
    const Case cases[] = {
        {"its line keeps its indent, spacing and comment", handWritten, &sensitivity,
         "; my settings\n[controls]\n  Mouse_Sensitivity = 0.5   ; slow\ncolour = green\n[window]\n"
         "mouse_sensitivity = 5\nwidth = 1600\n"},
        {"a new section at the end", handWritten, &volume, handWritten + "\n[sound]\nvolume = 0.5\n"},
        {"an empty file", "", &sensitivity, "[controls]\nmouse_sensitivity = 0.5\n"},
        {"after the section's last line, before its blank ones", "[controls]\ninvert_look = no\n\n[sound]\n",
         &sensitivity, "[controls]\ninvert_look = no\nmouse_sensitivity = 0.5\n\n[sound]\n"},
        {"the last of two lines, the one read", "[controls]\nmouse_sensitivity=1\nmouse_sensitivity=2\n", &sensitivity,
         "[controls]\nmouse_sensitivity=1\nmouse_sensitivity=0.5\n"},
        {"a line without its end", "[controls]\nmouse_sensitivity = 1", &sensitivity,
         "[controls]\nmouse_sensitivity = 0.5\n"},
    };
    for (const Case& c : cases) {
        // The value is put in as the text given, without a range check: the volume row gets 0.5,
        // though the parser takes whole numbers for it.
        const std::string written = withSetting(c.text, *c.option, "0.5");
        EXPECT_EQ(written, c.expected) << c.name;
    }
    // Read back, the file gives the new value and nothing to warn about that was not there.
    const SettingsRead read = parseSettings(withSetting(handWritten, sensitivity, "0.5"), "f");
    EXPECT_FLOAT_EQ(read.options.mouseSensitivity, 0.5f);
    EXPECT_EQ(read.warnings.size(), 2u) << "colour and the window's mouse_sensitivity, as before";
}

TEST(SettingsFile, SavingWritesTheFileWholeAndLeavesWhatIsNotAFile) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("vortball-save-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    // Neither folder exists yet, so saving has to make both before it can write.
    const std::string path = (dir / "vortball" / "vortball.conf").string();
    LaunchOptions options;
    options.volume = 35;
    options.invertLook = true;
    // The list names what is written and options supplies the values. An empty string means
    // success.
    ASSERT_EQ(saveSettings(path, {findOption("--volume"), findOption("--invert-look")}, options), "");
    const SettingsRead read = readSettingsFile(path);
    EXPECT_EQ(read.options.volume, 35);
    EXPECT_TRUE(read.options.invertLook);
    EXPECT_TRUE(read.warnings.empty());
    // A folder where the file should be is not replaced.
    std::filesystem::remove(path);
    // The saved file has to be removed first, or no folder could be made at its path.
    std::filesystem::create_directories(path);
    EXPECT_EQ(saveSettings(path, {findOption("--volume")}, options), "is a folder, not a file");
    EXPECT_TRUE(std::filesystem::is_directory(path));
    std::filesystem::remove_all(dir);
}

// The keys a player chose and the pad's stick, by name and within their ranges.
TEST(SettingsFile, KeysAreReadByNameAndTheFixedOnesRefused) {
    const SettingsRead read = parseSettings(
        "[keys]\nforward = up\nshoot = mouse right\nsound = k\npause = Escape\nscreenshot = F5\n"
        "[gamepad]\nlook_speed = 240\ncurve = 5\ninvert_look = yes\n",
        "f");
    // Comparing names shows that case does not matter in the file: "up" is read and comes back as
    // "Up".
    EXPECT_EQ(keyName(read.options.forwardKey), "Up");
    EXPECT_EQ(keyName(read.options.shootKey), "Mouse Right");
    EXPECT_EQ(keyName(read.options.soundKey), "K");
    EXPECT_EQ(read.options.pauseKey, defaultPauseKey) << "Escape keeps its meaning";
    EXPECT_EQ(read.options.screenshotKey, defaultScreenshotKey) << "so do F1 to F9";
    EXPECT_FLOAT_EQ(read.options.padLookSpeed, 240.0f);
    // An out-of-range curve leaves the default of 2, not the nearest value allowed.
    EXPECT_FLOAT_EQ(read.options.padCurve, 2.0f) << "5 is out of its range";
    EXPECT_TRUE(read.options.padInvertLook);
    // pause, screenshot and curve, in the file's order, so the first warning is the one for pause.
    ASSERT_EQ(read.warnings.size(), 3u);
    EXPECT_NE(read.warnings[0].find("[keys] pause must be a key's name"), std::string::npos) << read.warnings[0];
    // Written back, a key keeps its name.
    LaunchOptions chosen;
    chosen.backKey = keyCode("Left Shift");
    // A round trip: keyCode turns the name into a code, and valueText turns the code back into the
    // name the file holds.
    EXPECT_EQ(withSetting("", *findSetting("keys", "back"), valueText(*findSetting("keys", "back"), chosen)),
              "[keys]\nback = Left Shift\n");
}

}  // namespace
