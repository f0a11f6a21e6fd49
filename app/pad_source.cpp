// The pad's sources: GLFW's gamepads and a script of states.
#include "app/pad_source.h"

#include <GLFW/glfw3.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <sstream>

namespace {

// The mappings file is a few hundred kilobytes at most; anything far larger is not one.
constexpr std::uintmax_t maxMappingsBytes = 4u << 20;

// Caches one pad a frame: poll() fills state_ and read() hands it out whatever the step, so each
// step of a frame sees the same buttons and axes. Until the first poll() finds a pad, read() gives
// nothing.
class GlfwPad : public PadSource {
public:
    void poll() override {
        // Cleared before the search, so that when no joystick passes the test below the pad reads
        // as unplugged instead of holding its last buttons.
        state_.reset();
        for (int jid = GLFW_JOYSTICK_1; jid <= GLFW_JOYSTICK_LAST; ++jid) {
            GLFWgamepadstate raw;
            // raw starts uninitialised and is used only after GLFW has filled it; a pad pulled out
            // between the two calls fails the second and is passed over.
            if (!glfwJoystickIsGamepad(jid) || !glfwGetGamepadState(jid, &raw)) continue;
            PadState state;
            for (std::size_t b = 0; b < state.buttons.size(); ++b) state.buttons[b] = raw.buttons[b] == GLFW_PRESS;
            for (std::size_t a = 0; a < state.axes.size(); ++a) state.axes[a] = raw.axes[a];
            const char* name = glfwGetGamepadName(jid);
            // Copied, because GLFW's string does not outlive the connection. The name stays after
            // the pad is gone, so name() can still say which one was pulled out.
            name_ = name ? name : "gamepad";
            state_ = state;
            return;
        }
    }
    std::optional<PadState> read(long /*step*/) override { return state_; }
    std::string name() const override { return name_; }

private:
    std::optional<PadState> state_;
    std::string name_ = "gamepad";
};

// Keeps no position, so any step can be asked for in any order. The lines must ascend by step,
// since the search stops at the first later one.
class ScriptedPad : public PadSource {
public:
    explicit ScriptedPad(std::vector<PadScriptLine> lines) : lines_(std::move(lines)) {}
    std::optional<PadState> read(long step) override {
        std::optional<PadState> state;
        // The last line at or before the step wins: with lines at 0, 10 and 20, step 15 gets the
        // line at 10. Before the first line there is no pad.
        for (const PadScriptLine& line : lines_) {
            if (line.step > step) break;
            state = line.state;
        }
        return state;
    }
    std::string name() const override { return "Scripted pad"; }

private:
    std::vector<PadScriptLine> lines_;
};

}  // namespace

std::unique_ptr<PadSource> glfwPadSource(const std::string& mappingsPath, std::vector<std::string>& notes) {
    std::error_code error;
    // Having no mappings file is the normal case and leaves no note; the error code keeps the file
    // calls from throwing.
    if (!mappingsPath.empty() && std::filesystem::is_regular_file(mappingsPath, error)) {
        const std::uintmax_t size = std::filesystem::file_size(mappingsPath, error);
        std::ifstream file(mappingsPath, std::ios::binary);
        std::ostringstream text;
        // The size is tested before the read, so an oversized file is never loaded. An empty file
        // ends here too: inserting no characters sets the stream's fail bit.
        if (error || size > maxMappingsBytes || !(file && text << file.rdbuf())) {
            notes.push_back("WARNING::GAMEPAD:: " + mappingsPath + " cannot be read; the built-in mappings are used");
        } else if (!glfwUpdateGamepadMappings(text.str().c_str())) {
            notes.push_back("WARNING::GAMEPAD:: " + mappingsPath +
                            " holds a mapping GLFW cannot use; the built-in mappings are used");
        }
    }
    return std::make_unique<GlfwPad>();
}

std::vector<PadScriptLine> parsePadScript(const std::string& text, std::string& problem) {
    std::vector<PadScriptLine> lines;
    std::istringstream in(text);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        // With no '#', find gives npos and substr keeps the whole line. Blank and comment lines
        // still count in number, so a problem names the line an editor shows.
        const std::string content = line.substr(0, line.find('#'));
        std::istringstream fields(content);
        PadScriptLine parsed;
        std::string buttons;
        if (!(fields >> parsed.step)) {
            // Only a blank line may lack a step; the '\r' lets files with Windows line ends pass.
            if (content.find_first_not_of(" \t\r") == std::string::npos) continue;
            problem = "line " + std::to_string(number) + " has no step";
            return {};
        }
        if (!(fields >> buttons)) buttons.clear();
        if (buttons != "none") {
            PadState state;
            // A line with a step alone has empty buttons and fails here on its length. Once good
            // is false, no further field is read.
            bool good = buttons.size() == state.buttons.size() && buttons.find_first_not_of("01") == std::string::npos;
            for (std::size_t b = 0; good && b < state.buttons.size(); ++b) state.buttons[b] = buttons[b] == '1';
            for (float& axis : state.axes) good = good && (fields >> axis) && axis >= -1.0f && axis <= 1.0f;
            if (!good || (!lines.empty() && parsed.step < lines.back().step)) {
                problem = "line " + std::to_string(number) + " is not a pad's state after the one before it";
                return {};
            }
            parsed.state = state;
        }
        lines.push_back(parsed);
    }
    return lines;
}

// Writes the form parsePadScript reads, one line a change.
std::string padScriptText(const std::vector<PadScriptLine>& lines) {
    std::ostringstream out;
    out << std::setprecision(9);  // every float reads back as itself
    for (const PadScriptLine& line : lines) {
        out << line.step;
        if (!line.state) {
            out << " none\n";
            continue;
        }
        out << ' ';
        for (bool b : line.state->buttons) out << (b ? '1' : '0');
        for (float a : line.state->axes) out << ' ' << a;
        out << '\n';
    }
    return out.str();
}

std::unique_ptr<PadSource> scriptedPadSource(std::vector<PadScriptLine> lines) {
    return std::make_unique<ScriptedPad>(std::move(lines));
}

// Called with the pad's presence before and now; only the change from present to absent sets
// pulledOut, and no change gives an empty message.
PadChange padChange(bool before, bool now, const std::string& name) {
    if (before == now) return {};
    if (now) return {"Gamepad connected: " + name, false};
    return {"Gamepad disconnected: " + name, true};
}
