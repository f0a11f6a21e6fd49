// The frame's work the running modes share.
#include "app/modes/context.h"

#include "app/event_listeners.h"
#include "app/frame.h"
#include "app/pad_source.h"
#include "app/played_games.h"
#include "app/game_sound.h"
#include "game/simulation.h"
#include "app/trace.h"
#include "app/window_mode.h"
#include "app/world.h"
#include "input/flight_controls.h"
#include "game/game_state.h"
#include "render/runtime_settings.h"

#include <GLFW/glfw3.h>

#include <algorithm>
#include <iostream>

namespace {

// An item chosen in the frame just drawn: the mode changes once its menu is done.
void handleChosen(ModeContext& context) {
    if (!context.chosen) return;
    // Copied and cleared before it is handled, so one choice leads to one mode change, even if
    // handling it makes a new choice.
    const ModeChange change = *context.chosen;
    context.chosen.reset();
    context.handle(change);
}

void traceFrame(const World& world, const GameState& state, long frame, double t, double audioClock) {
    TraceFrame trace;
    trace.frame = frame;
    trace.time = t;
    trace.camera = world.camera->worldPosition();
    trace.front = world.camera->front();
    trace.speed = world.camera->velocity.z;
    trace.ball = world.ball->worldPosition();
    trace.held = state.ballHeld;
    trace.flying = state.ballInFlight;
    trace.score = state.score;
    trace.timeLeft = state.timeLeft;
    trace.particles = world.particles->particleCount;
    trace.audio = audioClock;
    std::cerr << traceLine(trace) << '\n';
}

}  // namespace

namespace {

bool timeRanOut(const GameEvents& events) {
    return std::any_of(events.begin(), events.end(), [](const GameEvent& e) { return e.kind == EventKind::GameOver; });
}

}  // namespace

// The keys are read before the steps are played, so this frame's steps fly with them. The sounds,
// goals and fireworks of those steps follow, then the end of the game, and the trace comes last.
void playGameFrame(ModeContext& context, const FrameTiming& timing) {
    PlayedGames& games = *context.games;
    readMovementKeys(context.window, games.controls());
    const PlayedFrame frame = games.playFrame(context.pad, timing.deltaTime);
    if (games.hasGhost()) context.sound->ghostGoals(frame.ghostGoals, games.session().time());
    hearSteps(context, games.session(), frame.events, frame.timeLeftBefore);
    // Handled after hearSteps, so the goals and sounds of the last steps are out before the mode
    // can change.
    if (timeRanOut(frame.events)) context.handle(ModeEvent::TimeUp);
    const GameState& state = games.state();
    // When time runs out with the ball in the air the game is not ended here yet, since that ball
    // may still score.
    if (state.gameOver && !state.ballInFlight) games.endCurrent();
    traceSteps(context, frame.events, timing.frameStart, state);
}

// The events in alsoHeard reach only the sound: they print no goal and launch no firework. With
// none of them the event list goes to the sound without being copied.
void hearSteps(ModeContext& context, const GameSession& game, const GameEvents& events, double timeLeftBefore,
               const GameEvents& alsoHeard) {
    World& world = *context.world;
    printGoals(events, std::cout);
    launchFireworks(events, *world.particles);
    showGame(game, world);
    if (alsoHeard.empty()) {
        context.sound->frame(world, game.state(), events, game.time(), timeLeftBefore);
    } else {
        GameEvents heard = events;
        heard.insert(heard.end(), alsoHeard.begin(), alsoHeard.end());
        context.sound->frame(world, game.state(), heard, game.time(), timeLeftBefore);
    }
}

// Tracing is optional, but the camera matrices are set on each call, so the call is needed with
// tracing off as well.
void traceSteps(ModeContext& context, const GameEvents& events, double frameStart, const GameState& shown) {
    World& world = *context.world;
    // What is drawn is the state after the frame's last step.
    setCameraMatrices(*world.renderer);
    if (traceEnabled()) {
        for (const GameEvent& e : events) std::cerr << traceEventLine(e) << '\n';
        traceFrame(world, shown, ++context.tracedFrames, frameStart, context.sound->clock());
    }
}

void ModeContext::handle(const ModeChange& change) {
    // A change of mode is seen by comparing the current mode's address before and after. An event
    // that leaves the same mode current adds no empty navigation frame, asks for no menu frames
    // and writes no trace line.
    const Mode* before = &modes.current();
    modes.handle(*this, change);
    if (&modes.current() == before) return;
    // A menu appears in a frame of its own before the keys already pressed move in it.
    nav.emplace_front();
    if (menus) menus->wantFrames();
    if (traceEnabled()) std::cerr << "trace mode " << modeName(modes.current().id()) << std::endl;
}

