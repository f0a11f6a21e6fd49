// The game over: time is up and the result shows; the world runs on, a ball in flight may still
// score, then the game is kept and its table shows under the result. Its menu, beside the result:
// play again, the next lesson (after a lesson), watch this game, the kept games, the settings, the
// Academy, quit; Enter chooses the focused one, as in every menu, and the focus starts on Play again.
#include "app/modes/context.h"
#include "app/modes/modes.h"
#include "app/played_games.h"
#include "input/flight_controls.h"
#include "menu/menu_ui.h"

#include <GLFW/glfw3.h>
#include <imgui.h>
#include <imgui_internal.h>

namespace {

struct Item {
    const char* label;
    ModeEvent event;
};

// Play again first, where the focus starts; a lesson with a lesson after it that is open offers
// that one next.
std::vector<Item> itemsOf(const ModeContext& context) {
    std::vector<Item> shown = {{"Play again", ModeEvent::PlayAgain}};
    const KnownLevel* next = context.games->nextLesson(context.games->level());
    if (next && context.games->unlocked(*next)) shown.push_back({"Next lesson", ModeEvent::NextLesson});
    shown.insert(shown.end(), {{"Watch this game", ModeEvent::Watch},
                               {"Kept games", ModeEvent::OpenKeptGames},
                               {"Settings", ModeEvent::OpenSettings},
                               {"Academy", ModeEvent::OpenAcademy},
                               {"Quit", ModeEvent::Quit}});
    return shown;
}

class GameOver : public MenuMode {
public:
    ModeId id() const override { return ModeId::GameOver; }

    // The menu takes the mouse: the player no longer looks around.
    void enter(ModeContext& context, const ModeChange& /*change*/) override { uncover(context); }
    // Back from a screen over it too, the focus is on Play again: the result's "Press Enter to
    // play again" holds whenever the menu shows.
    void uncover(ModeContext& context) override {
        menu::setFocus("game over", 0);
        focusPlayAgain_ = true;
        glfwSetInputMode(context.window, GLFW_CURSOR, GLFW_CURSOR_NORMAL);
        context.menus->wantFrames();
    }
    // Playing again (or anything else that leaves the game) keeps the game first.
    void leave(ModeContext& context) override { context.games->endCurrent(); }

    // The rules take no more look or shots, but the keys and clicks go on into the replay until
    // the game is kept, as they did in play.
    void update(ModeContext& context, const FrameTiming& timing) override { playGameFrame(context, timing); }

    bool draw(ModeContext& context, float deltaTime) override {
        drawWorld(context, deltaTime, overlay(context));
        drawMenuOverWorld(context, [&] { drawMenu(context); });
        return true;
    }

    const GameState* shownGame(const ModeContext& context) const override { return &context.games->state(); }
    ModeOverlay overlay(const ModeContext& context) const override {
        ModeOverlay shown;
        shown.scores = context.games->scores();
        shown.game = shownGame(context);
        shown.level = context.games->levelOverlay();
        return shown;
    }

    void click(ModeContext& context, int button, int action) override {
        MenuMode::click(context, button, action);
        // Off the menu, a click is what it was in play: recorded until the game is kept.
        const int count = static_cast<int>(itemsOf(context).size());
        const auto panel = [count](float width, float height) { return gameOverMenuRect(width, height, count); };
        if (!pointerOn(context, panel)) context.games->controls().mouseButton(button, action);
    }
    void ghost(ModeContext& context) override { context.games->toggleGhost(); }
    void firework(ModeContext& context) override { context.games->controls().firework(); }

private:
    void drawMenu(ModeContext& context) {
        const MenuUi& menus = *context.menus;
        const std::vector<Item> items = itemsOf(context);
        menu::beginPanel("game over", gameOverMenuRect(menus.width(), menus.height(), static_cast<int>(items.size())));
        for (const Item& item : items) {
            if (menu::button(item.label)) {
                context.chosen = item.event;
                if (item.event == ModeEvent::NextLesson) {
                    context.chosen->level = context.games->nextLesson(context.games->level());
                }
            }
            // ImGui gives a panel back the item it had last (Watch, after watching), and a
            // screen left at once may not even have hidden it: the focus is put on Play again
            // in the menu's first frame, which no key moves in.
            if (focusPlayAgain_ && &item == items.data()) {
                ImGui::SetFocusID(ImGui::GetItemID(), ImGui::GetCurrentWindow());
                ImGui::GetCurrentContext()->NavDisableHighlight = false;
                focusPlayAgain_ = false;
            }
        }
        menu::endPanel();
        // Watching needs the game's whole replay: the game is kept first.
        if (context.chosen && context.chosen->event == ModeEvent::Watch) {
            context.games->endCurrent();
            context.chosen->game = std::make_shared<const Replay>(context.games->currentReplay());
        }
    }

    bool focusPlayAgain_ = false;  // the menu shows anew: its focus goes to Play again
};

}  // namespace

std::unique_ptr<Mode> makeGameOverMode() {
    return std::make_unique<GameOver>();
}
