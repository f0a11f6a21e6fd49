// The keys of the player's choosing: forward, back, shoot, pause, sound, screenshot and full
// screen, each taken from the next key (or mouse button) pressed; a key another action has is
// swapped when pressed again; the defaults come back with one item. Kept in the settings file's
// [keys] section.
#include "app/modes/context.h"
#include "app/modes/modes.h"
#include "app/settings_change.h"
#include "core/key_names.h"
#include "core/launch_options.h"
#include "core/options.h"
#include "menu/menu_ui.h"

#include <GLFW/glfw3.h>
#include <imgui.h>

#include <optional>
#include <string>

namespace {

// Runs a menu with two states: while waiting_ is empty the input works the menu, and while it is
// set a key or mouse press goes to take instead. take cancels, refuses the code, asks for a second
// press or hands the code to choose, which writes the option, saves and ends the waiting.
// drawItems starts the waiting and builds its labels from launchOptions, so a new key shows at the
// next draw. An index into actions is at once the menu row and the value kept in waiting_.
struct Action {
    const char* label;
    const char* key;  // in the settings file's [keys]
    int LaunchOptions::*code;
    int byDefault;
};

const Action actions[] = {
    {"Forward", "forward", &LaunchOptions::forwardKey, defaultForwardKey},
    {"Back", "back", &LaunchOptions::backKey, defaultBackKey},
    {"Shoot", "shoot", &LaunchOptions::shootKey, defaultShootKey},
    {"Pause", "pause", &LaunchOptions::pauseKey, defaultPauseKey},
    {"Sound", "sound", &LaunchOptions::soundKey, defaultSoundKey},
    {"Screenshot", "screenshot", &LaunchOptions::screenshotKey, defaultScreenshotKey},
    {"Full screen", "fullscreen", &LaunchOptions::fullscreenKey, defaultFullscreenKey},
};

class Keys : public MenuMode {
public:
    ModeId id() const override { return ModeId::Keys; }
    bool still() const override { return true; }

    // One object serves every visit, so what the last visit left, such as a save message, is
    // cleared here.
    void enter(ModeContext& context, const ModeChange& /*change*/) override {
        menu::setFocus("keys", 0);
        waiting_.reset();
        swap_.reset();
        status_.clear();
        context.menus->wantFrames();
    }

    bool draw(ModeContext& context, float /*deltaTime*/) override {
        return drawMenuOverStillWorld(context, ModeOverlay{}, 0.7f, [&] { drawItems(context); });
    }

    bool key(ModeContext& context, int key, int scancode, int action, int mods) override {
        // Releases and repeats are swallowed but not taken: the release of the key that picked the
        // item must not become the choice.
        if (waiting_) {
            if (action == GLFW_PRESS) take(key);
            // A still mode runs no frames by itself, so the changed label or message has to ask
            // for them.
            context.menus->wantFrames();
            return true;  // Escape too: it only stops the waiting
        }
        return MenuMode::key(context, key, scancode, action, mods);
    }
    void click(ModeContext& context, int button, int action) override {
        if (waiting_) {
            if (action == GLFW_PRESS) take(mouseButtonCode(button));
            context.menus->wantFrames();
            return;
        }
        MenuMode::click(context, button, action);
    }
    void pad(ModeContext& context, const PadState& now, const PadState& before) override {
        if (!waiting_) MenuMode::pad(context, now, before);
    }

private:
    // The key pressed while an action waits for one.
    void take(int code) {
        const std::size_t index = *waiting_;
        const Action& action = actions[index];
        // Tested before choosableKey, so Escape cancels and the action keeps its key.
        if (code == GLFW_KEY_ESCAPE) {
            waiting_.reset();
            swap_.reset();
            status_.clear();
            return;
        }
        if (!choosableKey(code)) {
            status_ = "Escape, F1 to F9, Enter and Backspace keep their own meaning: another key";
            return;
        }
        for (std::size_t other = 0; other < std::size(actions); ++other) {
            if (other == index || launchOptions.*actions[other].code != code) continue;
            // An empty swap_ equals no code, so the first press only asks. With forward on W and
            // back on S, pressing S for forward sets swap_ to S; a second S swaps, while a
            // different taken key moves the question to that key.
            if (swap_ != code) {
                status_ = keyName(code) + " is " + actions[other].label + "'s: press it again to swap the two";
                swap_ = code;
                return;
            }
            // The other action gets the old key before choose overwrites it: back becomes W, then
            // forward S. In the reverse order both would end on S.
            changeLaunchOptions([&](LaunchOptions& o) { o.*actions[other].code = o.*action.code; });
            choose(index, code, &other);
            return;
        }
        // Reached with a free key or the action's own, which the loop skips and which is simply
        // saved again.
        choose(index, code, nullptr);
    }

    // swapped is null, or the index of the action whose code take has already changed, so that
    // both settings go into one save. It points at take's loop variable and holds only during the
    // call.
    void choose(std::size_t index, int code, const std::size_t* swapped) {
        changeLaunchOptions([&](LaunchOptions& o) { o.*actions[index].code = code; });
        std::vector<const Option*> changed = {findSetting("keys", actions[index].key)};
        if (swapped) changed.push_back(findSetting("keys", actions[*swapped].key));
        status_ = saveChanged(changed);
        waiting_.reset();
        swap_.reset();
    }

    void drawItems(ModeContext& context) {
        const MenuUi& menus = *context.menus;
        menu::beginPanel("keys", screenRect(menus.width(), menus.height()), true);
        menu::title("Keys");
        for (std::size_t i = 0; i < std::size(actions); ++i) {
            const bool waiting = waiting_ == i;
            const std::string label = std::string(actions[i].label) + ": " +
                                      (waiting ? "press a key" : keyName(launchOptions.*actions[i].code));
            // The button call comes before the test of waiting_, so the items are still drawn
            // while waiting but do nothing.
            if (menu::button(label) && !waiting_) {
                waiting_ = i;
                status_ = std::string("Press the key for ") + actions[i].label + " (Escape keeps it)";
            }
        }
        if (menu::button("Reset to the defaults") && !waiting_) {
            std::vector<const Option*> changed;
            for (const Action& action : actions) {
                changeLaunchOptions([&](LaunchOptions& o) { o.*action.code = action.byDefault; });
                changed.push_back(findSetting("keys", action.key));
            }
            status_ = saveChanged(changed);
        }
        menu::text(status_.empty() ? "Escape, F1 to F9 and Enter keep their meaning." : status_, true);
        if (menu::button("Back") && !waiting_) context.chosen = ModeEvent::Back;
        menu::endPanel();
    }

    std::optional<std::size_t> waiting_;  // the action that waits for a key
    std::optional<int> swap_;             // a key another action has, pressed once
    std::string status_;
};

}  // namespace

std::unique_ptr<Mode> makeKeysMode() {
    return std::make_unique<Keys>();
}
