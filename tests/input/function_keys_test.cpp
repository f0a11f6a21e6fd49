// The key table: one table of (switches, keys held, event) to (switches, console lines, status, actions).
#include "input/function_keys.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace {

// The table fills this by position, so the order of the fields is part of every row: {false, true,
// false, false} is a firework, and a row that stops early leaves the later fields false. A new
// field belongs at the end; put in the middle, it would shift the meaning of the longer rows.
struct Actions {
    bool close = false;
    bool firework = false;
    bool blending = false;
    bool screenshot = false;
    bool pause = false;
    bool fullscreen = false;
    bool playAgain = false;
    bool ghost = false;
};

// The render switches and the player's, as one record the table's lines can set.
struct Switches : RuntimeSettings, KeySwitches {};

// One row, also filled by position. The test runs `before` on default switches to get the start,
// and `change` on a copy of that start to get the expected result, so a row names only what
// differs and the other compared switches must come out as they went in.
struct KeyCase {
    const char* name;
    std::function<void(Switches&)> before;  // the settings the event finds
    // Counted from 1 as on the keyboard, in any order; the test subtracts 1 for the index, so a 0
    // here would index far outside the flags.
    std::vector<int> held;                  // function key numbers held down
    int key;
    int action;
    std::function<void(Switches&)> change;  // what the event must change
    std::vector<std::string> lines;
    Actions actions;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in KeyCase's namespace.
// Without it a failing row would be shown as the raw bytes of the struct instead of its name.
void PrintTo(const KeyCase& c, std::ostream* os) {
    *os << c.name;
}

// Serves in both places of a row: as `before` it keeps the default switches, as `change` it
// demands that the compared switches stay as they were.
void nothing(Switches& /*settings*/) {}

// A message and its full two seconds go together. A row whose `change` does not call this expects
// both the old text and the old timer to be left alone.
void status(Switches& s, const char* message) {
    s.statusMessage = message;
    s.statusTimer = 2.0f;
}

const int press = GLFW_PRESS;
const int repeat = GLFW_REPEAT;
const int release = GLFW_RELEASE;

// The table reads one case to a line or two, as laid out by hand.
// clang-format off
std::vector<KeyCase> cases() {
    // F1 to F9 act through the held list, on a press or a repeat, whichever key the event names.
    // Escape, F11, F12, P, M, Enter and G act through the event's own key and on its press only,
    // so their rows mostly hold nothing.
    return {
        {"F1 shows the help page", nothing, {1}, GLFW_KEY_F1, press,
         [](Switches& s) { s.showHelp = true; }, {"F1 Help"}, {}},
        {"F1 held acts again on its repeat", [](Switches& s) { s.showHelp = true; }, {1}, GLFW_KEY_F1, repeat,
         [](Switches& s) { s.showHelp = false; }, {"F1 Help"}, {}},
        {"F1 release does nothing", [](Switches& s) { s.showHelp = true; }, {}, GLFW_KEY_F1, release, nothing,
         {}, {}},
        {"F2 on", nothing, {2}, GLFW_KEY_F2, press, [](Switches& s) { s.frameTimeFlag = true; },
         {"F2 Frametime TBD:ON"}, {}},
        {"F2 off", [](Switches& s) { s.frameTimeFlag = true; }, {2}, GLFW_KEY_F2, press,
         [](Switches& s) { s.frameTimeFlag = false; }, {"F2 Frametime TBD:OFF"}, {}},
        {"F3 lines", nothing, {3}, GLFW_KEY_F3, press, [](Switches& s) { s.wireframe = true; },
         {"F3 Wireframemode switched to GL_LINE"}, {}},
        {"F3 fill", [](Switches& s) { s.wireframe = true; }, {3}, GLFW_KEY_F3, press,
         [](Switches& s) { s.wireframe = false; }, {"F3 Wireframemode switched to GL_FILL"}, {}},
        {"F4 nearest", nothing, {4}, GLFW_KEY_F4, press,
         [](Switches& s) {
             // Only magnification changes here; the minification filter is F5's and must keep its
             // value.
             s.textureMagFilter = GL_NEAREST;
             status(s, "Sampling Quality set to Nearest");
         },
         {"F4 TexturesamplingQuality NN/BL TBD"}, {}},
        {"F4 back to linear", [](Switches& s) { s.textureMagFilter = GL_NEAREST; }, {4}, GLFW_KEY_F4, press,
         [](Switches& s) {
             s.textureMagFilter = GL_LINEAR;
             status(s, "Sampling Quality set to Linear");
         },
         {"F4 TexturesamplingQuality NN/BL TBD"}, {}},
        {"F5 after F4: linear magnification, linear mipmaps",
         [](Switches& s) { s.textureMagFilter = GL_NEAREST; }, {5}, GLFW_KEY_F5, press,
         [](Switches& s) {
             // F5 sets two filters: it brings magnification back from F4's nearest to linear as
             // well as moving the minification filter to the cycle's first stage.
             s.textureMagFilter = GL_LINEAR;
             s.textureMinFilter = GL_LINEAR_MIPMAP_LINEAR;
             status(s, "MipMapping Quality set to Linear");
         },
         {"F5 MipMappingQuality off/NN/Lin TBD"}, {}},
        {"F5 second: nearest mipmaps", [](Switches& s) { s.textureMinFilter = GL_LINEAR_MIPMAP_LINEAR; }, {5},
         GLFW_KEY_F5, press,
         [](Switches& s) {
             // This filter takes the nearest texel within a mipmap level but still blends between
             // two levels.
             s.textureMinFilter = GL_NEAREST_MIPMAP_LINEAR;
             status(s, "MipMapping Quality set to Nearest Neighbour");
         },
         {"F5 MipMappingQuality off/NN/Lin TBD"}, {}},
        {"F5 third: off", [](Switches& s) { s.textureMinFilter = GL_NEAREST_MIPMAP_LINEAR; }, {5}, GLFW_KEY_F5,
         press,
         [](Switches& s) {
             // Plain GL_LINEAR as the minification filter samples the base level only, which is
             // what turns mipmapping off.
             s.textureMinFilter = GL_LINEAR;
             status(s, "MipMapping Quality turned off");
         },
         {"F5 MipMappingQuality off/NN/Lin TBD"}, {}},
        {"F5 from any other filter starts the cycle", [](Switches& s) { s.textureMinFilter = GL_NEAREST; },
         {5}, GLFW_KEY_F5, press,
         [](Switches& s) {
             // GL_NEAREST is not one of the cycle's three values, so it leads to the first stage,
             // just as the off stage does.
             s.textureMinFilter = GL_LINEAR_MIPMAP_LINEAR;
             status(s, "MipMapping Quality set to Linear");
         },
         {"F5 MipMappingQuality off/NN/Lin TBD"}, {}},
        {"F6 launches one firework", nothing, {6}, GLFW_KEY_F6, press,
         [](Switches& s) { status(s, "Bei Orvals Bart, ein Feuerwerk!"); }, {"F6 Effect #1 on/off TBD"},
         {false, true, false, false}},
        {"F7 only prints", nothing, {7}, GLFW_KEY_F7, press, nothing, {"F7 Effect #2 on/off TBD"}, {}},
        {"F8 off, replacing a fading message",
         [](Switches& s) {
             // An older message with 0.3 seconds left: the new one must replace the text and set
             // the timer to 2.0, not add to the remainder.
             s.statusMessage = "Blending turned ON";
             s.statusTimer = 0.3f;
         },
         {8}, GLFW_KEY_F8, press,
         [](Switches& s) {
             s.frustumCulling = false;
             status(s, "Frustum-Culling turned OFF");
         },
         {"F8 Frustum-Culling:OFF"}, {}},
        {"F8 held toggles again on a W event", [](Switches& s) { s.frustumCulling = false; }, {8}, GLFW_KEY_W,
         press,
         [](Switches& s) {
             // W has no action of its own here; the toggle comes from F8 still being down when
             // another key's event arrives.
             s.frustumCulling = true;
             status(s, "Frustum-Culling turned ON");
         },
         {"F8 Frustum-Culling:ON"}, {}},
        {"F9 off", nothing, {9}, GLFW_KEY_F9, press,
         [](Switches& s) {
             // Blending is reported twice, as the new value in the settings and as the
             // switchBlending action, and the action is set when turning on as well as off.
             s.blending = false;
             status(s, "Blending turned OFF");
         },
         {"F9 Blending on/off TBD:OFF"}, {false, false, true, false}},
        {"F9 on", [](Switches& s) { s.blending = false; }, {9}, GLFW_KEY_F9, press,
         [](Switches& s) {
             s.blending = true;
             status(s, "Blending turned ON");
         },
         {"F9 Blending on/off TBD:ON"}, {false, false, true, false}},
        {"held keys act in order F1 to F9, the last message wins", nothing, {9, 1, 6}, GLFW_KEY_F9, press,
         [](Switches& s) {
             // The keys are listed as 9, 1, 6 but become flags, so the listed order is lost and
             // the lines come out as F1, F6, F9. F6 sets a message too, but F9 comes later and
             // overwrites it, so only F9's is expected.
             s.showHelp = true;
             s.blending = false;
             status(s, "Blending turned OFF");
         },
         {"F1 Help", "F6 Effect #1 on/off TBD", "F9 Blending on/off TBD:OFF"}, {false, true, true, false}},
        {"Escape pressed closes", nothing, {}, GLFW_KEY_ESCAPE, press, nothing, {}, {true, false, false, false}},
        {"Escape released does not close", nothing, {}, GLFW_KEY_ESCAPE, release, nothing, {}, {}},
        {"Escape repeated does not close", nothing, {}, GLFW_KEY_ESCAPE, repeat, nothing, {}, {}},
        {"F12 pressed asks for a screenshot", nothing, {}, GLFW_KEY_F12, press, nothing, {},
         {false, false, false, true}},
        {"F12 repeated takes no more", nothing, {}, GLFW_KEY_F12, repeat, nothing, {}, {}},
        {"P pressed asks for the pause (or to play on)", nothing, {}, GLFW_KEY_P, press, nothing, {},
         {false, false, false, false, true}},
        {"P held does not flicker", nothing, {}, GLFW_KEY_P, repeat, nothing, {}, {}},
        {"F11 switches the screen once per press", nothing, {}, GLFW_KEY_F11, press, nothing, {},
         {false, false, false, false, false, true}},
        {"F11 repeated does not", nothing, {}, GLFW_KEY_F11, repeat, nothing, {}, {}},
        {"M turns the sound off", nothing, {}, GLFW_KEY_M, press,
         [](Switches& s) {
             // Unlike the function keys, M reports through the status message alone and prints no
             // console line.
             s.muted = true;
             status(s, "Sound off");
         },
         {}, {}},
        {"M turns it on again", [](Switches& s) { s.muted = true; }, {}, GLFW_KEY_M, press,
         [](Switches& s) {
             s.muted = false;
             status(s, "Sound on");
         },
         {}, {}},
        {"M held does not flicker the sound", nothing, {}, GLFW_KEY_M, repeat, nothing, {}, {}},
        {"M with F6 held launches too", nothing, {6}, GLFW_KEY_M, press,
         [](Switches& s) {
             // Both keys act on the one event: F6 gives its line and its launch, while M's message
             // is the one that remains.
             s.muted = true;
             status(s, "Sound off");
         },
         {"F6 Effect #1 on/off TBD"}, {false, true, false, false}},
        {"Enter pressed asks for a new game", nothing, {}, GLFW_KEY_ENTER, press, nothing, {},
         {false, false, false, false, false, false, true}},
        {"the keypad's Enter too", nothing, {}, GLFW_KEY_KP_ENTER, press, nothing, {},
         {false, false, false, false, false, false, true}},
        {"Enter repeated starts no more games", nothing, {}, GLFW_KEY_ENTER, repeat, nothing, {}, {}},
        {"G hides or shows the ghost", nothing, {}, GLFW_KEY_G, press, nothing, {},
         {false, false, false, false, false, false, false, true}},
    };
}
// clang-format on

class KeyTable : public ::testing::TestWithParam<KeyCase> {};

// Runs one row: builds the start, sends the event through handleKeyEvent once, and compares the
// outcome with the start as the row changes it.
TEST_P(KeyTable, DecidesSettingsLinesAndActions) {
    const KeyCase& c = GetParam();
    Switches start;
    c.before(start);
    // The braces clear the flags, so a key the row does not list counts as up.
    HeldFunctionKeys held{};
    // Key numbers become indices from 0: {9, 1, 6} sets flags 8, 0 and 5.
    for (int n : c.held) held[static_cast<size_t>(n - 1)] = true;

    // The start is passed twice because Switches derives from both records; each parameter takes
    // its own base part of it.
    KeyOutcome out = handleKeyEvent(start, start, held, c.key, c.action);

    Switches expected = start;
    c.change(expected);
    const RuntimeSettings& got = out.settings;
    const KeySwitches& gotSwitches = out.switches;
    EXPECT_EQ(gotSwitches.showHelp, expected.showHelp);
    EXPECT_EQ(gotSwitches.frameTimeFlag, expected.frameTimeFlag);
    EXPECT_EQ(got.wireframe, expected.wireframe);
    EXPECT_EQ(got.textureMagFilter, expected.textureMagFilter);
    EXPECT_EQ(got.textureMinFilter, expected.textureMinFilter);
    EXPECT_EQ(got.frustumCulling, expected.frustumCulling);
    EXPECT_EQ(got.blending, expected.blending);
    EXPECT_EQ(gotSwitches.muted, expected.muted);
    EXPECT_EQ(gotSwitches.statusMessage, expected.statusMessage);
    // Exact comparison of floats is fine here, since the timer is an assigned constant or an
    // untouched value, never a computed one.
    EXPECT_EQ(gotSwitches.statusTimer, expected.statusTimer);
    // Compares the whole list, so an extra, missing or reordered line fails the row.
    EXPECT_EQ(out.consoleLines, c.lines);
    // Actions a row leaves false are checked too, so a key that sets off something besides its own
    // action fails.
    EXPECT_EQ(out.closeWindow, c.actions.close);
    EXPECT_EQ(out.launchFirework, c.actions.firework);
    EXPECT_EQ(out.switchBlending, c.actions.blending);
    EXPECT_EQ(out.takeScreenshot, c.actions.screenshot);
    EXPECT_EQ(out.pause, c.actions.pause);
    EXPECT_EQ(out.switchFullscreen, c.actions.fullscreen);
    EXPECT_EQ(out.playAgain, c.actions.playAgain);
    EXPECT_EQ(out.toggleGhost, c.actions.ghost);
}

// TEST_P alone runs nothing; this makes one test per row. ValuesIn copies the rows, so the
// temporary vector may go away.
INSTANTIATE_TEST_SUITE_P(FunctionKeys, KeyTable, ::testing::ValuesIn(cases()));

}  // namespace
