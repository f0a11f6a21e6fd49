// Settings file parsing with libinih, one warning per unusable line.
#include "files/settings_file.h"

#include "core/options.h"
#include "files/user_files.h"

#include <ini.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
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
    LaunchOptions options;
    std::vector<std::string> warnings;

    void warn(int at, const std::string& reason) {
        warnings.push_back("WARNING::SETTINGS:: " + fileName + ":" + std::to_string(at) + ": " + reason +
                           "; the line is skipped");
    }

    // Called when the next line starts or the text ends: a line that reached no handler must be
    // blank, a comment or a section header, else inih could not read it.
    void finishLine() {
        if (line == 0) return;
        if (currentTooLong) {
            warn(line, "the line is too long");
            return;
        }
        if (currentUsed) return;
        const std::size_t first = current.find_first_not_of(" \t\r");
        if (first == std::string::npos) return;
        const char c = current[first];
        if (c == ';' || c == '#') return;
        if (c == '[' && current.find(']', first) != std::string::npos) return;
        if (line == 1 && current.rfind("\xEF\xBB\xBF", 0) == 0) return;  // a byte-order mark alone
        warn(line, "\"" + current.substr(first) + "\" is not of the form name = value");
    }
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
    if (r.currentTooLong) return 1;  // cut short: its value is not what the player wrote
    const Option* setting = findSetting(section, name);
    if (!setting) {
        r.warn(r.line, std::string("[") + section + "] " + name + " is not a setting");
    } else if (!setFromText(*setting, value, r.options)) {
        r.warn(r.line, std::string("[") + section + "] " + name + " must be " + expectedInFile(*setting) + ", not \"" +
                           value + "\"");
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
    return {reader.options, reader.warnings};
}

SettingsRead readSettingsFile(const std::string& path, LaunchOptions start) {
    if (path.empty()) return {start, {}};
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (status.type() == std::filesystem::file_type::not_found) return {start, {}};
    auto unreadable = [&](const std::string& reason) {
        return SettingsRead{start, {"WARNING::SETTINGS:: " + path + ": " + reason + "; the defaults are used"}};
    };
    if (error) return unreadable(error.message());
    if (!std::filesystem::is_regular_file(status)) return unreadable("not a file");
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    if (!(file && text << file.rdbuf())) return unreadable("cannot be read");
    return parseSettings(text.str(), path, start);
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
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    std::string text;
    if (status.type() != std::filesystem::file_type::not_found) {
        if (error) return error.message();
        if (!std::filesystem::is_regular_file(status)) return "not a file";
        std::ifstream file(path, std::ios::binary);
        std::ostringstream read;
        if (!(file && read << file.rdbuf()) && file.bad()) return "cannot be read";
        text = read.str();
    }
    for (const Option* option : changed) {
        if (option && option->section) text = withSetting(text, *option, valueText(*option, options));
    }
    const std::string folder = std::filesystem::path(path).parent_path().string();
    if (!folder.empty()) {
        std::string failure = makeFolders(folder);
        if (!failure.empty()) return failure;
    }
    return writeFileAtomically(path, text);
}
