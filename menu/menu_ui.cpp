// The menus on Dear ImGui with its GLFW and OpenGL 3 back ends and the FreeType rasteriser.
#include "menu/menu_ui.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <imgui.h>
#include <imgui_freetype.h>
#include <imgui_internal.h>
#include <backends/imgui_impl_glfw.h>
#include <backends/imgui_impl_opengl3.h>

#include <cfloat>
#include <cmath>
#include <filesystem>
#include <map>
#include <iostream>
#include <utility>
#include <vector>

namespace {

// The HUD's colours: its white, its gold, and the dark of its shadows.
const ImVec4 white(0.99f, 0.99f, 0.99f, 1.0f);
const ImVec4 dimWhite(0.99f, 0.99f, 0.99f, 0.6f);
const ImVec4 gold(1.0f, 0.7f, 0.1f, 1.0f);
const ImVec4 panel(0.02f, 0.03f, 0.06f, 0.78f);

}  // namespace

// What the widgets keep between calls, held by the menus' object and found through ImGui's
// context, whose user data it is.
struct MenuWidgets {
    ImFont* titleFont = nullptr;
    float itemHeight = 40.0f;
    // The focus each panel had, by its items' order, so that a menu comes back where the player
    // left it; and the panel being drawn.
    std::map<std::string, int> focusedItem;
    std::string panelId;
    int panelItem = 0;
    bool panelAppearing = false;
    std::string focusMoved;  // the panel whose focus moves to its kept item at its next draw
    bool activate = false;   // the frame's navigation chooses the focused item
};

namespace {

MenuWidgets& widgets() {
    return *static_cast<MenuWidgets*>(ImGui::GetIO().UserData);
}

// Every item that takes the focus counts; the one the panel had gets it back when it appears.
void followFocus(int item) {
    MenuWidgets& w = widgets();
    auto found = w.focusedItem.find(w.panelId);
    const int kept = found == w.focusedItem.end() ? 0 : found->second;
    if (w.panelAppearing && item == kept) {
        // The window's first focus, which ImGui sets as the frame ends.
        ImGui::SetItemDefaultFocus();
        ImGui::GetCurrentContext()->NavDisableHighlight = false;
    } else if (item == kept && w.focusMoved == w.panelId) {
        ImGui::SetFocusID(ImGui::GetItemID(), ImGui::GetCurrentWindow());
        ImGui::GetCurrentContext()->NavDisableHighlight = false;
        ImGui::SetScrollHereY(0.5f);  // and in sight
        w.focusMoved.clear();
    }
    if (ImGui::IsItemFocused()) w.focusedItem[w.panelId] = item;
}

ImVec4 withAlpha(ImVec4 c, float a) {
    c.w = a;
    return c;
}

void styleLikeTheGame(ImGuiStyle& style) {
    style = ImGuiStyle();
    style.WindowRounding = 10.0f;
    style.FrameRounding = 8.0f;
    style.GrabRounding = 8.0f;
    style.WindowBorderSize = 0.0f;
    style.FrameBorderSize = 2.0f;
    style.WindowPadding = ImVec2(18.0f, 18.0f);
    style.FramePadding = ImVec2(14.0f, 6.0f);
    style.ItemSpacing = ImVec2(12.0f, 10.0f);
    style.ScrollbarSize = 18.0f;
    style.GrabMinSize = 18.0f;
    ImVec4* c = style.Colors;
    c[ImGuiCol_Text] = white;
    c[ImGuiCol_TextDisabled] = dimWhite;
    c[ImGuiCol_WindowBg] = panel;
    c[ImGuiCol_ChildBg] = ImVec4(0, 0, 0, 0);
    c[ImGuiCol_Border] = withAlpha(white, 0.25f);
    c[ImGuiCol_FrameBg] = ImVec4(1.0f, 1.0f, 1.0f, 0.08f);
    c[ImGuiCol_FrameBgHovered] = withAlpha(gold, 0.35f);
    c[ImGuiCol_FrameBgActive] = withAlpha(gold, 0.5f);
    c[ImGuiCol_Button] = ImVec4(1.0f, 1.0f, 1.0f, 0.08f);
    c[ImGuiCol_ButtonHovered] = withAlpha(gold, 0.45f);
    c[ImGuiCol_ButtonActive] = withAlpha(gold, 0.7f);
    c[ImGuiCol_SliderGrab] = gold;
    c[ImGuiCol_SliderGrabActive] = white;
    c[ImGuiCol_CheckMark] = gold;
    c[ImGuiCol_Header] = withAlpha(gold, 0.3f);
    c[ImGuiCol_HeaderHovered] = withAlpha(gold, 0.45f);
    c[ImGuiCol_HeaderActive] = withAlpha(gold, 0.6f);
    c[ImGuiCol_ScrollbarBg] = ImVec4(0, 0, 0, 0.2f);
    c[ImGuiCol_ScrollbarGrab] = withAlpha(white, 0.35f);
    c[ImGuiCol_ScrollbarGrabHovered] = withAlpha(gold, 0.7f);
    c[ImGuiCol_ScrollbarGrabActive] = gold;
    c[ImGuiCol_NavHighlight] = gold;
    c[ImGuiCol_TableHeaderBg] = ImVec4(1.0f, 1.0f, 1.0f, 0.1f);
    c[ImGuiCol_TableRowBgAlt] = ImVec4(1.0f, 1.0f, 1.0f, 0.04f);
    c[ImGuiCol_Separator] = withAlpha(white, 0.25f);
}

// One triangle over the whole window, each pixel the kept picture's own texel times kept.
GLuint darkenedPictureProgram() {
    const char* vertex = R"(#version 430 core
void main() {
    vec2 corner = vec2(float((gl_VertexID & 1) << 2), float((gl_VertexID & 2) << 1)) - 1.0;
    gl_Position = vec4(corner, 0.0, 1.0);
})";
    const char* fragment = R"(#version 430 core
layout(location = 0) uniform sampler2D picture;
layout(location = 1) uniform float kept;
out vec4 colour;
void main() {
    colour = vec4(texelFetch(picture, ivec2(gl_FragCoord.xy), 0).rgb * kept, 1.0);
})";
    const GLuint program = glCreateProgram();
    for (const auto& [type, source] : {std::pair{GL_VERTEX_SHADER, vertex}, std::pair{GL_FRAGMENT_SHADER, fragment}}) {
        const GLuint shader = glCreateShader(type);
        glShaderSource(shader, 1, &source, nullptr);
        glCompileShader(shader);
        glAttachShader(program, shader);
        glDeleteShader(shader);
    }
    glLinkProgram(program);
    return program;
}