// Reading the flag clears it, so several requests made between two calls lead to one redraw of the
// world.
bool ModeContext::takeRedrawRequest() {
    const bool requested = redrawRequested;
    redrawRequested = false;
    return requested;
}

void ModeContext::switchFullscreen() {
    hadFocus = false;
    ::switchFullscreen(window, windowed);
}

// Hands out one queued entry for each menu frame, or no movement when the queue is empty.
MenuNav ModeContext::takeNav() {
    if (nav.empty()) return MenuNav{};
    const MenuNav taken = nav.front();
    nav.pop_front();
    // A menu over a still world is drawn only when frames are wanted, so the rest of the queue has
    // to ask for them. With one entry left after this one, two frames are asked for: one for that
    // entry and one after it.
    if (menus && !nav.empty()) menus->wantFrames(static_cast<int>(nav.size()) + 1);
    return taken;
}

void updatePad(ModeContext& context) {
    if (!context.pad) return;
    context.pad->poll();
    const long step = context.games ? context.games->steps() : 0;
    const std::optional<PadState> now = context.pad->read(step);
    const PadChange change = padChange(context.padBefore.has_value(), now.has_value(), context.pad->name());
    if (!change.message.empty()) {
        context.world->switches.say(change.message);
        context.requestRedraw();
        if (traceEnabled()) std::cerr << "trace pad " << (now ? "connected" : "disconnected") << std::endl;
    }
    const std::optional<PadState> before = context.padBefore;
    // Stored before the events below are handled, so the next call compares with this reading
    // whatever the modes do; the older reading lives on in before.
    context.padBefore = now;
    if (change.pulledOut) context.handle(ModeEvent::PadLost);
    // Both readings are needed to tell a new press from a held button. The first frame of a newly
    // connected pad therefore reaches no mode, and a button already down then is not taken for a
    // press.
    if (now && before) context.modes.current().pad(context, *now, *before);
}

namespace {

void padNavigation(ModeContext& context, const PadState& now, const PadState& before) {
    const PadMenu moves = padMenu(now, before);
    // Queues the move and then an empty entry that stands for the release. Two quick presses of
    // down become down, none, down, none, so they stay two moves and do not merge into one long
    // hold.
    const auto step = [&](bool MenuNav::*field) {
        MenuNav nav;
        nav.*field = true;
        context.nav.push_back(nav);
        context.nav.emplace_back();
        if (context.menus) context.menus->wantFrames();
    };
    if (moves.up) step(&MenuNav::up);
    if (moves.down) step(&MenuNav::down);
    if (moves.left) step(&MenuNav::left);
    if (moves.right) step(&MenuNav::right);
    if (moves.choose) step(&MenuNav::activate);
    // Back and pause skip the queue and go to the modes at once, while the moves above wait for a
    // menu frame to take them.
    if (moves.back) context.handle(ModeEvent::Back);
    if (moves.pause) context.handle(ModeEvent::Pause);
}

bool navigationKey(int key, int action, int mods, std::deque<MenuNav>& nav) {
    MenuNav step;
    switch (key) {
        case GLFW_KEY_UP: step.up = true; break;
        case GLFW_KEY_DOWN: step.down = true; break;
        // Tab moves down like the arrow key, and with Shift it moves up.
        case GLFW_KEY_TAB: (mods & GLFW_MOD_SHIFT ? step.up : step.down) = true; break;
        case GLFW_KEY_LEFT: step.left = true; break;
        case GLFW_KEY_RIGHT: step.right = true; break;
        case GLFW_KEY_ENTER:
        case GLFW_KEY_KP_ENTER:
        case GLFW_KEY_SPACE: step.activate = true; break;
        default: return false;
    }
    // Releases of these keys are theirs too, and belong to no one else.
    if (action == GLFW_PRESS || action == GLFW_REPEAT) {
        nav.push_back(step);
        nav.emplace_back();
    }
    return true;
}

}  // namespace

// True tells the caller that the key was used for navigation. Any other key is passed to the menus
// and still answered with false, so the caller may act on it as well.
bool MenuMode::key(ModeContext& context, int key, int scancode, int action, int mods) {
    if (navigationKey(key, action, mods, context.nav)) {
        context.menus->wantFrames();
        return true;
    }
    context.menus->key(key, scancode, action, mods);
    return false;
}

