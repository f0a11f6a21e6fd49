// The views' table: the views a player meets, each drawn for a number of whole frames beside
// the floor of the same frames, with the lap as the first row.
#pragma once

#include <glm/vec3.hpp>

#include <functional>
#include <string>

class FloorRenderer;
struct World;

// Where the camera stands and the point it looks at.
struct CameraPose {
    glm::vec3 position{0.0f};
    glm::vec3 target{0.0f};
};

// The view the game opens with.
CameraPose startViewPose();

struct ViewFrames {
    // The game's CPU work for frame n before it is drawn (steps, camera, traversal): the lap's
    // camera for a null pose, else the pose, and no firework launched on a timer.
    std::function<void(int frame, const CameraPose* pose)> gameWork;
    FloorRenderer* floor = nullptr;  // null: no floor column
    std::string pictures;            // a folder for each view's last frame as a PNG, or empty
    const char* title = "";          // what the rows show, after "The views"
};

void runViewTable(World& world, int framesPerView, float timeStep, const ViewFrames& frames);
