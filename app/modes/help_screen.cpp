// The help screen: how to play and every key, opened at its top; Up and Down scroll it. The F1
// page over the game stays as it is.
#include "app/modes/context.h"
#include "app/modes/modes.h"
#include "input/gamepad.h"
#include "menu/menu_ui.h"

#include <GLFW/glfw3.h>
#include <imgui.h>

namespace {

struct KeyLine {
    const char* keys;
    const char* does;
};

const char* const howToPlay =
    "Fly close to the ball to catch it, then shoot it through a goal ring with the left mouse "
    "button. Every goal scores a point and launches a firework. You have 40 seconds; the windmill "
    "and the stadium's walls bounce you and the ball back.";

const KeyLine keys[] = {
    {"Mouse", "look around"},
    {"Left click", "shoot the ball you hold"},
    {"W / S", "fly forward / back (they speed you up; the air slows you down)"},
    {"A / D", "hold to stop speeding up"},
    {"P", "pause, and the pause menu"},
    {"Enter", "choose in a menu (once a game is over, its menu starts on Play again)"},
    {"M", "sound off and on"},
    {"F1", "the help page over the game"},
    {"F3 / F4 / F5", "wireframe / texture filtering / mipmaps"},
    {"F6", "a firework"},
    {"F8 / F9", "frustum culling / blending"},
    {"F11", "full screen and back"},
    {"F12", "a screenshot"},
    {"Escape", "end the game (in a menu: back)"},
    {"In menus", "arrows or Tab move, Enter chooses, Escape or Backspace goes back"},
    {"Watching a replay", "Space holds, Up / Down speed, Left / Right 5 s, Home to the start"},
};

class Help : public MenuMode {
public:
    ModeId id() const override { return ModeId::Help; }
    bool still() const override { return true; }
    void enter(ModeContext& context, const ModeChange& /*change*/) override {
        menu::setFocus("help", 0);
        scrollSteps_ = 0;
        context.menus->wantFrames();
    }

    bool draw(ModeContext& context, float /*deltaTime*/) override {
        return drawMenuOverStillWorld(context, ModeOverlay{}, 0.7f, [&] { drawPage(context); });
    }

    // Back is the page's one item, so the focus has nowhere to move: Up and Down (the D-pad's
    // too) scroll the page, as the wheel does.
    bool key(ModeContext& context, int key, int scancode, int action, int mods) override {
        if (action == GLFW_PRESS || action == GLFW_REPEAT) {
            if (key == GLFW_KEY_UP) --scrollSteps_;
            if (key == GLFW_KEY_DOWN) ++scrollSteps_;
        }
        return MenuMode::key(context, key, scancode, action, mods);
    }
    void pad(ModeContext& context, const PadState& now, const PadState& before) override {
        const PadMenu moves = padMenu(now, before);
        scrollSteps_ += (moves.down ? 1 : 0) - (moves.up ? 1 : 0);
        MenuMode::pad(context, now, before);
    }

private:
    void drawPage(ModeContext& context) {
        const MenuUi& menus = *context.menus;
        menu::beginPanel("help", screenRect(menus.width(), menus.height()), true);
        if (scrollSteps_ != 0) {
            ImGui::SetScrollY(ImGui::GetScrollY() +
                              static_cast<float>(scrollSteps_) * 3.0f * ImGui::GetTextLineHeightWithSpacing());
            scrollSteps_ = 0;
        }
        menu::title("How to play");
        menu::text(howToPlay);
        ImGui::Spacing();
        if (ImGui::BeginTable("keys", 2, ImGuiTableFlags_SizingStretchProp)) {
            ImGui::TableSetupColumn("key", ImGuiTableColumnFlags_WidthStretch, 1.0f);
            ImGui::TableSetupColumn("does", ImGuiTableColumnFlags_WidthStretch, 2.4f);
            for (const KeyLine& line : keys) {
                ImGui::TableNextRow();
                ImGui::TableNextColumn();
                menu::text(line.keys);
                ImGui::TableNextColumn();
                menu::text(line.does, true);
            }
            ImGui::EndTable();
        }
        ImGui::Spacing();
        if (menu::button("Back")) context.chosen = ModeEvent::Back;
        // The page opens at its top, its title in sight: ImGui scrolls a panel to the item it
        // first focuses, and Back is at the page's end.
        if (ImGui::IsWindowAppearing()) ImGui::SetScrollY(0.0f);
        menu::endPanel();
    }

    int scrollSteps_ = 0;  // three lines each, down from where the page stands
};

}  // namespace

std::unique_ptr<Mode> makeHelpMode() {
    return std::make_unique<Help>();
}
