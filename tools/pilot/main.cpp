// vortball_pilot: plays the running game (started with VORTBALL_TRACE=1, its standard error
// in a file) until it scores a goal. Used by the demo.
#include "pilot.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

// The exit status tells a calling script how the run ended: 0 when a goal was scored, 1 when the
// flight stopped without one, 2 for bad arguments or no X display.
int main(int argc, char** argv) {
    unsigned long window = 0;
    std::string tracePath;
    PilotOptions options;
    // Arguments are taken in name and value pairs; the i + 1 bound keeps argv[i + 1] valid.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        const std::string value = argv[i + 1];
        // Base 0 accepts both 0x-prefixed hexadecimal and decimal ids; text that is not a number
        // gives 0, which the check below rejects.
        if (name == "--window") window = std::strtoul(value.c_str(), nullptr, 0);
        else if (name == "--trace") tracePath = value;
        else if (name == "--held-screenshot") options.heldScreenshot = value;
        else if (name == "--goal-screenshot") options.goalScreenshot = value;
        else if (name == "--timeout") options.timeoutSeconds = std::atof(value.c_str());
        else if (name == "--look-after-goal") {
            glm::vec3 p(0.0f);
            if (std::sscanf(value.c_str(), "%f,%f,%f", &p.x, &p.y, &p.z) != 3) {
                std::cerr << "--look-after-goal takes x,y,z\n";
                return 2;
            }
            options.lookAfterGoal = p;
        } else {
            std::cerr << "unknown option " << name << "\n";
            return 2;
        }
    }
    if (window == 0 || tracePath.empty()) {
        std::cerr << "usage: vortball_pilot --window ID --trace FILE [--held-screenshot PNG] [--goal-screenshot PNG] "
                     "[--timeout SECONDS] [--look-after-goal X,Y,Z]\n";
        return 2;
    }
    // std::endl flushes each line, so progress shows at once even when the output goes to a pipe.
    options.log = [](const std::string& line) { std::cout << "pilot: " << line << std::endl; };
    XTestControls controls(window);
    // Mouse, key and click calls return silently without a display, so the connection is checked
    // before the flight starts.
    if (!controls.connected()) {
        std::cerr << "vortball_pilot: cannot open the X display\n";
        return 2;
    }
    TraceReader trace(tracePath);
    return flyToGoal(trace, controls, options) ? 0 : 1;
}
