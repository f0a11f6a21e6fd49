// Settings file parsing with libinih, one warning per unusable line.
#include "files/settings_file.h"

#include "core/options.h"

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