// The position is not passed on; the call only makes sure the menu is drawn again after the
// pointer moved.
void MenuMode::point(ModeContext& context, double /*x*/, double /*y*/) {
    context.menus->wantFrames();
}

void MenuMode::click(ModeContext& context, int button, int action) {
    context.menus->mouseButton(button, action, 0);
}

void MenuMode::scroll(ModeContext& context, double x, double y) {
    context.menus->scroll(x, y);
}

void MenuMode::pad(ModeContext& context, const PadState& now, const PadState& before) {
    padNavigation(context, now, before);
}

void drawWorld(ModeContext& context, float deltaTime, const ModeOverlay& overlay) {
    World& world = *context.world;
    if (followFramebuffer(context.window, world)) {
        setCameraMatrices(*world.renderer);
        // A menu over a still world takes this request in its next frame and draws the world anew.
        context.requestRedraw();
    }
    sceneRoot->animate();
    sceneRoot->collect(*world.renderer, glm::mat4(1.0f));
    // A screen over a game shows that game's lines under it.
    ModeOverlay shown = overlay;
    // A game named by the caller wins; the modes are asked only when the overlay names none.
    if (!shown.game) shown.game = context.modes.shownGame(context);
    renderFrame(world, deltaTime, {}, shown);
    // The picture kept for still menus no longer matches the world just drawn. A caller that wants
    // to keep one must do so after this call, as drawMenuOverStillWorld does.
    if (context.menus) context.menus->forgetPicture();
}

void framebufferSize(ModeContext& context, int& width, int& height) {
    glfwGetFramebufferSize(context.window, &width, &height);
}

bool pointerOn(ModeContext& context, const std::function<MenuRect(float width, float height)>& panel) {
    int width = 0, height = 0, windowWidth = 0, windowHeight = 0;
    framebufferSize(context, width, height);
    glfwGetWindowSize(context.window, &windowWidth, &windowHeight);
    // A minimised window can have a size of 0, which would divide by zero below; the pointer then
    // counts as outside the panel.
    if (width <= 0 || height <= 0 || windowWidth <= 0 || windowHeight <= 0) return false;
    double x = 0.0, y = 0.0;
    glfwGetCursorPos(context.window, &x, &y);
    // The cursor is in the window's units, the layout in the framebuffer's pixels.
    const float px = static_cast<float>(x) * static_cast<float>(width) / static_cast<float>(windowWidth);
    // With a window 480 high and a framebuffer 960 high, a cursor at y = 100 gives 100 * 960 / 480
    // = 200.
    const float py = static_cast<float>(y) * static_cast<float>(height) / static_cast<float>(windowHeight);
    return panel(static_cast<float>(width), static_cast<float>(height)).contains(px, py);
}

bool drawMenuOverStillWorld(ModeContext& context, const ModeOverlay& overlay, float darkness,
                            const std::function<void()>& drawMenu) {
    MenuUi& menus = *context.menus;
    const bool worldChanged = context.takeRedrawRequest();
    // With no change in the world and no frame wanted by the menu, nothing is drawn, and false
    // tells the caller so.
    if (!worldChanged && !menus.wantsFrames()) return false;
    int width = 0, height = 0;
    framebufferSize(context, width, height);
    if (width <= 0 || height <= 0) return false;  // minimised: nothing to draw into
    // A changed world makes the kept picture stale, so showPicture is not even tried then.
    // Otherwise it is tried first, and the world is drawn only when it fails.
    if (worldChanged || !menus.showPicture(width, height, darkness)) {
        setCameraMatrices(*context.world->renderer);
        drawWorld(context, 0.0f, overlay);
        menus.keepPicture(width, height);
        // Shows the picture just kept, so this frame gets the same darkness as the later ones that
        // reuse it.
        menus.showPicture(width, height, darkness);
    }
    menus.beginFrame(width, height, context.takeNav());
    drawMenu();
    menus.endFrame();
    // Waits for endFrame because a choice can change the current mode, and drawMenu belongs to the
    // mode that is being drawn.
    handleChosen(context);
    return true;
}

// Draws the menu alone, so the world must already be in the framebuffer when this is called.
void drawMenuOverWorld(ModeContext& context, const std::function<void()>& drawMenu) {
    int width = 0, height = 0;
    framebufferSize(context, width, height);
    // Returns before takeNav, so queued moves are kept while there is nothing to draw into.
    if (width <= 0 || height <= 0) return;
    context.menus->beginFrame(width, height, context.takeNav());
    drawMenu();
    context.menus->endFrame();
    handleChosen(context);
}
