// The shared firework launch.
#include "app/fireworks.h"

#include "app/random.h"

namespace {
std::function<void(const FireworkLaunch&)> installedLauncher;
std::function<void(const FireworkLaunch&)> installedListener;
}

FireworkLaunch fireworkLaunch(float r) {
    return {glm::vec3(0.0f, 10.0f, 0.0f), glm::vec3(0.0f, 70.0f + 7.0f * r, 0.0f), glm::vec3(1.0f, 0.9f, 0.85f)};
}

void launchFirework() {
    FireworkLaunch launch = fireworkLaunch(randomUnit());
    if (installedLauncher) installedLauncher(launch);
    if (installedListener) installedListener(launch);
}

void setFireworkLauncher(std::function<void(const FireworkLaunch&)> launcher) {
    installedLauncher = std::move(launcher);
}

void setFireworkListener(std::function<void(const FireworkLaunch&)> listener) {
    installedListener = std::move(listener);
}
