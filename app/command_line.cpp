// Command line parsing and the usage and start-line texts.
#include "app/command_line.h"

#include "app/fatal.h"
#include "files/settings_file.h"
#include "core/version.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <iostream>

namespace {

struct ValueOption {
    const char* shortName;
    const char* longName;
    const char* missingMessage;
    int LaunchOptions::*field;
};

const ValueOption valueOptions[] = {
    {"-h", "--height", "--height option requires one integer value!", &LaunchOptions::windowHeight},
    {"-w", "--width", "--width option requires one integer value!", &LaunchOptions::windowWidth},
    {"-r", "--refresh-rate", "--refresh-rate option requires one integer value!", &LaunchOptions::refreshRate},
};

// Switches beyond the window's: each sets one option to a fixed value.
struct Switch {
    const char* name;
    bool LaunchOptions::*field;
    bool value;
};

const Switch switches[] = {
    {"--vsync", &LaunchOptions::vsync, true},
    {"--no-vsync", &LaunchOptions::vsync, false},
    {"--invert-look", &LaunchOptions::invertLook, true},
    {"--no-invert-look", &LaunchOptions::invertLook, false},
    {"--windowed", &LaunchOptions::fullscreen, false},
    {"--mute", &LaunchOptions::mute, true},
};

CommandLineResult failure(const LaunchOptions& options, std::string text) {
    return CommandLineResult{options, false, std::move(text), false, {}};
}

const Switch* findSwitch(const std::string& argument) {
    for (const Switch& s : switches) {
        if (argument == s.name) return &s;
    }
    return nullptr;
}

// A sensitivity the camera can use: a positive, finite number of degrees per cursor unit.
bool parseSensitivity(const std::string& text, float& out) {
    char* end = nullptr;
    const float value = std::strtof(text.c_str(), &end);
    if (end == text.c_str() || *end != '\0' || !(value > 0.0f) || value > 10.0f) return false;
    out = value;
    return true;
}

// A volume as the settings file takes it: a whole number from 0 to 100, nothing after it.
bool parseVolume(const std::string& text, int& out) {
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (end == text.c_str() || *end != '\0' || errno != 0 || value < 0 || value > 100) return false;
    out = static_cast<int>(value);
    return true;
}

}  // namespace

int parseIntegerValue(const std::string& text) {
    // strtoll reads what atoi reads (spaces, sign, leading digits, 0 for none) and reports
    // overflow by returning its own limits, which then clamp into int.
    long long value = std::strtoll(text.c_str(), nullptr, 10);
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

std::string usageText() {
    return std::string("Usage:\n") + "\t-h, --height\t integer value: define height of screen\n" +
           "\t-w, --width\t integer value: define width of screen\n" +
           "\t-r, --refresh-rate\t integer value: define refreshrate of monitor\n " + "\t-f, --fullscreen ";
}

std::string startLine(const LaunchOptions& options) {
    return "Starting game with resolution " + std::to_string(options.windowWidth) + "x" +
           std::to_string(options.windowHeight) + ", " + "Monitor refresh-rate set to " +
           std::to_string(options.refreshRate) + ", " + (options.fullscreen ? "fullscreen" : "window") + "-mode\n" +
           "\n";
}

CommandLineResult parseArguments(const std::vector<std::string>& arguments, LaunchOptions options) {
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        const ValueOption* matched = nullptr;
        for (const ValueOption& option : valueOptions) {
            if (argument == option.shortName || argument == option.longName) {
                matched = &option;
                break;
            }
        }
        if (matched) {
            if (i + 1 >= arguments.size()) {
                return failure(options, std::string(matched->missingMessage) + "\n" + usageText());
            }
            options.*(matched->field) = parseIntegerValue(arguments[++i]);
        } else if (argument == "--record" || argument == "--replay") {
            if (i + 1 >= arguments.size()) {
                return failure(options, argument + " option requires one file name!\n" + usageText());
            }
            (argument == "--record" ? options.recordPath : options.replayPath) = arguments[++i];
        } else if (argument == "--check") {
            options.check = true;
        } else if (argument == "--scores") {
            options.listScores = true;
        } else if (argument == "-f" || argument == "--fullscreen") {
            options.fullscreen = true;
        } else if (argument == "--help") {
            return failure(options, usageText());
        } else if (argument == "--version") {
            return CommandLineResult{options, true, {}, true, versionText() + "\n"};
        } else if (const Switch* s = findSwitch(argument)) {
            options.*(s->field) = s->value;
        } else if (argument == "--sensitivity") {
            if (i + 1 >= arguments.size()) {
                return failure(options, "--sensitivity option requires one number from 0.01 to 10!\n");
            }
            if (!parseSensitivity(arguments[++i], options.mouseSensitivity)) {
                return failure(options,
                               "--sensitivity option requires one number from 0.01 to 10, not " + arguments[i] + "\n");
            }
        } else if (argument == "--volume") {
            if (i + 1 >= arguments.size()) {
                return failure(options, "--volume option requires one whole number from 0 to 100!\n");
            }
            if (!parseVolume(arguments[++i], options.volume)) {
                return failure(options,
                               "--volume option requires one whole number from 0 to 100, not " + arguments[i] + "\n");
            }
        } else {
            return failure(options, "unknown argument:" + argument + "\n");
        }
    }
    if (options.check && options.replayPath.empty()) {
        return failure(options, "--check option requires --replay FILE!\n" + usageText());
    }
    if (!options.recordPath.empty() && !options.replayPath.empty()) {
        return failure(options, "--record and --replay cannot be used together!\n" + usageText());
    }
    return CommandLineResult{options, true, {}, false, {}};
}

std::vector<std::string> commandLineOptions() {
    std::vector<std::string> names;
    for (const ValueOption& option : valueOptions) {
        names.push_back(option.shortName);
        names.push_back(option.longName);
    }
    for (const Switch& s : switches) names.push_back(s.name);
    for (const char* name : {"-f", "--fullscreen", "--help", "--version", "--sensitivity", "--volume", "--record",
                             "--replay", "--check", "--scores"}) {
        names.push_back(name);
    }
    return names;
}

std::string versionText() {
    return std::string("Vortball Academy ") + vortballVersion;
}

void printUsage() {
    std::cerr << usageText() << std::flush;
}

void parseCommandLine(int argc, char** argv) {
    std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + (argc > 0 ? argc : 0));
    const SettingsRead settings =
        readSettingsFile(settingsFilePath(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME")), launchOptions);
    for (const std::string& warning : settings.warnings) std::cerr << warning << '\n';
    CommandLineResult result = parseArguments(arguments, settings.options);
    if (result.exitNow) {
        std::cout << result.outputText << std::flush;
        std::exit(0);
    }
    if (!result.ok) {
        std::cerr << result.errorText << std::flush;
        pauseAndExit();
    }
    launchOptions = result.options;
    // A check and the scores' listing open no window, and their lines are all they print.
    if (!launchOptions.check && !launchOptions.listScores) std::cout << startLine(launchOptions) << std::flush;
}
