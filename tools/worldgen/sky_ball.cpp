// The sky sphere around the stadium and the ball.
#include "worldgen/layout.h"
#include "worldgen/models.h"
#include "worldgen/textures.h"

Document skyModel() {
    Document doc;
    // Drawn unlit: the game shows the diffuse texture as it is.
    doc.materials = {{"sky", Shading::Phong, textures::kSky, glm::vec3(1.0f), "", glm::vec3(0.0f), 1.0f}};
    doc.nodes.push_back(Node{"sky", glm::mat4(1.0f), {{makeSphere(layout::kSkyRadius, 64, 32, true), "sky"}}, {}});
    return doc;
}

Document ballModel() {
    Document doc;
    doc.materials = {{"ball", Shading::Blinn, textures::kBall, glm::vec3(0.8f), "", glm::vec3(0.7f), 64.0f}};
    doc.nodes.push_back(Node{"ball", glm::mat4(1.0f), {{makeSphere(layout::kBallRadius, 32, 16, false), "ball"}}, {}});
    return doc;
}
