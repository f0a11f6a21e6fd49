// X11 access for the end-to-end tests.
#include "tests/support/x11_window.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <thread>

namespace {

// The header holds the connection as void* and includes no Xlib header; this cast gives it its
// type back.
Display* dpy(void* d) {
    return static_cast<Display*>(d);
}

// The game's window can go away between finding it and asking for its title, when the game
// ends; Xlib's default handler would end the test for that, while the query just comes back empty.
int ignoreXError(Display* /*display*/, XErrorEvent* /*event*/) {
    // Xlib ignores this value; returning at all lets the failed call report through its own
    // result.
    return 0;
}

// False, with *pid untouched, when the property is absent, has another type or does not hold
// exactly one item.
bool windowPid(Display* display, Window window, pid_t* pid) {
    // True asks for an existing atom: if there is none, no client on this server has set the
    // property.
    Atom pidAtom = XInternAtom(display, "_NET_WM_PID", True);
    if (pidAtom == None) return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    bool found = false;
    // The length 1 asks for one 32-bit item. Xlib hands such items out as C longs, eight bytes
    // each on 64-bit Linux, hence the read through unsigned long below.
    if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &remaining,
                           &data) == Success &&
        data && count == 1) {
        *pid = static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data));
        found = true;
    }
    // Xlib may allocate the buffer even for zero items, so freeing it does not depend on found.
    if (data) XFree(data);
    return found;
}

// Depth first, the window itself before its children; 0 when nothing below matches. The search
// must recurse because a window manager may put the game's window inside a frame of its own, so it
// need not be a direct child of the root.
Window findPidWindow(Display* display, Window window, pid_t pid) {
    pid_t owner = 0;
    if (windowPid(display, window, &owner) && owner == pid) return window;
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    Window result = 0;
    if (XQueryTree(display, window, &root, &parent, &children, &count)) {
        for (unsigned int i = 0; i < count && !result; ++i) result = findPidWindow(display, children[i], pid);
        if (children) XFree(children);
    }
    return result;
}

}  // namespace

// Without a reachable display this stays null, which connected() reports; the other methods need a
// connection. The error handler is set for the whole process, not for this session.
X11Session::X11Session() : display_(XOpenDisplay(nullptr)) {
    XSetErrorHandler(ignoreXError);
}

X11Session::~X11Session() {
    // Closing the connection also makes the server destroy otherWindow_.
    if (display_) XCloseDisplay(dpy(display_));
}

// Searches the whole window tree every 50 ms, on the steady clock so that a change of the system
// time cannot stretch the wait. A timeout of zero returns 0 without a search.
unsigned long X11Session::waitForWindowOf(pid_t pid, double timeoutSeconds) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    while (std::chrono::steady_clock::now() < deadline) {
        Window found = findPidWindow(dpy(display_), DefaultRootWindow(dpy(display_)), pid);
        if (found) return found;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return 0;
}

std::string X11Session::title(unsigned long window) {
    Display* display = dpy(display_);
    Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
    Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    std::string name;
    // The length 4096 counts 32-bit units, so up to 16384 bytes of title are read. UTF-8 text
    // comes as 8-bit items, which makes count a number of bytes.
    if (XGetWindowProperty(display, window, netName, 0, 4096, False, utf8, &type, &format, &count, &remaining, &data) ==
            Success &&
        data) {
        name.assign(reinterpret_cast<char*>(data), count);
    }
    if (data) XFree(data);
    return name;
}

void X11Session::requestClose(unsigned long window) {
    Display* display = dpy(display_);
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server delivers the event to the client that created the
    // window, whatever events it selected.
    XSendEvent(display, window, False, NoEventMask, &event);
    // XSendEvent just queues the request; unflushed, it could sit in the buffer while the test
    // waits for the game to end.
    XFlush(display);
}

