// Command line parsing and the usage and start-line texts.
#include "app/command_line.h"

#include "app/fatal.h"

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

CommandLineResult failure(const LaunchOptions& options, std::string text) {
    return CommandLineResult{options, false, std::move(text)};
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
    return std::string("Usage:\n") +
           "\t-h, --height\t integer value: define height of screen\n" +
           "\t-w, --width\t integer value: define width of screen\n" +
           "\t-r, --refresh-rate\t integer value: define refreshrate of monitor\n " +
           "\t-f, --fullscreen ";
}

std::string startLine(const LaunchOptions& options) {
    return "Starting game with resolution " + std::to_string(options.windowWidth) + "x" +
           std::to_string(options.windowHeight) + ", " + "Monitor refresh-rate set to " +
           std::to_string(options.refreshRate) + ", " + (options.fullscreen ? "fullscreen" : "window") +
           "-mode\n" + "\n";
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
        } else if (argument == "-f" || argument == "--fullscreen") {
            options.fullscreen = true;
        } else if (argument == "--help") {
            return failure(options, usageText());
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
    return CommandLineResult{options, true, {}};
}

void printUsage() {
    std::cerr << usageText() << std::flush;
}

void parseCommandLine(int argc, char** argv) {
    std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + (argc > 0 ? argc : 0));
    CommandLineResult result = parseArguments(arguments, launchOptions);
    if (!result.ok) {
        std::cerr << result.errorText << std::flush;
        pauseAndExit();
    }
    launchOptions = result.options;
    // A check opens no window, and its one line is all it prints.
    if (!launchOptions.check) std::cout << startLine(launchOptions) << std::flush;
}
