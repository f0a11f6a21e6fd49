// The kept games: the score store's table, best first (rank, score, date, how the game ended),
// scrolling through as many rows as the store holds while drawing only those in sight. A row
// is chosen to watch its game; one whose replay is gone or damaged says so instead. A second
// tab shows the world's board a page at a time, the player's own row marked (and shown however
// far down); its rows are watched or raced once their replay is fetched and checked here.
#include "app/modes/context.h"
#include "app/modes/modes.h"
#include "app/played_games.h"
#include "app/trace.h"
#include "app/world.h"
#include "files/kept_games.h"
#include "files/replay_files.h"
#include "game/rules_fingerprint.h"
#include "menu/menu_ui.h"
#include "online/world_link.h"

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <iostream>
#include <map>
#include <vector>

namespace {

// What the player asked of a world row whose replay is on its way.
enum class Wanted { None, Watch, Race };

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
            // The level played now's games.
            const Level& level = context.world->level->level;
            games_ = store->top(-1, {level.name, level.timed()});  // SQLite reads a negative limit as none
            if (store->readFailed()) notice_ = "The scores are in use by another game: try again";
            else if (games_.empty()) notice_ = "No games kept yet";
        }
        // The best game has the focus, or Back when there is none.
        menu::setFocus("kept games", games_.empty() ? 0 : 1);
        wanted_ = Wanted::None;
        worldAsked_ = false;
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
        // Left and Right go from one tab to the other, as the mouse does on their names.
        const MenuNav& nav = menus.nav();
        const bool switchTab = nav.left || nav.right;
        const bool showWorld = switchTab ? !world_ : world_;
        menu::beginPanel("kept games", screenRect(menus.width(), menus.height()), true);
        const std::string& level = context.world->level->level.name;
        menu::title(level == classicLevelName ? "Kept games" : "Kept games: " + level);
        if (menu::button("Back")) context.chosen = ModeEvent::Back;
        if (ImGui::BeginTabBar("tabs")) {
            const auto chosen = [&](bool world) {
                return switchTab && showWorld == world ? ImGuiTabItemFlags_SetSelected : 0;
            };
            if (ImGui::BeginTabItem("On this machine", nullptr, chosen(false))) {
                if (!switchTab) world_ = false;
                if (!notice_.empty()) menu::text(notice_);
                if (!games_.empty()) drawRows(context);
                ImGui::EndTabItem();
            }
            if (ImGui::BeginTabItem("World", nullptr, chosen(true))) {
                if (!switchTab) world_ = true;
                drawWorld(context);
                ImGui::EndTabItem();
            }
            if (switchTab) world_ = showWorld;
            ImGui::EndTabBar();
        }
        menu::endPanel();
    }

    // The world's board: the page in sight, the player's own row above it when it is elsewhere,
    // and the pages around.
    void drawWorld(ModeContext& context) {
        WorldLink* link = context.games ? context.games->world() : nullptr;
        if (!link) {
            menu::text(context.games ? "Play online to see the world's board: Settings, Online"
                                     : "The world's board shows while playing, not while watching a replay");
            return;
        }
        if (!worldAsked_) {
            worldAsked_ = true;
            link->askAroundMine();
        }
        takeFetched(context, *link);
        const WorldBoardView board = link->board();
        // A page that arrives takes the focus to the race of the player's own row, in sight, or of
        // its first row: the world's best, on the top page.
        if (board.page != shownPage_) {
            shownPage_ = board.page;
            if (!board.rows.empty()) menu::moveFocus("kept games", raceItem(board));
            if (traceEnabled()) {
                std::cerr << "trace world rows=" << board.rows.size() << " after=" << board.after
                          << " mine=" << (board.mine ? board.mine->rank : 0) << " marked="
                          << std::count_if(board.rows.begin(), board.rows.end(),
                                           [](const WorldRow& row) { return row.mine; })
                          << std::endl;
            }
        }
        const std::string status = link->status();
        if (!status.empty() && link->trouble() != WorldTrouble::None) menu::text(status, true);
        if (!board.problem.empty()) menu::text(board.problem, true);
        if (!fetchProblem_.empty()) menu::text(fetchProblem_, true);
        if (board.mine) {
            menu::text("You: rank " + std::to_string(board.mine->rank) + " of " + std::to_string(board.of) + ", " +
                       std::to_string(board.mine->score) + " goals");
        }
        if (board.loading) menu::text("Loading\u2026", true);
        drawPageButtons(*link, board);
        if (board.rows.empty()) {
            if (!board.loading && board.problem.empty()) menu::text("No games on the board yet", true);
            return;
        }
        drawWorldRows(*link, board);
    }

    // The focus item of a row's race: Back, then each row's watch and race.
    static int raceItem(const WorldBoardView& board) {
        for (std::size_t row = 0; row < board.rows.size(); ++row) {
            if (board.rows[row].mine) return 2 + 2 * static_cast<int>(row);
        }
        return 2;
    }

    void drawPageButtons(WorldLink& link, const WorldBoardView& board) {
        if (ImGui::SmallButton("Top")) link.askBoard(0);
        ImGui::SameLine();
        if (ImGui::SmallButton("Previous") && board.after > 0) {
            link.askBoard(std::max<std::int64_t>(0, board.after - worldPageRows));
        }
        ImGui::SameLine();
        if (ImGui::SmallButton("Next") && static_cast<int>(board.rows.size()) == worldPageRows) {
            link.askBoard(board.after + worldPageRows);
        }
        ImGui::SameLine();
        if (ImGui::SmallButton("Around me")) link.askAroundMine();
    }

    void drawWorldRows(WorldLink& link, const WorldBoardView& board) {
        const ImGuiTableFlags flags = ImGuiTableFlags_RowBg | ImGuiTableFlags_SizingStretchProp;
        if (!ImGui::BeginTable("world", 6, flags)) return;
        ImGui::TableSetupColumn("Rank", ImGuiTableColumnFlags_WidthStretch, 0.8f);
        ImGui::TableSetupColumn("Name", ImGuiTableColumnFlags_WidthStretch, 2.2f);
        ImGui::TableSetupColumn("Score", ImGuiTableColumnFlags_WidthStretch, 0.8f);
        ImGui::TableSetupColumn("Date", ImGuiTableColumnFlags_WidthStretch, 2.4f);
        ImGui::TableSetupColumn("Watch", ImGuiTableColumnFlags_WidthStretch, 1.0f);
        ImGui::TableSetupColumn("Race", ImGuiTableColumnFlags_WidthStretch, 1.0f);
        ImGui::TableHeadersRow();
        int item = 1;  // Back is the first
        for (const WorldRow& row : board.rows) {
            ImGui::TableNextRow();
            ImGui::PushID(static_cast<int>(row.rank));
            const ImVec4 colour = row.mine ? ImVec4(1.0f, 0.7f, 0.1f, 1.0f) : ImVec4(0.99f, 0.99f, 0.99f, 1.0f);
            ImGui::TableNextColumn();
            ImGui::TextColored(colour, "%lld", static_cast<long long>(row.rank));
            ImGui::TableNextColumn();
            ImGui::TextColored(colour, "%s%s", row.name.c_str(), row.mine ? "  (you)" : "");
            ImGui::TableNextColumn();
            ImGui::TextColored(colour, "%d", row.score);
            ImGui::TableNextColumn();
            ImGui::TextColored(colour, "%s", row.date.c_str());
            // On its way until takeFetched has it: what this screen asked for, not a copy of the link's.
            const bool loading = wanted_ != Wanted::None && row.replay == wantedSha_;
            ImGui::TableNextColumn();
            if (ImGui::SmallButton(loading && wanted_ == Wanted::Watch ? "..." : "watch"))
                want(link, row, Wanted::Watch);
            menu::followItem(item++);
            ImGui::TableNextColumn();
            if (ImGui::SmallButton(loading && wanted_ == Wanted::Race ? "..." : "race")) want(link, row, Wanted::Race);
            menu::followItem(item++);
            ImGui::PopID();
        }
        ImGui::EndTable();
    }

    // A row's replay is fetched and checked in the background; once it is ready, it is watched
    // or raced as the player asked.
    void want(WorldLink& link, const WorldRow& row, Wanted wanted) {
        wanted_ = wanted;
        wantedSha_ = row.replay;
        fetchProblem_.clear();
        link.fetchReplay(row);
    }

    void takeFetched(ModeContext& context, const WorldLink& link) {
        if (wanted_ == Wanted::None) return;
        const WorldReplay fetched = link.replay();
        if (fetched.sha != wantedSha_ || fetched.state == WorldReplay::State::Loading) return;
        const Wanted wanted = wanted_;
        wanted_ = Wanted::None;
        if (fetched.state != WorldReplay::State::Ready) {
            fetchProblem_ = fetched.problem;
            return;
        }
        ReplayReading reading = decodeReplay(fetched.replay);
        if (!reading.replay) {
            fetchProblem_ = "World: the replay was refused: " + reading.problem;
            return;
        }
        auto replay = std::make_shared<const Replay>(std::move(*reading.replay));
        if (wanted == Wanted::Race) {
            context.games->endCurrent();
            context.chosen = ModeChange(ModeEvent::Race, std::move(replay));
        } else {
            context.chosen = ModeChange(ModeEvent::Watch, std::move(replay));
        }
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
    bool world_ = false;           // the World tab shows
    bool worldAsked_ = false;      // its first page was asked for since the screen opened
    std::uint64_t shownPage_ = 0;  // the page in sight, by the link's count
    Wanted wanted_ = Wanted::None;
    std::string wantedSha_;     // the row whose replay is on its way
    std::string fetchProblem_;  // why the last one could not be watched
    std::uint64_t rules_ = 0;   // the fingerprint of the rules the rows are watched under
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