// A navigation input held for the one frame after the key's press.
void press(ImGuiIO& io, ImGuiNavInput input, bool pressed) {
    if (pressed) io.NavInputs[input] = 1.0f;
}

}  // namespace

MenuUi::MenuUi(GLFWwindow* window, std::string fontPath)
    : window_(window), widgets_(std::make_unique<MenuWidgets>()), fontPath_(std::move(fontPath)) {
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.UserData = widgets_.get();
    // Nothing of the menus is written to the player's folders.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    io.ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard | ImGuiConfigFlags_NoMouseCursorChange;
    // The window's callbacks are the game's; they hand what a menu needs to the back end.
    ImGui_ImplGlfw_InitForOpenGL(window_, false);
    ImGui_ImplOpenGL3_Init("#version 430 core");
    // GLEW and the back end's own loader each fetched the entry points; the latter's probe
    // of the version leaves no GL error, but one left from before must not be blamed on it.
    while (glGetError() != GL_NO_ERROR) {
    }
}

MenuUi::~MenuUi() {
    if (pictureTexture_) {
        glDeleteTextures(1, &pictureTexture_);
        glDeleteFramebuffers(1, &pictureFramebuffer_);
    }
    if (darkenProgram_) glDeleteProgram(darkenProgram_);
    if (emptyVertexArray_) glDeleteVertexArrays(1, &emptyVertexArray_);
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplGlfw_Shutdown();
    ImGui::DestroyContext();
}

void MenuUi::key(int key, int scancode, int action, int mods) {
    ImGui_ImplGlfw_KeyCallback(window_, key, scancode, action, mods);
    wantFrames();
}

void MenuUi::mouseButton(int button, int action, int mods) {
    ImGui_ImplGlfw_MouseButtonCallback(window_, button, action, mods);
    wantFrames();
}

void MenuUi::scroll(double x, double y) {
    ImGui_ImplGlfw_ScrollCallback(window_, x, y);
    wantFrames();
}

void MenuUi::cursorEnter(bool entered) {
    ImGui_ImplGlfw_CursorEnterCallback(window_, entered ? GLFW_TRUE : GLFW_FALSE);
    wantFrames();
}

void MenuUi::character(unsigned codepoint) {
    ImGui_ImplGlfw_CharCallback(window_, codepoint);
    wantFrames();
}

bool MenuUi::typing() const {
    return ImGui::GetIO().WantTextInput;
}

void MenuUi::focus(bool focused) {
    ImGui_ImplGlfw_WindowFocusCallback(window_, focused ? GLFW_TRUE : GLFW_FALSE);
    wantFrames();
}

