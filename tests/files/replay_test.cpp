// Replay files: what is written reads back the same, and a damaged file is one line naming it
// and what is wrong, exit status 1, never a crash or a hang (a table through the real
// executable, and thousands of seeded mutations through the reader).
#include "files/replay_files.h"
#include "game/replay_recorder.h"
#include "game/rules_fingerprint.h"
#include "game/simulation.h"
#include "core/version.h"
#include "tests/support/process.h"
#include "tests/support/rules_fixture.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <sstream>

namespace {

StepInput keys(bool w, bool s, bool a, bool d) {
    StepInput in;
    in.forward = w;
    in.back = s;
    in.left = a;
    in.right = d;
    return in;
}

// A short game's input: runs of held keys (one longer than a one-byte count), looks, clicks, F6.
Replay sample() {
    Replay replay;
    replay.gameVersion = vortballVersion;
    replay.stepsPerSecond = 240;
    replay.seed = 0x0123456789abcdefull;
    replay.mouseSensitivity = 0.3f;
    replay.rulesFingerprint = 0xfedcba9876543210ull;
    replay.steps.assign(300, keys(true, false, false, false));
    StepInput look = keys(true, false, false, true);
    look.lookX = -12.5f;
    look.lookY = 3.0f;
    look.shoot = true;
    replay.steps.push_back(look);
    StepInput f6;
    f6.fireworks = 3;
    replay.steps.push_back(f6);
    replay.steps.insert(replay.steps.end(), 20, keys(false, true, true, false));
    StepInput onlyY;
    onlyY.lookY = -0.5f;
    replay.steps.push_back(onlyY);
    replay.steps.insert(replay.steps.end(), 5, StepInput{});
    // A pad: half thrust with the stick's steady look for a while, then F6 and a shot with thrust.
    StepInput pad;
    pad.thrust = 0.5f;
    pad.lookX = 1.5f;
    replay.steps.insert(replay.steps.end(), 40, pad);
    pad.fireworks = 1;
    pad.shoot = true;
    pad.thrust = -1.0f;
    replay.steps.push_back(pad);
    return replay;
}

TEST(ReplayFormat, WhatIsWrittenReadsBackTheSame) {
    Replay older = sample();
    older.formatVersion = 2;
    older.rulesFingerprint.reset();
    for (const Replay& replay :
         {sample(), older, Replay{replayFormatVersion, "0.2.0", 240, 0, 10.0f, 7, "Rings in order", {}}}) {
        const std::string bytes = encodeReplay(replay);
        EXPECT_EQ(bytes.compare(0, 4, "VBRP"), 0);
        const ReplayReading back = decodeReplay(bytes);
        ASSERT_TRUE(back.replay) << back.problem;
        EXPECT_EQ(back.replay->gameVersion, replay.gameVersion);
        EXPECT_EQ(back.replay->stepsPerSecond, 240u);
        EXPECT_EQ(back.replay->seed, replay.seed);
        EXPECT_EQ(back.replay->mouseSensitivity, replay.mouseSensitivity);
        EXPECT_EQ(back.replay->rulesFingerprint, replay.rulesFingerprint) << "none before version 3";
        EXPECT_EQ(back.replay->steps, replay.steps);
    }
    // Held keys and a held stick cost a few bytes however long they are held.
    EXPECT_LT(encodeReplay(sample()).size(), 120u);
}

std::string withByte(std::string bytes, std::size_t at, char value) {
    return bytes.replace(at, 1, 1, value);
}

// The sample's last thrust (the float before the end record) set to value.
std::string withThrust(std::string bytes, float value) {
    char raw[4];
    std::memcpy(raw, &value, 4);
    return bytes.replace(bytes.size() - 9 - 4, 4, raw, 4);
}

// The checksum made right again, so the reader meets the damage itself.
std::string resealed(std::string bytes) {
    const std::size_t body = bytes.size() - 4;
    const uLong crc =
        crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(body));
    std::string little(4, '\0');
    for (int i = 0; i < 4; ++i) little[static_cast<std::size_t>(i)] = static_cast<char>((crc >> (8 * i)) & 0xFF);
    return bytes.replace(body, 4, little);
}

struct Damage {
    const char* name;
    std::string bytes;  // written to the file; "missing" writes none
    std::string problem;
    std::function<void(const std::string& path)> make = nullptr;  // what stands at the path instead of the bytes
};

