// The menus' rows of the benchmark.
#include "menu_row.h"

#include "menu/menu_ui.h"
#include "timing.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <imgui.h>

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

// Milliseconds per frame: the menu's frame (ImGui's work and its draw, finished on the GPU).
std::vector<double> timeMenu(MenuUi& menus, int width, int height, int frames,
                             const std::function<void(const MenuUi&)>& draw) {
    std::vector<double> times;
    for (int frame = 0; frame < frames + 3; ++frame) {
        menus.showPicture(width, height);
        glFinish();
        const WallClock::time_point start = WallClock::now();
        menus.beginFrame(width, height, MenuNav{});
        menu::darken(0.45f);
        draw(menus);
        menus.endFrame();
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
    std::vector<double> picture;
    for (int frame = 0; frame < frames; ++frame) {
        const WallClock::time_point start = WallClock::now();
        menus.showPicture(width, height);
        glFinish();
        picture.push_back(millisecondsSince(start));
    }
    const std::vector<double> pause = timeMenu(menus, width, height, frames, pauseMenu);
    const std::vector<double> table = timeMenu(menus, width, height, frames, keptGames);
    std::printf("\nMenus over a still world (ms)    p50      p95   (%d frames at %d x %d)\n", frames, width, height);
    const auto row = [&](const char* name, const std::vector<double>& t) {
        std::printf("  %-26s %8.3f %8.3f   %.2f %% of the whole frame's median\n", name, median(t), percentile(t, 0.95),
                    100.0 * median(t) / frameMedianMs);
    };
    row("kept picture shown", picture);
    row("pause menu", pause);
    row("kept games, 10,000 rows", table);
}
