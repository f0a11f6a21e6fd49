// The kept games: the score store's table, best first (rank, score, date, how the game ended),
// scrolling through as many rows as the store holds while drawing only those in sight. A row
// is chosen to watch its game; one whose replay is gone or damaged says so instead.
#include "app/modes/context.h"
#include "app/modes/modes.h"
#include "app/played_games.h"
#include "app/world.h"
#include "files/kept_games.h"
#include "files/replay_files.h"
#include "game/rules_fingerprint.h"
#include "menu/menu_ui.h"

#include <imgui.h>

#include <cfloat>
#include <map>
#include <vector>

namespace {

class KeptGames : public MenuMode {
public:
    ModeId id() const override { return ModeId::KeptGames; }
    bool still() const override { return true; }

    void enter(ModeContext& context, const ModeChange& /*change*/) override {
        games_.clear();
        watchable_.clear();
        rules_ = rulesFingerprint(context.world->rules);
        notice_.clear();
        ScoreStore* store = context.games ? context.games->store() : nullptr;
        if (!store) {
            notice_ = "Scores are not kept this time";
        } else {
            games_ = store->top(-1);  // SQLite reads a negative limit as none
            if (store->readFailed()) notice_ = "The scores are in use by another game: try again";
            else if (games_.empty()) notice_ = "No games kept yet";
        }
        // The best game has the focus, or Back when there is none.
        menu::setFocus("kept games", games_.empty() ? 0 : 1);
        context.menus->wantFrames();
    }
    void uncover(ModeContext& context) override { context.menus->wantFrames(); }

    bool draw(ModeContext& context, float /*deltaTime*/) override {
        return drawMenuOverStillWorld(context, ModeOverlay{}, 0.7f, [&] { drawTable(context); });
    }

private:
    // Asked only of rows in sight, once each.
    const std::string& whyNot(const KeptGame& game) {
        auto found = watchable_.find(game.id);
        if (found != watchable_.end()) return found->second;
        return watchable_.emplace(game.id, whyNotWatchable(game, rules_)).first->second;
    }

    void watch(ModeContext& context, const KeptGame& game) {
        ReplayReading reading = readPlayableReplay(game.replayPath, rules_);
        if (!reading.replay) return;
        context.chosen = ModeChange(ModeEvent::Watch, std::make_shared<const Replay>(std::move(*reading.replay)));
    }

    // The panel itself scrolls, so that the rows are its items and the keys move through them
    // as through any menu; Back stays above them, in reach however long the table.
    // A new game against this one's ghost; the game played now is kept as left early.
    void race(ModeContext& context, const KeptGame& game) {
        ReplayReading reading = readPlayableReplay(game.replayPath, rules_);
        if (!reading.replay) return;
        context.games->endCurrent();
        context.chosen = ModeChange(ModeEvent::Race, std::make_shared<const Replay>(std::move(*reading.replay)));
    }

    void drawTable(ModeContext& context) {
        const MenuUi& menus = *context.menus;
        menu::beginPanel("kept games", screenRect(menus.width(), menus.height()), true);
        menu::title("Kept games");
        if (menu::button("Back")) context.chosen = ModeEvent::Back;
        if (!notice_.empty()) menu::text(notice_);
        if (!games_.empty()) drawRows(context);
        menu::endPanel();
    }

    void drawRows(ModeContext& context) {
        const ImGuiTableFlags flags = ImGuiTableFlags_RowBg | ImGuiTableFlags_SizingStretchProp;
        // A game can be raced as a ghost by a new game; not from a replay started on its own.
        const bool racing = context.games != nullptr;
        if (!ImGui::BeginTable("rows", racing ? 6 : 5, flags)) return;
        ImGui::TableSetupColumn("Rank", ImGuiTableColumnFlags_WidthStretch, 0.8f);
        ImGui::TableSetupColumn("Score", ImGuiTableColumnFlags_WidthStretch, 0.8f);
        ImGui::TableSetupColumn("Date", ImGuiTableColumnFlags_WidthStretch, 2.6f);
        ImGui::TableSetupColumn("Ended", ImGuiTableColumnFlags_WidthStretch, 1.4f);
        ImGui::TableSetupColumn("Replay", ImGuiTableColumnFlags_WidthStretch, 1.6f);
        if (racing) ImGui::TableSetupColumn("Race", ImGuiTableColumnFlags_WidthStretch, 1.0f);
        ImGui::TableHeadersRow();
        ImGuiListClipper clipper;
        clipper.Begin(static_cast<int>(games_.size()));
        while (clipper.Step()) {
            for (int row = clipper.DisplayStart; row < clipper.DisplayEnd; ++row) {
                const KeptGame& game = games_[static_cast<std::size_t>(row)];
                ImGui::TableNextRow();
                ImGui::TableNextColumn();
                ImGui::PushID(row);
                const std::string rank = std::to_string(row + 1);
                if (ImGui::Selectable(rank.c_str(), false,
                                      ImGuiSelectableFlags_SpanAllColumns | ImGuiSelectableFlags_AllowItemOverlap)) {
                    if (whyNot(game).empty()) watch(context, game);
                }
                menu::followItem(1 + row);  // Back is the first
                ImGui::PopID();
                ImGui::TableNextColumn();
                ImGui::TextUnformatted(std::to_string(game.score).c_str());
                ImGui::TableNextColumn();
                ImGui::TextUnformatted(game.endedAt.substr(0, 16).c_str());
                ImGui::TableNextColumn();
                ImGui::TextUnformatted(game.ranOut ? "time up" : "left early");
                ImGui::TableNextColumn();
                const std::string& why = whyNot(game);
                if (why.empty()) {
                    ImGui::TextUnformatted("watch");
                } else {
                    ImGui::TextDisabled("%s", why.c_str());
                }
                if (racing) {
                    ImGui::TableNextColumn();
                    ImGui::PushID(row);
                    if (why.empty() && ImGui::SmallButton("race")) race(context, game);
                    ImGui::PopID();
                }
            }
        }
        ImGui::EndTable();
    }

    std::vector<KeptGame> games_;
    std::map<std::int64_t, std::string> watchable_;
    std::uint64_t rules_ = 0;  // the fingerprint of the rules the rows are watched under
    std::string notice_;
};

}  // namespace

std::string whyNotWatchable(const KeptGame& game, std::uint64_t rulesFingerprint) {
    if (game.replayPath.empty()) return "no replay";
    const ReplayReading reading = readReplayFile(game.replayPath);
    if (!reading.replay) return reading.problem.rfind("cannot be read", 0) == 0 ? "replay gone" : "replay damaged";
    return rulesProblem(*reading.replay, rulesFingerprint).empty() ? "" : "other rules";
}

std::unique_ptr<Mode> makeKeptGamesMode() {
    return std::make_unique<KeptGames>();
}