TEST(DamagedReplays, AreOneLineNamingTheFileAndWhatIsWrongWithExitStatusOne) {
    const std::string good = encodeReplay(sample());
    const std::size_t levelAt = 4 + 2 + 1 + std::strlen(vortballVersion) + 4 + 8 + 4 + 8;
    const std::size_t header = levelAt + 1 + std::strlen(classicLevelName);
    Replay fast = sample();
    fast.stepsPerSecond = 60;
    Replay numb = sample();
    numb.mouseSensitivity = 0.0f;
    const Damage cases[] = {
        {"missing", "", "cannot be read: No such file or directory"},
        {"empty", "", "is empty"},
        {"garbage", "GIF89a this is a picture", "is not a Vortball replay (its magic word is missing)"},
        {"only the magic word", "VBRP", "is truncated: it ends after 4 bytes, before its end record"},
        {"cut in the header", good.substr(0, 10), "is truncated: it ends after 10 bytes, before its end record"},
        {"cut in the steps", good.substr(0, header + 12),
         "is truncated: it ends after " + std::to_string(header + 12) + " bytes, before its end record"},
        {"cut in the end record", good.substr(0, good.size() - 2),
         "is truncated: it ends after " + std::to_string(good.size() - 2) + " bytes, before its end record"},
        {"another format version", withByte(good, 4, 5), "has format version 5; this game reads versions 1 to 4"},
        {"a level without a name", resealed(withByte(good, levelAt, 0)),
         "has a damaged header (a level name of 0 bytes)"},
        {"a level's name that is not text", resealed(withByte(good, levelAt + 2, '\n')),
         "has a damaged header (the level's name is not text)"},
        {"a thrust beyond a full tilt", resealed(withThrust(good, 2.0f)),
         "has a damaged step record at byte " + std::to_string(good.size() - 8 - 4 - 1 - 1 - 1 - 8 - 1)},
        {"a flipped bit", withByte(good, header + 1, static_cast<char>(good[header + 1] ^ 0x04)),
         "is damaged: its checksum does not match its content"},
        {"a run of no steps", resealed(withByte(withByte(good, header, static_cast<char>(0x81)), header + 1, 0)),
         "has a damaged step record at byte " + std::to_string(header)},
        {"bytes after the end", good + "xy", "has 2 bytes after its end record"},
        {"another step rate", encodeReplay(fast), "steps 60 times a second; this game steps 240 times a second"},
        {"no mouse sensitivity", encodeReplay(numb), "has a damaged header (a mouse sensitivity of 0.000000)"},
        {"played under other rules", good,
         "was played under rules fedcba9876543210; this game's rules are " +
             hashText(rulesFingerprint(dataRulesWorld()))},
        // What the player may have put in a replay's place: refused by its type, never waited on
        // or read to its end.
        {"a named pipe", "", "is a named pipe, not a file",
         [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); }},
        {"a folder", "", "is a folder, not a file", [](const std::string& p) { std::filesystem::create_directory(p); }},
        {"a device", "", "is a device, not a file",
         [](const std::string& p) { std::filesystem::create_symlink("/dev/zero", p); }},
        {"a loop of links", "", "is a loop of symbolic links, not a file",
         [](const std::string& p) { std::filesystem::create_symlink(p, p); }},
        {"larger than an hour of steps", "", "is too large to be a replay",
         [](const std::string& p) {
             std::ofstream(p) << "VBRP";
             std::filesystem::resize_file(p, 2ull << 30);  // sparse: nothing on the disk
         }},
    };
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("vortball-damaged-" + std::to_string(getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    for (const Damage& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = (folder / (std::string(c.name) + ".vbreplay")).string();
        if (c.make) {
            c.make(path);
        } else if (std::string(c.name) != "missing") {
            std::ofstream(path, std::ios::binary) << c.bytes;
        }
        const ProcessResult check = runGameProcess({"--replay", path, "--check"}, 60.0, {"DISPLAY="});
        ASSERT_TRUE(check.exited);
        EXPECT_EQ(check.exitStatus, 1);
        EXPECT_EQ(check.out, "");
        EXPECT_EQ(check.err, "ERROR::REPLAY:: \"" + path + "\" " + c.problem + "\n");
    }
    // Played in a window, the same file is refused the same way before any window opens.
    const std::string garbage = (folder / "garbage.vbreplay").string();
    const ProcessResult shown = runGameProcess({"--replay", garbage}, 60.0, {"DISPLAY="});
    EXPECT_EQ(shown.exitStatus, 1);
    EXPECT_EQ(shown.err, "ERROR::REPLAY:: \"" + garbage + "\" is not a Vortball replay (its magic word is missing)\n");
    std::filesystem::remove_all(folder);
}

// Seeded mutations of a good file (bit flips, bytes overwritten, cut, inserted, repeated), each
// read with the checksum checked and, resealed, without it: every one reads as the same game
// or as a problem, within a few seconds in all. The sanitizer build runs it too.
TEST(DamagedReplays, ThousandsOfMutationsAreReadOrRefusedNeverACrash) {
    const std::string good = encodeReplay(sample());
    std::mt19937 random(20261216);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    int tried = 0, refused = 0;
    for (; tried < 20000 && std::chrono::steady_clock::now() < deadline; ++tried) {
        std::string bytes = good;
        const int edits = 1 + static_cast<int>(random() % 4);
        for (int e = 0; e < edits && !bytes.empty(); ++e) {
            const std::size_t at = random() % bytes.size();
            switch (random() % 5) {
                case 0: bytes[at] = static_cast<char>(bytes[at] ^ (1 << (random() % 8))); break;
                case 1: bytes[at] = static_cast<char>(random()); break;
                case 2: bytes.resize(at); break;
                case 3: bytes.insert(at, 1 + random() % 8, static_cast<char>(random())); break;
                case 4: bytes.insert(at, bytes.substr(at, 1 + random() % 16)); break;
            }
        }
        for (const std::string& variant : {bytes, bytes.size() >= 4 ? resealed(bytes) : bytes}) {
            const ReplayReading reading = decodeReplay(variant);
            if (reading.replay) {
                EXPECT_EQ(reading.problem, "");
                EXPECT_LE(reading.replay->steps.size(), maxReplaySteps);
            } else {
                EXPECT_NE(reading.problem, "");
                EXPECT_EQ(reading.problem.find('\n'), std::string::npos);
                ++refused;
            }
        }
    }
    EXPECT_GE(tried, 2000) << "too few mutations ran in the time";
    EXPECT_GT(refused, tried) << "most mutations are damage";
}

std::tm gameStart() {
    std::tm t{};
    t.tm_year = 125;
    t.tm_mon = 2;
    t.tm_mday = 4;
    t.tm_hour = 5;
    t.tm_min = 6;
    t.tm_sec = 7;
    return t;
}

std::string slurp(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream s;
    s << file.rdbuf();
    return s.str();
}

// The files in a folder by name, with the seed of the replay each holds.
std::map<std::string, std::uint64_t> replaysIn(const std::filesystem::path& folder) {
    std::map<std::string, std::uint64_t> found;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const ReplayReading reading = decodeReplay(slurp(entry.path()));
        found[entry.path().filename().string()] = reading.replay ? reading.replay->seed : 0;
    }
    return found;
}

