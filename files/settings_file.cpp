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

std::string settingsFilePath() {
    return gameConfigFolder() + "/vortball.conf";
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

namespace {

std::string trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return "";
    const std::size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

bool sameWord(const std::string& a, const char* b) {
    return strcasecmp(a.c_str(), b) == 0;
}

// "[name]" at the line's start (after blanks): its name; otherwise nothing.
bool sectionOf(const std::string& line, std::string& name) {
    const std::string t = trimmed(line);
    if (t.size() < 2 || t.front() != '[') return false;
    const std::size_t close = t.find(']');
    if (close == std::string::npos) return false;
    name = trimmed(t.substr(1, close - 1));
    return true;
}

// Whether the line sets key ("key = value" or "key: value"): where its value starts and ends
// (before an inline comment).
bool settingOf(const std::string& line, const char* key, std::size_t& valueStart, std::size_t& valueEnd) {
    const std::string t = trimmed(line);
    if (t.empty() || t[0] == ';' || t[0] == '#' || t[0] == '[') return false;
    const std::size_t equals = line.find_first_of("=:");
    if (equals == std::string::npos || !sameWord(trimmed(line.substr(0, equals)), key)) return false;
    valueStart = line.find_first_not_of(" \t", equals + 1);
    if (valueStart == std::string::npos) valueStart = line.size();
    // A comment after the value starts with " ;", as the reader takes it.
    std::size_t comment = line.find(" ;", valueStart);
    if (comment == std::string::npos) comment = line.find("\t;", valueStart);
    valueEnd = comment == std::string::npos ? line.size() : comment;
    while (valueEnd > valueStart &&
           (line[valueEnd - 1] == ' ' || line[valueEnd - 1] == '\t' || line[valueEnd - 1] == '\r'))
        --valueEnd;
    return true;
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return lines;
}

}  // namespace

std::string withSetting(const std::string& text, const Option& option, const std::string& value) {
    std::vector<std::string> lines = linesOf(text);
    std::string section;
    long found = -1;       // the setting's last line in its section
    long sectionEnd = -1;  // the last line in its section that is not blank
    bool inSection = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string name;
        if (sectionOf(lines[i], name)) {
            inSection = sameWord(name, option.section);
            if (inSection) sectionEnd = static_cast<long>(i);
            continue;
        }
        if (!inSection) continue;
        std::size_t valueStart = 0, valueEnd = 0;
        if (settingOf(lines[i], option.key, valueStart, valueEnd)) found = static_cast<long>(i);
        if (!trimmed(lines[i]).empty()) sectionEnd = static_cast<long>(i);
    }
    const std::string line = std::string(option.key) + " = " + value;
    if (found >= 0) {
        std::string& old = lines[static_cast<std::size_t>(found)];
        std::size_t valueStart = 0, valueEnd = 0;
        settingOf(old, option.key, valueStart, valueEnd);
        old = old.substr(0, valueStart) + (valueStart == old.size() && old.back() != ' ' ? " " : "") + value +
              old.substr(valueEnd);
    } else if (sectionEnd >= 0) {
        lines.insert(lines.begin() + sectionEnd + 1, line);
    } else {
        if (!lines.empty() && !trimmed(lines.back()).empty()) lines.emplace_back();
        lines.push_back(std::string("[") + option.section + "]");
        lines.push_back(line);
    }
    std::string out;
    for (const std::string& l : lines) out += l + "\n";
    return out;
}

std::string saveSettings(const std::string& path, const std::vector<const Option*>& changed,
                         const LaunchOptions& options) {
    if (path.empty()) return "no folder for the settings (neither XDG_CONFIG_HOME nor HOME is set)";
    // The player's file is rewritten from what it holds: one that cannot be read whole (a pipe,
    // a folder, a huge file) is left as it is rather than replaced by the changed lines alone.
    const FileRead read = readFileWithin(path, maxSettingsFileBytes);
    if (!read.missing && !read.problem.empty()) return read.problem;
    std::string text = read.bytes;
    for (const Option* option : changed) {
        if (option && option->section) text = withSetting(text, *option, valueText(*option, options));
    }
    const std::size_t slash = path.find_last_of('/');
    if (slash != std::string::npos && slash > 0) {
        const std::string folder = path.substr(0, slash);
        std::string failure = makeFolders(folder);
        if (!failure.empty()) return failure;
    }
    return writeFileAtomically(path, text);
}