void MenuUi::wantFrames(int frames) {
    framesWanted_ = std::max(framesWanted_, frames);
}

void MenuUi::fitFont(float pixels) {
    if (pixels == fontPixels_) return;
    fontPixels_ = pixels;
    ImGuiIO& io = ImGui::GetIO();
    io.Fonts->Clear();
    io.Fonts->FontBuilderIO = ImGuiFreeType::GetBuilderForFreeType();
    std::error_code error;
    if (std::filesystem::is_regular_file(fontPath_, error)) {
        io.Fonts->AddFontFromFileTTF(fontPath_.c_str(), pixels);
        widgets_->titleFont = io.Fonts->AddFontFromFileTTF(fontPath_.c_str(), metrics_.titlePixels);
    } else {
        // The HUD already said its face is missing; the menus still read in ImGui's own.
        ImFontConfig config;
        config.SizePixels = pixels;
        io.Fonts->AddFontDefault(&config);
        config.SizePixels = metrics_.titlePixels;
        widgets_->titleFont = io.Fonts->AddFontDefault(&config);
    }
    io.Fonts->Build();
    ImGui_ImplOpenGL3_DestroyFontsTexture();
    ImGui_ImplOpenGL3_CreateFontsTexture();
}

void MenuUi::beginFrame(int width, int height, const MenuNav& nav) {
    width_ = static_cast<float>(width);
    height_ = static_cast<float>(height);
    nav_ = nav;
    widgets_->activate = nav.activate;
    metrics_ = menuMetrics(width_, height_);
    widgets_->itemHeight = metrics_.itemHeight;
    ImGuiStyle& style = ImGui::GetStyle();
    if (metrics_.fontPixels != fontPixels_) {
        styleLikeTheGame(style);
        style.ScaleAllSizes(metrics_.fontPixels / 40.0f);
    }
    fitFont(metrics_.fontPixels);

    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplGlfw_NewFrame();
    ImGuiIO& io = ImGui::GetIO();
    press(io, ImGuiNavInput_Activate, nav.activate);
    press(io, ImGuiNavInput_DpadUp, nav.up);
    press(io, ImGuiNavInput_DpadDown, nav.down);
    press(io, ImGuiNavInput_DpadLeft, nav.left);
    press(io, ImGuiNavInput_DpadRight, nav.right);
    if (nav.activate || nav.up || nav.down || nav.left || nav.right) {
        // Keys and pads move the focus: it shows, and the mouse's hover gives way to it.
        ImGuiContext& g = *ImGui::GetCurrentContext();
        g.NavDisableHighlight = false;
        g.NavDisableMouseHover = true;
    }
    ImGui::NewFrame();
    if (framesWanted_ > 0) --framesWanted_;
}