void X11Session::focusAnotherWindow() {
    Display* display = dpy(display_);
    // The window is created on the first call and reused by later ones.
    if (!otherWindow_) {
        otherWindow_ = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 16, 16, 0, 0, 0);
        XMapWindow(display, otherWindow_);
        // The wait below lasts at most 100 x 20 ms = 2 s; after that the focus is requested
        // anyway.
        XSync(display, False);
        // Focus goes only to a window that is viewable.
        for (int i = 0; i < 100; ++i) {
            XWindowAttributes attributes;
            if (XGetWindowAttributes(display, otherWindow_, &attributes) && attributes.map_state == IsViewable) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    XSetInputFocus(display, otherWindow_, RevertToParent, CurrentTime);
    XFlush(display);
}

X11Session::Geometry X11Session::geometry(unsigned long window) {
    Display* display = dpy(display_);
    Geometry g;
    XWindowAttributes attributes;
    // A window that is gone gives the all-zero geometry.
    if (!XGetWindowAttributes(display, window, &attributes)) return g;
    Window child = 0;
    // The attributes' own x and y are relative to the parent, which may be a window manager's
    // frame; translating the corner (0, 0) to the root gives the place on the screen.
    XTranslateCoordinates(display, window, attributes.root, 0, 0, &g.x, &g.y, &child);
    g.width = attributes.width;
    g.height = attributes.height;
    return g;
}

ScreenImage X11Session::capture(unsigned long window) {
    Display* display = dpy(display_);
    ScreenImage image;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes)) return image;
    // XGetImage needs the window viewable and wholly on the screen; otherwise it returns null and
    // the image stays empty.
    XImage* x = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                          static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (!x) return image;
    image.width = attributes.width;
    image.height = attributes.height;
    image.rgb.resize(static_cast<size_t>(image.width) * image.height * 3);
    unsigned char* out = image.rgb.data();
    // Rows are packed without gaps, as ScreenImage::at expects. The pixel 0x3366CC becomes the
    // bytes 0x33, 0x66, 0xCC.
    for (int y = 0; y < image.height; ++y) {
        for (int px = 0; px < image.width; ++px) {
            // The test servers run at depth 24: eight bits per channel, red highest.
            unsigned long pixel = XGetPixel(x, px, y);
            *out++ = static_cast<unsigned char>((pixel & x->red_mask) >> 16);
            *out++ = static_cast<unsigned char>((pixel & x->green_mask) >> 8);
            *out++ = static_cast<unsigned char>(pixel & x->blue_mask);
        }
    }
    // This frees the pixel data along with the image structure.
    XDestroyImage(x);
    return image;
}

// Keys separated by spaces are typed in turn, 50 ms apart. The && keeps them from being sent when
// focusing fails; the result is 0 when both commands succeed.
int xdotoolKey(unsigned long window, const std::string& keys) {
    std::string id = std::to_string(window);
    std::string command = "xdotool windowfocus --sync " + id + " && xdotool key --delay 50 " + keys;
    return std::system(command.c_str());
}

// A move of 300 in 10 steps becomes ten moves of 30 with a pause of 50 ms after each. The "--"
// keeps a negative distance from being read as an option.
int xdotoolMouseMove(unsigned long window, int dx, int dy, int steps) {
    std::string command = "xdotool windowfocus --sync " + std::to_string(window);
    for (int i = 0; i < steps; ++i) {
        command += " && xdotool mousemove_relative --sync -- " + std::to_string(dx / steps) + " " +
                   std::to_string(dy / steps) + " && sleep 0.05";
    }
    return std::system(command.c_str());
}

// The click lands 20 pixels right of and below the window's top left corner.
int xdotoolClick(unsigned long window) {
    const std::string w = std::to_string(window);
    const std::string command =
        "xdotool windowfocus --sync " + w + " mousemove --window " + w + " --sync 20 20 click 1";
    return std::system(command.c_str());
}

int xdotoolResize(unsigned long window, int width, int height) {
    const std::string command =
        "xdotool windowsize " + std::to_string(window) + " " + std::to_string(width) + " " + std::to_string(height);
    return std::system(command.c_str());
}

bool writePpm(const ScreenImage& image, const std::string& path) {
    std::ofstream out(path, std::ios::binary);
    // P6 stores three bytes per pixel, top row first, which is the layout of ScreenImage::rgb, so
    // the pixels go out unchanged.
    out << "P6\n" << image.width << ' ' << image.height << "\n255\n";
    out.write(reinterpret_cast<const char*>(image.rgb.data()), static_cast<std::streamsize>(image.rgb.size()));
    // The stream keeps an earlier failure, so a path that could not be opened shows here too.
    return static_cast<bool>(out);
}