TEST(ReplayNames, TellTheDateTheTimeAndTheScoreAndNeverReplaceAFile) {
    const std::tm t = gameStart();
    EXPECT_EQ(replayFileName(t, 3), "vortball-2025-03-04_05-06-07-score-3.vbreplay");
    EXPECT_EQ(replayFileName(t, 3, 2), "vortball-2025-03-04_05-06-07-score-3-2.vbreplay");
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("vortball-names-" + std::to_string(getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "vortball-2025-03-04_05-06-07-score-3.vbreplay") << "the player's";
    const NewFile saved = saveNewReplay(ReplayRecorder(42, 240, 0.12f, 0).replay(), (folder / "made").string(), t, 3);
    EXPECT_EQ(saved.failure, "");
    EXPECT_EQ(saved.path, (folder / "made" / "vortball-2025-03-04_05-06-07-score-3.vbreplay").string());
    const NewFile next = saveNewReplay(ReplayRecorder(43, 240, 0.12f, 0).replay(), folder.string(), t, 3);
    EXPECT_EQ(next.path, (folder / "vortball-2025-03-04_05-06-07-score-3-2.vbreplay").string());
    EXPECT_EQ(slurp(folder / "vortball-2025-03-04_05-06-07-score-3.vbreplay"), "the player's");
    EXPECT_EQ(replaysIn(folder / "made").begin()->second, 42u);
    std::filesystem::remove_all(folder);
}

// Two games ending in the same second with the same score, in two processes, save at the same
// moment, many times over: each keeps a whole file of its own, and nothing else is left.
TEST(ReplayNames, TwoGamesSavingUnderOneNameAtOnceEachKeepTheirFile) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("vortball-race-" + std::to_string(getpid()));
    const std::tm t = gameStart();
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        int go[2];
        ASSERT_EQ(pipe(go), 0);
        std::vector<pid_t> games;
        for (std::uint64_t seed : {1u, 2u}) {
            const pid_t pid = fork();
            if (pid == 0) {
                char c = 0;
                if (read(go[0], &c, 1) != 1) _exit(2);
                _exit(saveNewReplay(ReplayRecorder(seed, 240, 0.12f, 0).replay(), folder.string(), t, 3).failure.empty()
                          ? 0
                          : 1);
            }
            games.push_back(pid);
        }
        ASSERT_EQ(write(go[1], "gg", 2), 2);
        for (pid_t pid : games) {
            int status = 0;
            waitpid(pid, &status, 0);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        }
        close(go[0]);
        close(go[1]);
        const std::map<std::string, std::uint64_t> kept = replaysIn(folder);
        ASSERT_EQ(kept.size(), 2u);
        EXPECT_EQ(kept.begin()->first, "vortball-2025-03-04_05-06-07-score-3-2.vbreplay");
        EXPECT_EQ(kept.begin()->second + std::next(kept.begin())->second, 3u) << "both games' replays, whole";
    }
    std::filesystem::remove_all(folder);
}

}  // namespace
