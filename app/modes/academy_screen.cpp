// The Academy: the course's lessons in order with the medal each has earned, its best result and
// the next medal to reach; Classic above them and the player's own levels below. Choosing a level
// shows its card (its lesson, its medals, the player's best) with Start; a lesson is open once the
// one before it has a medal. Escape or Backspace on a card goes back to the list.
#include "app/modes/context.h"
#include "app/modes/modes.h"
#include "app/played_games.h"
#include "app/world.h"
#include "files/user_files.h"
#include "menu/menu_ui.h"

#include <GLFW/glfw3.h>
#include <imgui.h>

#include <algorithm>
#include <cstdio>

namespace {

// Indexed by medal number, from 0 for none to 4 for the author's. medalText clamps the kept number
// to that range before it looks a word up.
const char* const medalWords[] = {"", "BRONZE", "SILVER", "GOLD", "AUTHOR"};

// %g keeps six significant digits and drops trailing zeros, so a threshold of 3.0 reads "3" and
// 14.50 reads "14.5".
std::string number(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

class Academy : public MenuMode {
public:
    ModeId id() const override { return ModeId::Academy; }
    bool still() const override { return true; }

    // Opened on the list, or on the card of the level the change names (the game over's Next lesson).
    void enter(ModeContext& context, const ModeChange& change) override {
        // draw shows the card whenever card_ is set, so it has to be null for the list to appear.
        card_ = nullptr;
        // A copy taken once on entering: the medals and bests on screen stay as they were here
        // until the mode is entered again. With no games it is empty, and each level then reads as
        // never played.
        progress_ = context.games ? context.games->progress() : std::vector<LevelProgress>{};
        // The level played now has the focus: the first row is Back, then Classic, then the lessons.
        menu::setFocus("academy", focusOf(context, change.level ? change.level : context.world->level));
        // Comes after card_ was cleared above, so the card of the level named by the change is
        // what the first frame shows.
        if (change.level) openCard(context, *change.level);
        context.menus->wantFrames();
    }
    // The world has not changed, so without this request drawMenuOverStillWorld could return
    // without drawing the menu.
    void uncover(ModeContext& context) override { context.menus->wantFrames(); }

    bool draw(ModeContext& context, float /*deltaTime*/) override {
        // card_ is looked at once a frame. A click that opens or closes the card while one of the
        // two is drawn shows its effect in the next frame, which openCard and closeCard ask for.
        return drawMenuOverStillWorld(context, ModeOverlay{}, 0.7f, [&] {
            if (card_) {
                drawCard(context, *card_);
            } else {
                drawList(context);
            }
        });
    }

    bool key(ModeContext& context, int key, int scancode, int action, int mods) override {
        // Only the press closes the card. The same keys' releases, and their presses while the
        // list shows, go on to MenuMode::key, which answers false for them.
        if (card_ && action == GLFW_PRESS && (key == GLFW_KEY_ESCAPE || key == GLFW_KEY_BACKSPACE)) {
            closeCard(context);
            return true;
        }
        return MenuMode::key(context, key, scancode, action, mods);
    }

private:
    // Matches by level name. Null means nothing is kept for the level, which bestText shows as "-"
    // and medalOf counts as medal 0. The pointer leads into progress_, so it is good only until
    // enter fills that again.
    const LevelProgress* progressOf(const KnownLevel& level) const {
        const auto found = std::find_if(progress_.begin(), progress_.end(),
                                        [&](const LevelProgress& p) { return p.level == level.level.name; });
        return found == progress_.end() ? nullptr : &*found;
    }

    // The levels that can be chosen, in the list's order, as the menu counts its items (a locked
    // lesson is a line of text, not an item).
    std::vector<const KnownLevel*> rows(const ModeContext& context) const {
        // Classic, the course, then the player's own: the same order in which drawList draws its
        // rows. The two must change together, because a position in this list is used as a focus
        // number.
        std::vector<const KnownLevel*> all = {context.world->levels.find(classicLevelName)};
        for (const KnownLevel* lesson : context.world->levels.course()) all.push_back(lesson);
        for (const KnownLevel* own : context.world->levels.playersOwn()) all.push_back(own);
        std::vector<const KnownLevel*> open;
        for (const KnownLevel* level : all) {
            // Without games nothing can be locked, so each level counts as open.
            if (!context.games || context.games->unlocked(*level)) open.push_back(level);
        }
        return open;
    }
    // Item 0 is Back, so the level at index i has focus i + 1: Classic at index 0 gives 1, and the
    // second lesson, if both it and the first are open, is at index 2 and gives 3. A null or
    // locked level is not found and falls back to 1, the first level shown.
    int focusOf(const ModeContext& context, const KnownLevel* level) const {
        const std::vector<const KnownLevel*> shown = rows(context);
        const auto found = std::find(shown.begin(), shown.end(), level);
        return found == shown.end() ? 1 : static_cast<int>(found - shown.begin()) + 1;
    }

    // "3 goals", "14.39 s", or "-" before a game of it.
    std::string bestText(const KnownLevel& level) const {
        const LevelProgress* kept = progressOf(level);
        if (!kept || kept->played == 0) return "-";
        if (level.level.timed()) {
            // Zero steps marks a timed level that was played but not finished; without this test
            // it would show a best time of zero.
            if (kept->bestFinishSteps == 0) return "not finished";
            return resultText(level.level, {static_cast<int>(kept->bestScore), stepTime(kept->bestFinishSteps)});
        }
        return resultText(level.level, {static_cast<int>(kept->bestScore), std::nullopt});
    }

    // The medal a level has ("GOLD"), or why it has none.
    std::string medalText(ModeContext& context, const KnownLevel& level) const {
        if (level.origin == KnownLevel::Origin::Classic) return "";
        // Tested before the kept medal, so a player's level without an author's result shows this
        // text even when a medal is kept for it.
        if (level.origin == KnownLevel::Origin::Player && !context.games->author(level)) return "no author's game";
        const LevelProgress* kept = progressOf(level);
        const int medal = kept ? std::clamp(kept->medal, 0, 4) : 0;
        return medal > 0 ? medalWords[medal] : "-";
    }
    // The clamp matters to the callers: drawList uses the result as an index into five colours,
    // and nextText into its thresholds.
    int medalOf(const KnownLevel& level) const {
        const LevelProgress* kept = progressOf(level);
        return kept ? std::clamp(kept->medal, 0, 4) : 0;
    }

    // The next medal to reach and what it asks: "silver: 3 goals", "the author's: 14.39 s".
    std::string nextText(ModeContext& context, const KnownLevel& level) const {
        if (level.origin == KnownLevel::Origin::Classic) return "";
        const std::optional<LevelResult> author = context.games->author(level);
        if (level.origin == KnownLevel::Origin::Player && !author) return "";
        const int medal = medalOf(level);
        // Gold is the last medal with a threshold of its own; above it only the author's result is
        // left to beat, and at 4 nothing is. Returning here also keeps medal within 0 to 2 for the
        // three-entry arrays below.
        if (medal >= 3) return medal == 3 && author ? "author's: " + resultText(level.level, *author) : "";
        const double thresholds[] = {level.level.bronze, level.level.silver, level.level.gold};
        const char* names[] = {"bronze", "silver", "gold"};
        // The medal already won is the index of the next one, since the arrays start at bronze.
        // With medal 1 (bronze) and a silver threshold of 3 in a level that is not timed, the text
        // is "silver: 3 goals".
        const double at = thresholds[medal];
        return std::string(names[medal]) + ": " +
               (level.level.timed() ? number(at) + " s" : number(at) + (at == 1.0 ? " goal" : " goals"));
    }

    void drawList(ModeContext& context) {
        const MenuUi& menus = *context.menus;
        menu::beginPanel("academy", screenRect(menus.width(), menus.height()), true);
        menu::title("Academy");
        // Only notes the choice. The mode changes in handleChosen once the menu's frame has ended,
        // so the rest of the panel is still drawn.
        if (menu::button("Back")) context.chosen = ModeEvent::Back;
        const LevelLibrary& levels = context.world->levels;
        const ImGuiTableFlags flags = ImGuiTableFlags_RowBg | ImGuiTableFlags_SizingStretchProp;
        // ImGui wants EndTable only when BeginTable returned true, but the panel opened above must
        // be closed on this path too.
        if (!ImGui::BeginTable("levels", 4, flags)) {
            menu::endPanel();
            return;
        }
        ImGui::TableSetupColumn("Level", ImGuiTableColumnFlags_WidthStretch, 3.2f);
        ImGui::TableSetupColumn("Medal", ImGuiTableColumnFlags_WidthStretch, 1.1f);
        ImGui::TableSetupColumn("Best", ImGuiTableColumnFlags_WidthStretch, 1.4f);
        ImGui::TableSetupColumn("Next medal", ImGuiTableColumnFlags_WidthStretch, 1.8f);
        ImGui::TableHeadersRow();
        int item = 1;  // Back is the first
        const auto row = [&](const KnownLevel& level, const std::string& label) {
            const bool open = context.games->unlocked(level);
            ImGui::TableNextRow();
            ImGui::TableNextColumn();
            // The level's address as ID keeps two rows with the same label apart for ImGui.
            ImGui::PushID(&level);
            const ImGuiSelectableFlags selectable =
                ImGuiSelectableFlags_SpanAllColumns | (open ? 0 : ImGuiSelectableFlags_Disabled);
            if (ImGui::Selectable(label.c_str(), false, selectable) && open) openCard(context, level);
            // Only open rows take a number, as in rows(). Counting a locked lesson here would
            // shift the focus of the levels after it away from what focusOf computes.
            if (open) menu::followItem(item++);
            ImGui::PopID();
            ImGui::TableNextColumn();
            const int medal = medalOf(level);
            // One colour for each medal number, 0 to 4, in the order of medalWords.
            const ImVec4 colours[] = {{0.99f, 0.99f, 0.99f, 1.0f},
                                      {0.85f, 0.52f, 0.25f, 1.0f},
                                      {0.8f, 0.85f, 0.92f, 1.0f},
                                      {1.0f, 0.78f, 0.15f, 1.0f},
                                      {0.45f, 1.0f, 0.6f, 1.0f}};
            ImGui::TextColored(colours[medal], "%s", medalText(context, level).c_str());
            ImGui::TableNextColumn();
            ImGui::TextUnformatted(bestText(level).c_str());
            ImGui::TableNextColumn();
            if (open) {
                ImGui::TextUnformatted(nextText(context, level).c_str());
            } else {
                ImGui::TextDisabled("locked");
            }
        };
        // A heading takes no item number, so the focus passes over it.
        const auto heading = [](const std::string& text) {
            ImGui::TableNextRow();
            ImGui::TableNextColumn();
            ImGui::TextDisabled("%s", text.c_str());
        };
        row(*levels.find(classicLevelName), "Classic: 40 seconds");
        heading("The course: a medal on a lesson opens the next");
        const std::vector<const KnownLevel*> lessons = levels.course();
        // The number in the label is the lesson's place in the whole course, so locked lessons
        // keep theirs, while the focus number skips them.
        for (std::size_t i = 0; i < lessons.size(); ++i)
            row(*lessons[i], std::to_string(i + 1) + ". " + lessons[i]->level.name);
        heading("Your levels");
        for (const KnownLevel* own : levels.playersOwn()) row(*own, own->level.name);
        ImGui::EndTable();
        if (levels.playersOwn().empty()) {
            // Written after EndTable, so the hint runs across the panel and not inside the first
            // column.
            menu::text("Level files you write go in " + gameDataFolder() + "/levels (docs/LEVELS.md)", true);
        }
        menu::endPanel();
    }

    void drawCard(ModeContext& context, const KnownLevel& level) {
        const MenuUi& menus = *context.menus;
        menu::beginPanel("academy card", screenRect(menus.width(), menus.height()), true);
        menu::title(level.level.name);
        for (const std::string& line : level.level.lesson) menu::text(line);
        const std::optional<LevelResult> author = context.games->author(level);
        // Classic gets no medal line and a course lesson gets one in each case. A player's own
        // level gets it only with an author's result, the same rule as in medalText and nextText.
        if (level.origin != KnownLevel::Origin::Classic && (level.origin == KnownLevel::Origin::Course || author)) {
            const std::string unit = level.level.timed() ? " s" : "";
            std::string medals = "Medals: bronze " + number(level.level.bronze) + unit + ", silver " +
                                 number(level.level.silver) + unit + ", gold " + number(level.level.gold) + unit;
            // The author's result is the fourth medal, shown once gold is won.
            const LevelProgress* kept = progressOf(level);
            if (author && kept && kept->medal >= 3) medals += ", author " + resultText(level.level, *author);
            menu::text(medals);
        }
        menu::text("Your best: " + bestText(level), true);
        // The change carries a pointer to the level, not a copy, and is handled after this frame's
        // menu has ended.
        if (menu::button("Start")) context.chosen = ModeChange(ModeEvent::StartLevel, &level);
        if (menu::button("Back")) closeCard(context);
        menu::endPanel();
    }

    // Keeps the level's address, so the level must outlive the card. Focus 0 is Start, the first
    // button drawCard draws.
    void openCard(ModeContext& context, const KnownLevel& level) {
        card_ = &level;
        menu::setFocus("academy card", 0);
        context.menus->wantFrames();
    }
    void closeCard(ModeContext& context) {
        // Remembered before card_ is cleared, so the focus returns to the row the card was opened
        // from.
        const KnownLevel* was = card_;
        card_ = nullptr;
        menu::setFocus("academy", focusOf(context, was));
        context.menus->wantFrames();
    }

    const KnownLevel* card_ = nullptr;  // the level whose card shows; none: the list
    std::vector<LevelProgress> progress_;
};

}  // namespace

std::unique_ptr<Mode> makeAcademyMode() {
    return std::make_unique<Academy>();
}
