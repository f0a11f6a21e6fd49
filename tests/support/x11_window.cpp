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

Display* dpy(void* d) {
    return static_cast<Display*>(d);
}

bool windowPid(Display* display, Window window, pid_t* pid) {
    Atom pidAtom = XInternAtom(display, "_NET_WM_PID", True);
    if (pidAtom == None) return false;
    Atom type;
    int format;
    unsigned long count, remaining;
    unsigned char* data = nullptr;
    bool found = false;
    if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count,
                           &remaining, &data) == Success &&
        data && count == 1) {
        *pid = static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data));
        found = true;
    }
    if (data) XFree(data);
    return found;
}

Window findPidWindow(Display* display, Window window, pid_t pid) {
    pid_t owner;
    if (windowPid(display, window, &owner) && owner == pid) return window;
    Window root, parent;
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

X11Session::X11Session() : display_(XOpenDisplay(nullptr)) {}

X11Session::~X11Session() {
    if (display_) XCloseDisplay(dpy(display_));
}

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
    Atom type;
    int format;
    unsigned long count, remaining;
    unsigned char* data = nullptr;
    std::string name;
    if (XGetWindowProperty(display, window, netName, 0, 4096, False, utf8, &type, &format, &count, &remaining,
                           &data) == Success &&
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
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
}

int xdotoolKey(unsigned long window, const std::string& keys) {
    std::string id = std::to_string(window);
    std::string command = "xdotool windowfocus --sync " + id + " && xdotool key --delay 50 " + keys;
    return std::system(command.c_str());
}

int xdotoolMouseMove(unsigned long window, int dx, int dy, int steps) {
    std::string command = "xdotool windowfocus --sync " + std::to_string(window);
    for (int i = 0; i < steps; ++i) {
        command += " && xdotool mousemove_relative --sync -- " + std::to_string(dx / steps) + " " +
                   std::to_string(dy / steps) + " && sleep 0.05";
    }
    return std::system(command.c_str());
}

Screenshot captureWindow(unsigned long window, const std::string& savePng) {
    Screenshot shot;
    char pattern[] = "/tmp/vortball-shot-XXXXXX";
    int fd = mkstemp(pattern);
    if (fd < 0) return shot;
    close(fd);
    std::string path = pattern;
    std::string command = "import -window " + std::to_string(window) + " -depth 8 ppm:" + path;
    if (!savePng.empty()) command += " && convert ppm:" + path + " " + savePng;
    if (std::system(command.c_str()) == 0) {
        std::ifstream in(path, std::ios::binary);
        std::string magic;
        int maxValue = 0;
        in >> magic >> shot.width >> shot.height >> maxValue;
        in.get();
        if (magic == "P6" && maxValue == 255 && shot.width > 0 && shot.height > 0) {
            shot.rgb.resize(static_cast<size_t>(shot.width) * shot.height * 3);
            in.read(reinterpret_cast<char*>(shot.rgb.data()), static_cast<std::streamsize>(shot.rgb.size()));
            if (!in) shot = Screenshot();
        } else {
            shot = Screenshot();
        }
    }
    std::remove(path.c_str());
    return shot;
}
