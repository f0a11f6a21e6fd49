// Command line parsing over the options' table, and the usage and start-line texts.
#include "app/command_line.h"

#include "core/options.h"
#include "core/version.h"
#include "files/settings_file.h"

#include <cstdlib>
#include <iostream>

namespace {

// Turns the process's arguments into a CommandLineResult. readCommandLine reads the settings file
// first and hands its options to parseArguments, so the command line overrides them.
// parseArguments looks up each option in the table and lets apply write it into the result through
// the entry's member pointers. The first failure, or a help or version request, replaces the
// result and ends parsing. Rules about combinations of options are tested once the whole line has
// been read.
CommandLineResult failure(const LaunchOptions& options, std::string text) {
    return CommandLineResult{options, false, std::move(text), false, {}};
}

// The window's numbers and file names show the usage after their message; the other values
// say what they take.
bool usageAfterMessage(const Option& option) {
    return option.kind == OptionKind::WindowNumber || option.kind == OptionKind::FileName;
}

std::string missingValue(const Option& option) {
    return std::string(option.longName) + " option requires one " + valueWords(option) + "!\n" +
           (usageAfterMessage(option) ? usageText() : "");
}

// One option and, for those that take one, its value; returns false with the failure's text.
bool apply(const Option& option, const std::vector<std::string>& arguments, std::size_t& i, CommandLineResult& result) {
    const std::string& argument = arguments[i];
    LaunchOptions& options = result.options;
    switch (option.kind) {
        // A switch with an offName is set to false by that spelling and to true by its others. The
        // null test has to come first, because a std::string cannot be compared with a null
        // pointer.
        case OptionKind::Switch: options.*option.on = option.offName == nullptr || argument != option.offName; break;
        case OptionKind::Flag: options.*option.on = true; break;
        // options refers into result itself. failure copies it into a complete new value before
        // the assignment overwrites result, so the options read so far survive.
        case OptionKind::Help: result = failure(options, usageText()); return false;
        case OptionKind::Version:
            result = CommandLineResult{options, true, {}, true, versionText() + "\n"};
            return false;
        default: {
            // Whatever the next argument looks like, it is the value.
            if (i + 1 >= arguments.size()) {
                result = failure(options, missingValue(option));
                return false;
            }
            // i is the caller's loop index, so advancing it here keeps parseArguments from reading
            // the value as an option. With an option at 0 and its value at 1, i becomes 1 and the
            // loop goes on at 2.
            const std::string& value = arguments[++i];
            if (option.kind == OptionKind::WindowNumber) {
                options.*option.whole = parseIntegerValue(value);
            } else if (!setFromText(option, value, options)) {
                result = failure(options, std::string(option.longName) + " option requires one " + valueWords(option) +
                                              ", not " + value + "\n");
                return false;
            }
        }
    }
    return true;
}

}  // namespace

std::string usageText() {
    // The first four options, as --help has always printed them: the stray space after the
    // third line and the fourth without its description included.
    std::string text = "Usage:\n";
    // The rows are taken by position, so reordering the table changes this text. The table needs
    // at least four entries, and these four need a shortName, since a null pointer cannot be
    // appended to a std::string.
    for (std::size_t i = 0; i < 4; ++i) {
        const Option& option = gameOptions()[i];
        text += std::string("\t") + option.shortName + ", " + option.longName;
        if (option.kind == OptionKind::Switch) {
            text += " ";
        } else {
            text += std::string("\t ") + valueWords(option) + ": " + option.help + "\n" + (i == 2 ? " " : "");
        }
    }
    return text;
}

std::string startLine(const LaunchOptions& options) {
    // For 1280, 720, 60 and no fullscreen this gives "Starting game with resolution 1280x720,
    // Monitor refresh-rate set to 60, window-mode", then an empty line.
    return "Starting game with resolution " + std::to_string(options.windowWidth) + "x" +
           std::to_string(options.windowHeight) + ", " + "Monitor refresh-rate set to " +
           std::to_string(options.refreshRate) + ", " + (options.fullscreen ? "fullscreen" : "window") + "-mode\n" +
           "\n";
}

CommandLineResult parseArguments(const std::vector<std::string>& arguments, LaunchOptions options) {
    CommandLineResult result{std::move(options), true, {}, false, {}};
    bool serverGiven = false;
    bool offline = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const Option* option = findOption(arguments[i]);
        if (!option) return failure(result.options, "unknown argument:" + arguments[i] + "\n");
        // Both spellings are noted before apply runs, because apply may move i on to the option's
        // value. A value that happens to read "--offline" is skipped along with its option and
        // does not count here.
        serverGiven = serverGiven || arguments[i] == "--server";
        offline = offline || arguments[i] == "--offline";
        // False does not always mean failure: a version request also stops here, with ok still
        // true, and the combination checks below are skipped.
        if (!apply(*option, arguments, i, result)) return result;
    }
    // A board named on the command line is played on this time, unless --offline says not.
    if (serverGiven && !offline) result.options.online = true;
    // These checks come after the loop so that the order of the options does not matter. They also
    // see what the passed-in options already held, so a serverUrl from there satisfies --ranked.
    if (result.options.check && result.options.replayPath.empty()) {
        return failure(result.options, "--check option requires --replay FILE!\n" + usageText());
    }
    if (!result.options.recordPath.empty() && !result.options.replayPath.empty()) {
        return failure(result.options, "--record and --replay cannot be used together!\n" + usageText());
    }
    if ((result.options.ranked || !result.options.submitPath.empty()) && result.options.serverUrl.empty()) {
        return failure(result.options, "--ranked and --submit require --server URL!\n" + usageText());
    }
    if (!result.options.levelName.empty() && !result.options.replayPath.empty()) {
        return failure(result.options, "--level and --replay cannot be used together!\n" + usageText());
    }
    if (result.options.ranked && !result.options.replayPath.empty()) {
        return failure(result.options, "--ranked and --replay cannot be used together!\n" + usageText());
    }
    return result;
}

std::vector<std::string> commandLineOptions() {
    std::vector<std::string> names;
    for (const Option& option : gameOptions()) {
        // Names an entry lacks are null and must be skipped, since a std::string cannot be built
        // from a null pointer.
        for (const char* name : {option.shortName, option.longName, option.offName}) {
            if (name) names.push_back(name);
        }
    }
    return names;
}

std::string versionText() {
    return std::string("Vortball Academy ") + vortballVersion;
}

void printUsage() {
    std::cerr << usageText() << std::flush;
}

CommandLineResult readCommandLine(int argc, char** argv, std::vector<std::string>& settingsWarnings) {
    // Drops the program's name: argc 3 leaves two arguments. With argc 0 both ends are argv and
    // the list is empty.
    std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + (argc > 0 ? argc : 0));
    const SettingsRead settings = readSettingsFile(settingsFilePath(), launchOptions);
    // Handed out before parsing, so the caller has the warnings even when the arguments are
    // refused. Whatever the vector held before is replaced.
    settingsWarnings = settings.warnings;
    return parseArguments(arguments, settings.options);
}
