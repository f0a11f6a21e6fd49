// Settings file parsing with libinih, one warning per unusable line.
#include "files/settings_file.h"

#include "core/options.h"
#include "files/user_files.h"

#include <ini.h>

#include <cstring>
#include <utility>

namespace {

// Feeds inih the text line by line and keeps the line number, so that each line the handler
// rejects, and each line inih could not read at all, gets its own warning.
struct Reader {
    const std::string* text = nullptr;
    std::string fileName;
    std::size_t position = 0;
    int line = 0;
    std::string current;
    bool currentUsed = false;  // inih handed the line to the handler
    bool currentTooLong = false;
    bool currentHeaderUnclosed = false;  // "[window" without its "]"
    bool afterUnclosedHeader = false;    // its lines up to the next header, warned about once
    std::size_t unlisted = 0;            // warnings past the first maxSettingsWarnings
    LaunchOptions options;
    std::vector<std::string> warnings;

    void warn(int at, const std::string& reason, const std::string& consequence = "the line is skipped") {
        if (warnings.size() == maxSettingsWarnings) {
            ++unlisted;
            return;
        }
        warnings.push_back("WARNING::SETTINGS:: " + fileName + ":" + std::to_string(at) + ": " + reason + "; " +
                           consequence);
    }

    // Called when the next line starts or the text ends: a line that reached no handler must be
    // blank, a comment or a section header, else inih could not read it.
    void finishLine() {
        if (line == 0) return;
        if (currentTooLong) {
            warn(line, "the line is too long");
            return;
        }
        const std::size_t first = firstCharacter();
        if (currentHeaderUnclosed) {
            warn(line, "\"" + shown(current.substr(first)) + "\" is a section header without its \"]\"",
                 "the lines after it, up to the next section, are read under no section and skipped");
            return;
        }
        if (currentUsed) return;
        if (first == std::string::npos) return;
        const char c = current[first];
        if (c == ';' || c == '#') return;
        if (c == '[') return;
        warn(line, "\"" + shown(current.substr(first)) + "\" is not of the form name = value");
    }

    // Where the current line's text starts, after blanks (and on the first line a byte-order
    // mark, which inih skips too); npos for a blank line.
    std::size_t firstCharacter() const {
        const std::size_t from = line == 1 && current.rfind("\xEF\xBB\xBF", 0) == 0 ? 3 : 0;
        return current.find_first_not_of(" \t\r", from);
    }

    // A piece of the player's line in a warning: escaped, and short enough to read.
    static std::string shown(const std::string& text) { return shownText(text, 60); }
};

char* readLine(char* buffer, int size, void* stream) {
    Reader& r = *static_cast<Reader*>(stream);
    r.finishLine();
    if (r.position >= r.text->size()) return nullptr;
    std::size_t end = r.text->find('\n', r.position);
    const bool lastLine = end == std::string::npos;
    if (lastLine) end = r.text->size();
    r.current = r.text->substr(r.position, end - r.position);
    r.position = lastLine ? end : end + 1;
    ++r.line;
    r.currentUsed = false;
    r.currentTooLong = false;
    // A header without its "]" names no section, and inih would keep the one before it: the
    // lines after it are read under no section instead.
    const std::size_t first = r.firstCharacter();
    const bool header = first != std::string::npos && r.current[first] == '[';
    // inih sees a line up to its first NUL.
    r.currentHeaderUnclosed = header && r.current.find(']', first) >= r.current.find('\0');
    if (header) r.afterUnclosedHeader = r.currentHeaderUnclosed;
    if (r.currentHeaderUnclosed) {
        std::memcpy(buffer, "[]\n", 4);
        return buffer;
    }
    // inih's lines are at most size - 1 bytes with the newline; a longer one would come back as
    // two, so it is cut here and reported once.
    const std::size_t room = static_cast<std::size_t>(size) - 2;
    r.currentTooLong = r.current.size() > room;
    const std::string line = r.current.substr(0, room) + "\n";
    std::memcpy(buffer, line.c_str(), line.size() + 1);
    return buffer;
}

int handle(void* user, const char* section, const char* name, const char* value) {
    Reader& r = *static_cast<Reader*>(user);
    r.currentUsed = true;
    if (r.currentTooLong) return 1;       // cut short: its value is not what the player wrote
    if (r.afterUnclosedHeader) return 1;  // said with the header
    const Option* setting = findSetting(section, name);
    const std::string where = "[" + Reader::shown(section) + "] " + Reader::shown(name);
    if (!setting) {
        r.warn(r.line, where + " is not a setting");
    } else if (!setFromText(*setting, value, r.options)) {
        r.warn(r.line, where + " must be " + expectedInFile(*setting) + ", not \"" + Reader::shown(value) + "\"");
    }
    return 1;
}

}  // namespace

std::string settingsFilePath(const char* xdgConfigHome, const char* home) {
    // The XDG rules ignore a relative path in the variable.
    if (xdgConfigHome && xdgConfigHome[0] == '/') return std::string(xdgConfigHome) + "/vortball/vortball.conf";
    if (home && home[0] != '\0') return std::string(home) + "/.config/vortball/vortball.conf";
    return {};
}

SettingsRead parseSettings(const std::string& text, const std::string& fileName, LaunchOptions start) {
    Reader reader;
    reader.text = &text;
    reader.fileName = fileName;
    reader.options = std::move(start);
    ini_parse_stream(readLine, &reader, handle, &reader);
    if (reader.unlisted > 0) {
        reader.warnings.push_back("WARNING::SETTINGS:: " + fileName + ": " + std::to_string(reader.unlisted) +
                                  " more lines cannot be used and are skipped");
    }
    return {reader.options, reader.warnings};
}

SettingsRead readSettingsFile(const std::string& path, LaunchOptions start) {
    if (path.empty()) return {start, {}};
    const FileRead file = readFileWithin(path, maxSettingsFileBytes);
    if (file.missing) return {start, {}};
    if (file.tooLarge || !file.problem.empty()) {
        const std::string problem = file.tooLarge ? "is too large for a settings file (" + std::to_string(file.size) +
                                                        " bytes, at most " + std::to_string(maxSettingsFileBytes) + ")"
                                                  : file.problem;
        return SettingsRead{start, {"WARNING::SETTINGS:: " + path + " " + problem + "; the defaults are used"}};
    }
    return parseSettings(file.bytes, path, std::move(start));
}