void MenuUi::endFrame() {
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

void MenuUi::keepPicture(int width, int height) {
    if (!pictureTexture_ || pictureWidth_ != width || pictureHeight_ != height) {
        if (!pictureTexture_) {
            glGenTextures(1, &pictureTexture_);
            glGenFramebuffers(1, &pictureFramebuffer_);
        }
        glBindTexture(GL_TEXTURE_2D, pictureTexture_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, pictureFramebuffer_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, pictureTexture_, 0);
        pictureWidth_ = width;
        pictureHeight_ = height;
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, pictureFramebuffer_);
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    pictureKept_ = true;
}

bool MenuUi::showPicture(int width, int height, float darkness) {
    if (!pictureKept_ || width != pictureWidth_ || height != pictureHeight_) return false;
    if (darkness <= 0.0f) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, pictureFramebuffer_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return true;
    }
    // Shown and darkened in one pass: a translucent black over the shown picture would blend
    // every pixel of the window a second time, which costs the driver more than the copy.
    if (!darkenProgram_) darkenProgram_ = darkenedPictureProgram();
    if (!emptyVertexArray_) glGenVertexArrays(1, &emptyVertexArray_);
    GLint program = 0, vertexArray = 0, activeTexture = 0, texture = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vertexArray);
    glGetIntegerv(GL_ACTIVE_TEXTURE, &activeTexture);
    glActiveTexture(GL_TEXTURE0);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
    const GLboolean blend = glIsEnabled(GL_BLEND), depth = glIsEnabled(GL_DEPTH_TEST), cull = glIsEnabled(GL_CULL_FACE),
                    scissor = glIsEnabled(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    glUseProgram(darkenProgram_);
    glUniform1f(1, 1.0f - darkness);
    glBindTexture(GL_TEXTURE_2D, pictureTexture_);
    glBindVertexArray(emptyVertexArray_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(static_cast<GLuint>(vertexArray));
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
    glActiveTexture(static_cast<GLenum>(activeTexture));
    glUseProgram(static_cast<GLuint>(program));
    if (blend) glEnable(GL_BLEND);
    if (depth) glEnable(GL_DEPTH_TEST);
    if (cull) glEnable(GL_CULL_FACE);
    if (scissor) glEnable(GL_SCISSOR_TEST);
    return true;
}

namespace menu {

void beginPanel(const char* id, const MenuRect& rect, bool scroll) {
    ImGui::SetNextWindowPos(ImVec2(rect.x, rect.y));
    ImGui::SetNextWindowSize(ImVec2(rect.width, rect.height));
    ImGuiWindowFlags flags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                             ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings;
    if (!scroll) flags |= ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse;
    ImGui::Begin(id, nullptr, flags);
    // The panel a menu opens takes the keys at once.
    MenuWidgets& w = widgets();
    w.panelAppearing = ImGui::IsWindowAppearing();
    if (w.panelAppearing) ImGui::SetWindowFocus();
    w.panelId = id;
    w.panelItem = 0;
}

void setFocus(const char* id, int item) {
    widgets().focusedItem[id] = item;
}

void moveFocus(const char* id, int item) {
    widgets().focusedItem[id] = item;
    widgets().focusMoved = id;
}

void followItem(int item) {
    followFocus(item);
}

void endPanel() {
    ImGui::End();
}

void title(const std::string& text) {
    ImFont* font = widgets().titleFont;
    if (font) ImGui::PushFont(font);
    const float width = ImGui::CalcTextSize(text.c_str()).x;
    ImGui::SetCursorPosX(std::max(ImGui::GetStyle().WindowPadding.x, (ImGui::GetWindowWidth() - width) / 2.0f));
    ImGui::TextColored(white, "%s", text.c_str());
    if (font) ImGui::PopFont();
}

void text(const std::string& text, bool dim) {
    ImGui::PushTextWrapPos(0.0f);
    ImGui::TextColored(dim ? dimWhite : white, "%s", text.c_str());
    ImGui::PopTextWrapPos();
}

void centredText(const std::string& text, bool dim) {
    const float width = ImGui::CalcTextSize(text.c_str()).x;
    ImGui::SetCursorPosX(std::max(ImGui::GetStyle().WindowPadding.x, (ImGui::GetWindowWidth() - width) / 2.0f));
    ImGui::TextColored(dim ? dimWhite : white, "%s", text.c_str());
}

bool button(const std::string& label) {
    const bool chosen = ImGui::Button(label.c_str(), ImVec2(-FLT_MIN, widgets().itemHeight));
    followFocus(widgets().panelItem++);
    return chosen;
}

bool toggle(const std::string& label, bool& on) {
    if (!button(label + ": " + (on ? "on" : "off"))) return false;
    on = !on;
    return true;
}

bool slider(const std::string& label, float& value, float low, float high, const char* format, bool& released) {
    ImGui::TextUnformatted(label.c_str());
    ImGui::SetNextItemWidth(-FLT_MIN);
    const bool changed = ImGui::SliderFloat(("##" + label).c_str(), &value, low, high, format,
                                            ImGuiSliderFlags_Logarithmic | ImGuiSliderFlags_AlwaysClamp);
    released = ImGui::IsItemDeactivatedAfterEdit();
    followFocus(widgets().panelItem++);
    return changed;
}

bool sliderInt(const std::string& label, int& value, int low, int high, bool& released) {
    ImGui::TextUnformatted(label.c_str());
    ImGui::SetNextItemWidth(-FLT_MIN);
    const bool changed =
        ImGui::SliderInt(("##" + label).c_str(), &value, low, high, "%d", ImGuiSliderFlags_AlwaysClamp);
    released = ImGui::IsItemDeactivatedAfterEdit();
    followFocus(widgets().panelItem++);
    return changed;
}

bool textField(const std::string& label, std::string& value, std::size_t maxBytes) {
    ImGui::TextUnformatted(label.c_str());
    ImGui::SetNextItemWidth(-FLT_MIN);
    std::vector<char> buffer(maxBytes + 1, '\0');
    value.copy(buffer.data(), std::min(value.size(), maxBytes));
    if (ImGui::InputText(("##" + label).c_str(), buffer.data(), buffer.size())) value = buffer.data();
    const bool finished = ImGui::IsItemDeactivatedAfterEdit();
    // Enter or Space on the field starts the typing, as a click does.
    if (widgets().activate && ImGui::IsItemFocused() && !ImGui::IsItemActive()) ImGui::SetKeyboardFocusHere(-1);
    followFocus(widgets().panelItem++);
    return finished;
}

}  // namespace menu
