// The two windmills that turn between the centre and the goals, and the hulls that follow their parts.
#include "worldgen/layout.h"
#include "worldgen/models.h"
#include "worldgen/textures.h"

#include <glm/gtc/matrix_transform.hpp>

#include <array>

namespace {

using namespace layout;

constexpr std::size_t partsPerWindmillHull = 3;

// The game turns every part about its own z axis: a windmill's hub (A, B) carries an arm,
// each end of the arm carries a blade (A0, A1, B0, B1) that spins twice as fast. The hubs'
// z axes point along x, towards the goal behind them, so the rotors block shots at the rings.
struct Windmill {
    const char* name;
    glm::mat4 hub;       // in the obstacle file's units (hull units)
    glm::mat4 blade[2];  // relative to the hub
};

glm::vec3 hullUnits(const glm::vec3& world) {
    return world / kHullUnit;
}

// A turn by a whole number of quarter turns about the y or z axis, with exact entries, so the
// written matrices hold clean zeros and ones.
glm::mat4 quarterTurns(int turns, int axis) {
    const int t = ((turns % 4) + 4) % 4;
    const float c = t == 0 ? 1.0f : (t == 2 ? -1.0f : 0.0f);
    const float s = t == 1 ? 1.0f : (t == 3 ? -1.0f : 0.0f);
    glm::mat4 m(1.0f);
    if (axis == 1) {  // about y: x -> (c, 0, -s), z -> (s, 0, c)
        m[0] = glm::vec4(c, 0.0f, -s, 0.0f);
        m[2] = glm::vec4(s, 0.0f, c, 0.0f);
    } else {  // about z: x -> (c, s, 0), y -> (-s, c, 0)
        m[0] = glm::vec4(c, s, 0.0f, 0.0f);
        m[1] = glm::vec4(-s, c, 0.0f, 0.0f);
    }
    return m;
}

std::array<Windmill, 2> windmills() {
    const glm::mat4 id(1.0f);
    std::array<Windmill, 2> w{};
    for (int end = 0; end < 2; ++end) {
        const float side = end == 0 ? 1.0f : -1.0f;
        w[end].name = end == 0 ? "windmillHome" : "windmillAway";
        // A quarter turn about y points the hub's z axis along +x (home) or -x (away). The
        // away arm starts upright, so the two windmills never look alike.
        w[end].hub = glm::translate(id, hullUnits({side * kWindmillX, kHubY, 0.0f})) *
                     quarterTurns(end == 0 ? 1 : -1, 1) * quarterTurns(end == 0 ? 0 : 1, 2);
        // Both blades start across the arm, so a windmill first shows as an H.
        w[end].blade[0] = glm::translate(id, hullUnits({kArmReach, 0.0f, kBladeOffset})) * quarterTurns(1, 2);
        w[end].blade[1] = glm::translate(id, hullUnits({-kArmReach, 0.0f, kBladeOffset})) * quarterTurns(1, 2);
    }
    return w;
}

Mesh scaledToHullUnits(Mesh mesh) {
    mesh.scale(1.0f / kHullUnit);
    return mesh;
}

Mesh armMesh() {
    return scaledToHullUnits(makeBox(-kArmHalf, kArmHalf, 0.5f));
}

Mesh bladeMesh() {
    return scaledToHullUnits(makeBox(-kBladeHalf, kBladeHalf, 0.25f));
}

// Red tips on each blade end, a hair proud of the sail so they do not fight it for depth.
Mesh bladeTipsMesh() {
    const glm::vec3 tip(0.5f, kBladeHalf.y + 0.01f, kBladeHalf.z + 0.01f);
    Mesh mesh = makeBox({kBladeHalf.x - 2.0f * tip.x, -tip.y, -tip.z}, {kBladeHalf.x + 0.01f, tip.y, tip.z}, 1.0f);
    mesh.append(makeBox({-kBladeHalf.x - 0.01f, -tip.y, -tip.z}, {-kBladeHalf.x + 2.0f * tip.x, tip.y, tip.z}, 1.0f),
                glm::mat4(1.0f));
    return scaledToHullUnits(mesh);
}

// A hull box: the part's box grown by the clearance that keeps the camera's near plane out of it.
Mesh hullBox(const glm::vec3& half) {
    const glm::vec3 h = half + glm::vec3(kHullClearance + 0.01f);
    return scaledToHullUnits(makeBox(-h, h, 1.0f));
}

}  // namespace

Document obstacleModel() {
    Document doc;
    // Shared with the obstacle's bounds file, so a hull's world placement equals its part's.
    doc.unitMeter = kHullUnit;
    doc.materials = {
        {"hazardPaint", Shading::Blinn, textures::kHazard, glm::vec3(0.8f), textures::kHazardSpecular, glm::vec3(0.6f),
         48.0f},
        {"sailcloth", Shading::Phong, textures::kSail, glm::vec3(0.8f), "", glm::vec3(0.08f), 6.0f},
        {"tipRed", Shading::Blinn, "", glm::vec3(0.85f, 0.1f, 0.08f), "", glm::vec3(0.5f), 40.0f},
    };
    for (const Windmill& w : windmills()) {
        Node hub{w.name, w.hub, {{armMesh(), "hazardPaint"}}, {}};
        for (int i = 0; i < 2; ++i) {
            hub.children.push_back(Node{std::string(w.name) + "Blade" + std::to_string(i),
                                        w.blade[i],
                                        {{bladeMesh(), "sailcloth"}, {bladeTipsMesh(), "tipRed"}},
                                        {}});
        }
        doc.nodes.push_back(hub);
    }
    return doc;
}

Document windmillModel() {
    Document doc = obstacleModel();
    // One windmill, its hub at the file's origin turning about its z axis: a level places it.
    doc.nodes.resize(1);
    doc.nodes[0].name = "windmill";
    doc.nodes[0].transform = glm::mat4(1.0f);
    return doc;
}

Document windmillBoundsModel() {
    Document doc = obstacleBoundsModel();
    // The hub's hull and its two blades', the hub at the origin.
    doc.nodes.resize(partsPerWindmillHull);
    const glm::mat4 hubInverse = glm::inverse(doc.nodes[0].transform);
    for (Node& node : doc.nodes) node.transform = hubInverse * node.transform;
    return doc;
}

Document obstacleBoundsModel() {
    Document doc;
    doc.unitMeter = kHullUnit;
    doc.materials = {{"hull", Shading::Phong, "", glm::vec3(0.5f), "", glm::vec3(0.0f), 1.0f}};
    // Six top-level hulls in the order the game pairs them with the parts: A, A*A0, A*A1, B,
    // B*B0, B*B1. Each node holds its part's initial transform relative to the file root,
    // the mesh lies in the part's own frame.
    for (const Windmill& w : windmills()) {
        const std::string name = std::string("hull") + static_cast<char>(w.name[0] - 'a' + 'A') + (w.name + 1);
        doc.nodes.push_back(Node{name, w.hub, {{hullBox(kArmHalf), "hull"}}, {}});
        for (int i = 0; i < 2; ++i) {
            doc.nodes.push_back(
                Node{name + "Blade" + std::to_string(i), w.hub * w.blade[i], {{hullBox(kBladeHalf), "hull"}}, {}});
        }
    }
    return doc;
}
