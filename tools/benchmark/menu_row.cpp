// The menus' rows of the benchmark.
#include "menu_row.h"

#include "menu/menu_ui.h"
#include "timing.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <imgui.h>

#include <cfloat>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

void pauseMenu(const MenuUi& menus) {
    menu::beginPanel("pause", pauseMenuRect(menus.width(), menus.height(), 6));
    menu::title("PAUSED");
    menu::centredText("P or a click plays on", true);
    for (const char* label : {"Resume", "Restart this game", "Kept games", "Settings", "Help", "Quit"}) {
        menu::button(label);
    }
    menu::endPanel();
}

// The kept games' screen as the game draws it: only the rows in sight of 10,000.
void keptGames(const MenuUi& menus) {
    menu::beginPanel("kept games", screenRect(menus.width(), menus.height()), true);
    menu::title("Kept games");
    menu::button("Back");
    if (ImGui::BeginTable("rows", 5, ImGuiTableFlags_RowBg | ImGuiTableFlags_SizingStretchProp)) {
        ImGui::TableHeadersRow();
        ImGuiListClipper clipper;
        clipper.Begin(10000);
        while (clipper.Step()) {
            for (int row = clipper.DisplayStart; row < clipper.DisplayEnd; ++row) {
                ImGui::TableNextRow();
                ImGui::TableNextColumn();
                ImGui::PushID(row);
                ImGui::Selectable(std::to_string(row + 1).c_str(), false, ImGuiSelectableFlags_SpanAllColumns);
                ImGui::PopID();
                for (const char* cell : {"12", "2026-12-17 09:15", "time up", "watch"}) {
                    ImGui::TableNextColumn();
                    ImGui::TextUnformatted(cell);
                }
            }
        }
        ImGui::EndTable();
    }
    menu::endPanel();
}

// The game-over menu as the game draws it, beside the result, over every frame of the world.
void gameOverMenu(const MenuUi& menus) {
    menu::beginPanel("game over", gameOverMenuRect(menus.width(), menus.height(), 5));
    for (const char* label : {"Play again", "Watch this game", "Kept games", "Settings", "Quit"}) menu::button(label);
    menu::endPanel();
}

// A replay's controls over every frame of the replay: its line, the time bar and the buttons.
void replayControls(const MenuUi& menus) {
    menu::beginPanel("replay", replayBarRect(menus.width(), menus.height()));
    menu::text("REPLAY   0:20 / 0:40   1x");
    float fraction = 0.5f;
    ImGui::SetNextItemWidth(-FLT_MIN);
    ImGui::SliderFloat("##time", &fraction, 0.0f, 1.0f, "");
    for (const char* label : {"|<", "-5 s", "hold", "+5 s", "slower", "faster"}) {
        ImGui::Button(label);
        ImGui::SameLine();
    }
    ImGui::Button("back");
    menu::endPanel();
}

// Milliseconds per frame: the world's picture shown (darkened when darkness is above 0), then
// the menu's frame (ImGui's work and its draw), finished on the GPU; the picture alone when no
// menu is given.
std::vector<double> timeMenu(MenuUi& menus, int width, int height, int frames, float darkness,
                             const std::function<void(const MenuUi&)>& draw) {
    std::vector<double> times;
    for (int frame = 0; frame < frames + 3; ++frame) {
        glFinish();
        const WallClock::time_point start = WallClock::now();
        menus.showPicture(width, height, darkness);
        if (draw) {
            menus.beginFrame(width, height, MenuNav{});
            draw(menus);
            menus.endFrame();
        }
        glFinish();
        if (frame >= 3) times.push_back(millisecondsSince(start));  // the first frames build the font
    }
    return times;
}

}  // namespace

void runMenuRows(GLFWwindow* window, int frames, double frameMedianMs) {
    int width = 0, height = 0;
    glfwGetFramebufferSize(window, &width, &height);
    MenuUi menus(window, "_Fonts/MagicSchoolOne.ttf");
    menus.keepPicture(width, height);
    const std::vector<double> picture = timeMenu(menus, width, height, frames, 0.0f, nullptr);
    const std::vector<double> darkened = timeMenu(menus, width, height, frames, 0.45f, nullptr);
    // Over every frame of a moving world: the game-over menu and a replay's controls (the
    // picture's copy stands for the frame they are drawn over, and is taken off).
    const std::vector<double> gameOver = timeMenu(menus, width, height, frames, 0.0f, gameOverMenu);
    const std::vector<double> replay = timeMenu(menus, width, height, frames, 0.0f, replayControls);
    // Over the still world's picture, darkened, in the frames where the menu changes.
    const std::vector<double> pause = timeMenu(menus, width, height, frames, 0.45f, pauseMenu);
    const std::vector<double> table = timeMenu(menus, width, height, frames, 0.45f, keptGames);
    std::printf("\nMenus (ms)                          p50      p95   (%d frames at %d x %d)\n", frames, width, height);
    const auto row = [&](const char* name, double p50, double p95) {
        std::printf("  %-32s %8.3f %8.3f   %.2f %% of the whole frame's median\n", name, p50, p95,
                    100.0 * p50 / frameMedianMs);
    };
    const auto beyond = [&](const char* name, const std::vector<double>& t, const std::vector<double>& under) {
        row(name, median(t) - median(under), percentile(t, 0.95) - median(under));
    };
    std::printf("  every frame, over the moving world:\n");
    beyond("game-over menu", gameOver, picture);
    beyond("replay's controls", replay, picture);
    std::printf("  a still world's frame, drawn only when its menu changes:\n");
    row("kept picture, darkened", median(darkened), percentile(darkened, 0.95));
    row("+ pause menu", median(pause), percentile(pause, 0.95));
    row("+ kept games, 10,000 rows", median(table), percentile(table, 0.95));
}
