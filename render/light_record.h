// What one light hands to the renderer each frame; the scene programs receive it as lights[i].
#pragma once

#include <glm/vec3.hpp>

struct LightRecord {
    float constant = 0.0f;
    float linear = 0.0f;
    float quadratic = 0.0f;
    glm::vec3 ambient;
    glm::vec3 diffuse;
    glm::vec3 specular;
    glm::vec3 position;   // world space
    glm::vec3 direction;  // zero for a plain light
};
