// The shared firework launch.
#include "game/fireworks.h"

FireworkLaunch fireworkLaunch(float r) {
    return {glm::vec3(0.0f, 10.0f, 0.0f), glm::vec3(0.0f, 70.0f + 7.0f * r, 0.0f), glm::vec3(1.0f, 0.9f, 0.85f)};
}
