// The stadium players see, the goal markers at its ring centres, and the hulls that close its play volume.
#include "worldgen/layout.h"
#include "worldgen/models.h"
#include "worldgen/textures.h"

#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include <cmath>
#include <sstream>

namespace {

using namespace layout;
using glm::vec2;
using glm::vec3;

const char* const kEndName[2] = {"Home", "Away"};

// ---- The bowl: loops at a fixed offset around the boards' back, rounded at the corners ----

struct LoopPoint {
    vec2 p;   // x, z
    vec2 n;   // outward, horizontal
    float s;  // length along the loop from its start
};

constexpr int kArcSegments = 8;

std::vector<LoopPoint> loopAt(float offset) {
    const vec2 corners[4] = {{kStandsBaseX, kStandsBaseZ},
                             {-kStandsBaseX, kStandsBaseZ},
                             {-kStandsBaseX, -kStandsBaseZ},
                             {kStandsBaseX, -kStandsBaseZ}};
    std::vector<LoopPoint> loop;
    for (int c = 0; c < 4; ++c) {
        for (int k = 0; k <= kArcSegments; ++k) {
            const float a = glm::half_pi<float>() * (static_cast<float>(c) + static_cast<float>(k) / kArcSegments);
            const vec2 n(std::cos(a), std::sin(a));
            loop.push_back({corners[c] + n * offset, n, 0.0f});
        }
    }
    loop.push_back(loop.front());
    for (std::size_t i = 1; i < loop.size(); ++i) loop[i].s = loop[i - 1].s + glm::length(loop[i].p - loop[i - 1].p);
    return loop;
}

vec3 at(const LoopPoint& q, float y) {
    return {q.p.x, y, q.p.y};
}

// Quad a-b-c-d turned so that its winding agrees with the wanted normal.
void orientedQuad(Mesh& m, std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d, const vec3& wanted) {
    const vec3 n = glm::cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
    if (glm::dot(n, wanted) >= 0.0f) m.addQuad(a, b, c, d);
    else m.addQuad(a, d, c, b);
}

// u repeats a whole number of times around the loop, so the seam where it closes is invisible.
float uScale(const std::vector<LoopPoint>& loop, float repeatLength) {
    const float total = loop.back().s;
    return std::max(1.0f, std::round(total / repeatLength)) / total;
}

// A vertical band along the loop from y0 to y1, facing the pitch (or away from it).
void addLoopWall(Mesh& m, float offset, float y0, float y1, bool facingPitch, float repeatLength, float uShift) {
    const auto loop = loopAt(offset);
    const float k = uScale(loop, repeatLength);
    for (std::size_t i = 0; i + 1 < loop.size(); ++i) {
        const LoopPoint& q0 = loop[i];
        const LoopPoint& q1 = loop[i + 1];
        const vec3 n0 = vec3(q0.n.x, 0.0f, q0.n.y) * (facingPitch ? -1.0f : 1.0f);
        const vec3 n1 = vec3(q1.n.x, 0.0f, q1.n.y) * (facingPitch ? -1.0f : 1.0f);
        const float u0 = uShift + q0.s * k, u1 = uShift + q1.s * k;
        const auto a = m.addVertex(at(q0, y0), n0, {u0, 0.0f});
        const auto b = m.addVertex(at(q1, y0), n1, {u1, 0.0f});
        const auto c = m.addVertex(at(q1, y1), n1, {u1, 1.0f});
        const auto d = m.addVertex(at(q0, y1), n0, {u0, 1.0f});
        orientedQuad(m, a, b, c, d, (n0 + n1) * 0.5f);
    }
}

// A horizontal band at height y between two offsets, facing up or down.
void addLoopFloor(Mesh& m, float offset0, float offset1, float y, bool up, float repeatLength) {
    const auto inner = loopAt(offset0);
    const auto outer = loopAt(offset1);
    const float k = uScale(inner, repeatLength);
    const vec3 n(0.0f, up ? 1.0f : -1.0f, 0.0f);
    const float depth = (offset1 - offset0) / repeatLength;
    for (std::size_t i = 0; i + 1 < inner.size(); ++i) {
        const auto a = m.addVertex(at(inner[i], y), n, {inner[i].s * k, 0.0f});
        const auto b = m.addVertex(at(inner[i + 1], y), n, {inner[i + 1].s * k, 0.0f});
        const auto c = m.addVertex(at(outer[i + 1], y), n, {inner[i + 1].s * k, depth});
        const auto d = m.addVertex(at(outer[i], y), n, {inner[i].s * k, depth});
        orientedQuad(m, a, b, c, d, n);
    }
}

float tierHeight(int tier) {
    return kPodiumTop + kTierRise * static_cast<float>(tier);
}
float tierOffset(int tier) {
    return kWalkwayWidth + kTierDepth * static_cast<float>(tier);
}
const float kStandsBack = tierOffset(kTierCount);  // the last tier's back edge
const float kRimTop = tierHeight(kTierCount - 1) + kRimHeight;

Node stands() {
    Mesh podium, risers, treads, rim, roof, columns;
    addLoopWall(podium, kWalkwayWidth, kPitchY, kPodiumTop, true, 4.0f, 0.0f);
    for (int t = 0; t < kTierCount; ++t) {
        addLoopFloor(treads, tierOffset(t), tierOffset(t + 1), tierHeight(t), true, 2.0f);
        // The crowd strip starts at a different point on each tier, so rows do not line up.
        if (t + 1 < kTierCount)
            addLoopWall(risers, tierOffset(t + 1), tierHeight(t), tierHeight(t + 1), true, 7.2f,
                        0.37f * static_cast<float>(t));
    }
    addLoopWall(rim, kStandsBack, tierHeight(kTierCount - 1), kRimTop, true, 4.0f, 0.0f);
    addLoopFloor(rim, kStandsBack, kStandsBack + 0.5f, kRimTop, true, 4.0f);
    addLoopWall(rim, kStandsBack + 0.5f, kPitchY, kRimTop, false, 4.0f, 0.0f);
    // The roof: a slab reaching in over the upper tiers, held by columns on the rim.
    const float roofInner = kStandsBack - kRoofOverhang, roofOuter = kStandsBack + 0.8f;
    const float roofTop = kRoofHeight + kRoofThickness;
    addLoopFloor(roof, roofInner, roofOuter, kRoofHeight, false, 8.0f);
    addLoopFloor(roof, roofInner, roofOuter, roofTop, true, 8.0f);
    addLoopWall(roof, roofInner, kRoofHeight, roofTop, true, 8.0f, 0.0f);
    addLoopWall(roof, roofOuter, kRoofHeight, roofTop, false, 8.0f, 0.0f);
    const float c = kStandsBack + 0.25f;
    const float along[] = {-48.0f, -24.0f, 0.0f, 24.0f, 48.0f};
    const float across[] = {-20.0f, 0.0f, 20.0f};
    auto column = [&](float x, float z) {
        columns.append(makeBox({x - 0.25f, kRimTop, z - 0.25f}, {x + 0.25f, kRoofHeight, z + 0.25f}, 0.5f),
                       glm::mat4(1.0f));
    };
    for (float x : along) {
        column(x, kStandsBaseZ + c);
        column(x, -kStandsBaseZ - c);
    }
    for (float z : across) {
        column(kStandsBaseX + c, z);
        column(-kStandsBaseX - c, z);
    }
    for (int corner = 0; corner < 4; ++corner) {
        const float sx = corner % 2 == 0 ? 1.0f : -1.0f, sz = corner < 2 ? 1.0f : -1.0f;
        column(sx * (kStandsBaseX + c * 0.7071f), sz * (kStandsBaseZ + c * 0.7071f));
    }
    return Node{"stands",
                glm::mat4(1.0f),
                {{podium, "podium"},
                 {risers, "crowd"},
                 {treads, "concrete"},
                 {rim, "rim"},
                 {roof, "roof"},
                 {columns, "concrete"}},
                {}};
}

// ---- Pitch, track, markings and boards ----

constexpr float kGrassTile = 12.0f;  // two mowing stripes; the halfway line falls on a stripe edge

Node pitch() {
    Mesh grass, track;
    const float gx = kBoardsInnerX, gz = kBoardsInnerZ;
    grass.addFlatQuad({-gx, kPitchY, gz}, {gx, kPitchY, gz}, {gx, kPitchY, -gz}, {-gx, kPitchY, -gz},
                      {-gx / kGrassTile, gz / kGrassTile}, {gx / kGrassTile, gz / kGrassTile},
                      {gx / kGrassTile, -gz / kGrassTile}, {-gx / kGrassTile, -gz / kGrassTile});
    // The walkway between the boards and the podium, under the boards: four strips framing the grass.
    const float tx = kStandsBaseX + kWalkwayWidth, tz = kStandsBaseZ + kWalkwayWidth;
    auto strip = [&](float x0, float z0, float x1, float z1) {
        track.addFlatQuad({x0, kPitchY, z1}, {x1, kPitchY, z1}, {x1, kPitchY, z0}, {x0, kPitchY, z0}, {x0 / 4, z1 / 4},
                          {x1 / 4, z1 / 4}, {x1 / 4, z0 / 4}, {x0 / 4, z0 / 4});
    };
    strip(-tx, gz, tx, tz);
    strip(-tx, -tz, tx, -gz);
    strip(gx, -gz, tx, gz);
    strip(-tx, -gz, -gx, gz);
    return Node{"pitch", glm::mat4(1.0f), {{grass, "grass"}, {track, "track"}}, {}};
}

void addLine(Mesh& m, vec2 a, vec2 b, float y) {
    const vec2 d = glm::normalize(b - a);
    const vec2 side = vec2(-d.y, d.x) * (kMarkingWidth * 0.5f);
    const vec2 p[4] = {a - side, b - side, b + side, a + side};
    const vec3 up(0.0f, 1.0f, 0.0f);
    std::uint32_t idx[4];
    for (int k = 0; k < 4; ++k) idx[k] = m.addVertex({p[k].x, y, p[k].y}, up, {p[k].x, p[k].y});
    orientedQuad(m, idx[0], idx[1], idx[2], idx[3], up);
}

// Arc of a circle from angle a0 to a1 (radians, in the x-z plane); a full circle for 0 .. 2 pi.
void addArc(Mesh& m, vec2 centre, float radius, float a0, float a1, float y, float halfWidth) {
    const int segments = std::max(8, static_cast<int>(std::abs(a1 - a0) * radius * 2.0f));
    const vec3 up(0.0f, 1.0f, 0.0f);
    for (int i = 0; i < segments; ++i) {
        const float t0 = a0 + (a1 - a0) * static_cast<float>(i) / static_cast<float>(segments);
        const float t1 = a0 + (a1 - a0) * static_cast<float>(i + 1) / static_cast<float>(segments);
        const vec2 d0(std::cos(t0), std::sin(t0)), d1(std::cos(t1), std::sin(t1));
        const vec2 p[4] = {centre + d0 * (radius - halfWidth), centre + d1 * (radius - halfWidth),
                           centre + d1 * (radius + halfWidth), centre + d0 * (radius + halfWidth)};
        std::uint32_t idx[4];
        for (int k = 0; k < 4; ++k) idx[k] = m.addVertex({p[k].x, y, p[k].y}, up, {p[k].x, p[k].y});
        orientedQuad(m, idx[0], idx[1], idx[2], idx[3], up);
    }
}

// The arena's markings leave out the goal areas: a level's rings stand anywhere.
Node markings(bool goalAreas = true) {
    Mesh m;
    const float y = kPitchY + kMarkingLift;
    const float ex = kBoardsInnerX - 1.5f, ez = kBoardsInnerZ - 1.5f;
    const float tau = glm::two_pi<float>();
    addLine(m, {-ex, -ez}, {ex, -ez}, y);
    addLine(m, {-ex, ez}, {ex, ez}, y);
    addLine(m, {-ex, -ez - kMarkingWidth * 0.5f}, {-ex, ez + kMarkingWidth * 0.5f}, y);
    addLine(m, {ex, -ez - kMarkingWidth * 0.5f}, {ex, ez + kMarkingWidth * 0.5f}, y);
    addLine(m, {0.0f, -ez}, {0.0f, ez}, y);
    addArc(m, {0.0f, 0.0f}, 9.0f, 0.0f, tau, y, kMarkingWidth * 0.5f);
    addArc(m, {0.0f, 0.0f}, 0.2f, 0.0f, tau, y, 0.2f);  // centre spot
    for (int end = 0; end < (goalAreas ? 2 : 0); ++end) {
        const float s = end == 0 ? 1.0f : -1.0f;
        // The goal area in front of the rings, and a circle round each ring's post.
        const float front = kGoalX - 8.0f, halfWidth = 14.0f;
        addLine(m, {s * ex, -halfWidth}, {s * front, -halfWidth}, y);
        addLine(m, {s * ex, halfWidth}, {s * front, halfWidth}, y);
        addLine(m, {s * front, -halfWidth - kMarkingWidth * 0.5f}, {s * front, halfWidth + kMarkingWidth * 0.5f}, y);
        for (const glm::vec2& yz : kRingYZ) addArc(m, {s * kGoalX, yz.y}, 1.2f, 0.0f, tau, y, kMarkingWidth * 0.5f);
    }
    return Node{"markings", glm::mat4(1.0f), {{m, "paintWhite"}}, {}};
}

// Advertising boards around the pitch: the panel strip repeats every 10.4 units (four
// 2.6-unit panels) on the face towards the pitch.
Node boards() {
    Mesh m;
    const float y0 = kPitchY, y1 = kPitchY + kBoardsHeight;
    const float repeat = 4.0f * 2.6f;
    const float ix = kBoardsInnerX, iz = kBoardsInnerZ, oz = kStandsBaseZ;
    // Each side: the pitch face, the top and the back, from corner a to corner b.
    auto side = [&](vec2 a, vec2 b, vec2 outward) {
        const float len = glm::length(b - a);
        const vec2 back = outward * kBoardsThickness;
        const vec3 pa(a.x, 0, a.y), pb(b.x, 0, b.y), o(back.x, 0, back.y);
        auto quad = [&](vec3 p0, vec3 p1, vec3 p2, vec3 p3, vec3 wanted, float u1) {
            const vec3 n = glm::normalize(wanted);
            const auto i0 = m.addVertex(p0, n, {0.0f, 0.0f});
            const auto i1 = m.addVertex(p1, n, {u1, 0.0f});
            const auto i2 = m.addVertex(p2, n, {u1, 1.0f});
            const auto i3 = m.addVertex(p3, n, {0.0f, 1.0f});
            orientedQuad(m, i0, i1, i2, i3, n);
        };
        const vec3 up(0, 1, 0), in(-outward.x, 0, -outward.y);
        quad(pa + vec3(0, y0, 0), pb + vec3(0, y0, 0), pb + vec3(0, y1, 0), pa + vec3(0, y1, 0), in, len / repeat);
        quad(pa + vec3(0, y1, 0), pb + vec3(0, y1, 0), pb + o + vec3(0, y1, 0), pa + o + vec3(0, y1, 0), up,
             len / repeat);
        quad(pa + o + vec3(0, y0, 0), pb + o + vec3(0, y0, 0), pb + o + vec3(0, y1, 0), pa + o + vec3(0, y1, 0), -in,
             len / repeat);
    };
    side({ix, -oz}, {ix, oz}, {1, 0});
    side({-ix, oz}, {-ix, -oz}, {-1, 0});
    side({ix, iz}, {-ix, iz}, {0, 1});
    side({-ix, -iz}, {ix, -iz}, {0, -1});
    return Node{"boards", glm::mat4(1.0f), {{m, "boards"}}, {}};
}

// ---- Goals and windmill towers ----

float ringBottom(const vec3& centre) {
    return centre.y - kRingMean - kRingTube;
}

Node goalRing(int end, int index, const vec3& centre) {
    return Node{std::string("goalRing") + kEndName[end] + std::to_string(index),
                glm::translate(glm::mat4(1.0f), centre),
                {{makeTorusX(kRingMean, kRingTube, 48, 12), end == 0 ? "ringHome" : "ringAway"}},
                {}};
}

Node goalPost(int end, int index, const vec3& centre) {
    // The post reaches a little into the ring's tube so no gap shows.
    Mesh post = makeCylinderY(kPostRadius, kPitchY, ringBottom(centre) + 0.05f, 16, 0.5f);
    Mesh foot = makeCylinderY(0.35f, kPitchY, kPitchY + 0.08f, 24, 1.0f);
    return Node{std::string("goalPost") + kEndName[end] + std::to_string(index),
                glm::translate(glm::mat4(1.0f), {centre.x, 0.0f, centre.z}),
                {{post, "postMetal"}, {foot, end == 0 ? "ringHome" : "ringAway"}},
                {}};
}

struct Box {
    vec3 lo, hi;
};

Box towerBox(int end) {
    const float s = end == 0 ? 1.0f : -1.0f;
    const float x0 = s * kTowerNear, x1 = s * kTowerFar;
    return {{std::min(x0, x1), kPitchY, -kTowerHalfZ}, {std::max(x0, x1), kTowerTop, kTowerHalfZ}};
}

Node windmillTower(int end) {
    const Box b = towerBox(end);
    const float s = end == 0 ? 1.0f : -1.0f;
    // The axle runs from inside the turning arm to the tower's face; it is round, so it may stand still.
    Mesh axle = makeCylinderX(kAxleRadius, 0.0f, kTowerNear - kWindmillX + 0.2f, 16);
    Mesh placedAxle;
    glm::mat4 place = glm::translate(glm::mat4(1.0f), {s * (kWindmillX - 0.2f), kHubY, 0.0f});
    if (end == 1)
        place = glm::translate(glm::mat4(1.0f), {s * (kWindmillX - 0.2f), kHubY, 0.0f}) *
                glm::rotate(glm::mat4(1.0f), glm::pi<float>(), {0.0f, 1.0f, 0.0f});
    placedAxle.append(axle, place);
    return Node{std::string("windmillTower") + kEndName[end],
                glm::mat4(1.0f),
                {{makeBox(b.lo, b.hi, 0.25f), "towerPaint"}, {placedAxle, "axleSteel"}},
                {}};
}

std::vector<Material> stadiumMaterials() {
    using namespace textures;
    return {
        {"grass", Shading::Phong, kGrass, glm::vec3(0.8f), "", glm::vec3(0.05f), 8.0f},
        {"track", Shading::Phong, "", glm::vec3(0.62f, 0.28f, 0.2f), "", glm::vec3(0.05f), 8.0f},
        {"paintWhite", Shading::Phong, "", glm::vec3(0.95f), "", glm::vec3(0.1f), 16.0f},
        {"boards", Shading::Blinn, kBoards, glm::vec3(0.8f), kBoardsSpecular, glm::vec3(0.6f), 64.0f},
        {"podium", Shading::Phong, "", glm::vec3(0.12f, 0.16f, 0.34f), "", glm::vec3(0.15f), 24.0f},
        {"crowd", Shading::Phong, kCrowd, glm::vec3(0.8f), "", glm::vec3(0.02f), 4.0f},
        {"concrete", Shading::Phong, kConcrete, glm::vec3(0.8f), "", glm::vec3(0.04f), 8.0f},
        {"rim", Shading::Blinn, "", glm::vec3(0.45f, 0.16f, 0.55f), "", glm::vec3(0.4f), 48.0f},
        {"roof", Shading::Blinn, kRoof, glm::vec3(0.8f), kRoofSpecular, glm::vec3(0.6f), 64.0f},
        {"ringHome", Shading::Blinn, "", glm::vec3(1.0f, 0.42f, 0.06f), "", glm::vec3(0.9f), 96.0f},
        {"ringAway", Shading::Blinn, "", glm::vec3(0.1f, 0.36f, 1.0f), "", glm::vec3(0.9f), 96.0f},
        {"postMetal", Shading::Blinn, kMetal, glm::vec3(0.8f), kMetalSpecular, glm::vec3(0.7f), 80.0f},
        {"towerPaint", Shading::Phong, kTower, glm::vec3(0.8f), "", glm::vec3(0.2f), 24.0f},
        {"axleSteel", Shading::Blinn, "", glm::vec3(0.5f, 0.52f, 0.55f), "", glm::vec3(0.8f), 64.0f},
    };
}

// A hull node: a box given in world units, written in hull units.
Node hull(const std::string& name, const vec3& lo, const vec3& hi) {
    Mesh box = makeBox(lo, hi, 1.0f);
    box.scale(1.0f / kHullUnit);
    return Node{name, glm::mat4(1.0f), {{box, "hull"}}, {}};
}

}  // namespace

// ---- The academy's pieces, which levels place: the arena, a ring, a windmill, a block ----

Document arenaModel() {
    Document doc;
    doc.materials = stadiumMaterials();
    doc.nodes = {pitch(), markings(false), boards(), stands()};
    return doc;
}

Document arenaBoundsModel() {
    Document doc = boundsModel();
    // The walls, floor and roof alone: the posts and towers stand with Classic's rings and windmills.
    doc.nodes.resize(6);
    return doc;
}

Document ringModel() {
    Document doc;
    doc.materials = {
        {"ring", Shading::Blinn, "", glm::vec3(1.0f, 0.42f, 0.06f), "", glm::vec3(0.9f), 96.0f},
    };
    // Facing along x with the goal radius as its opening, as Classic's: a level scales it.
    doc.nodes = {Node{"ring", glm::mat4(1.0f), {{makeTorusX(kRingMean, kRingTube, 48, 12), "ring"}}, {}}};
    return doc;
}

Document blockModel() {
    Document doc;
    doc.materials = {{"blockPaint", Shading::Blinn, "", glm::vec3(0.42f, 0.46f, 0.55f), "", glm::vec3(0.3f), 32.0f}};
    // A unit cube about its centre: a level sizes it along each axis.
    doc.nodes = {Node{"block", glm::mat4(1.0f), {{makeBox(vec3(-0.5f), vec3(0.5f), 1.0f), "blockPaint"}}, {}}};
    return doc;
}

Document blockBoundsModel() {
    Document doc;
    doc.unitMeter = kHullUnit;
    doc.materials = {{"hull", Shading::Phong, "", glm::vec3(0.5f), "", glm::vec3(0.0f), 1.0f}};
    doc.nodes = {hull("blockHull", vec3(-0.5f), vec3(0.5f))};
    return doc;
}

std::vector<glm::vec3> goalCentres() {
    std::vector<glm::vec3> centres;
    for (int end = 0; end < 2; ++end) {
        for (const glm::vec2& yz : kRingYZ) centres.push_back({end == 0 ? kGoalX : -kGoalX, yz.x, yz.y});
    }
    return centres;
}

Document stadiumModel() {
    Document doc;
    doc.materials = stadiumMaterials();
    doc.nodes = {pitch(), markings(), boards(), stands()};
    const auto centres = goalCentres();
    for (std::size_t i = 0; i < centres.size(); ++i) {
        const int end = static_cast<int>(i) / kRingsPerEnd, index = static_cast<int>(i) % kRingsPerEnd;
        doc.nodes.push_back(goalRing(end, index, centres[i]));
        doc.nodes.push_back(goalPost(end, index, centres[i]));
    }
    doc.nodes.push_back(windmillTower(0));
    doc.nodes.push_back(windmillTower(1));
    return doc;
}

std::string skylineFile() {
    std::ostringstream out;
    out << "; The stands' skyline: the rim's outer top edge, a loop with rounded corners whose arcs'\n"
           "; centres are at (+-half_length, +-half_width) in x and z. Written by vortball_worldgen.\n"
           "[skyline]\n"
        << "half_length = " << kStandsBaseX << "\nhalf_width = " << kStandsBaseZ
        << "\ncorner_radius = " << kStandsBack + 0.5f << "\nheight = " << kRimTop << "\n";
    return out.str();
}

Document goalMarkerModel() {
    Document doc;
    const auto centres = goalCentres();
    for (std::size_t i = 0; i < centres.size(); ++i) {
        const int end = static_cast<int>(i) / kRingsPerEnd, index = static_cast<int>(i) % kRingsPerEnd;
        doc.nodes.push_back(Node{std::string("goal") + kEndName[end] + std::to_string(index),
                                 glm::translate(glm::mat4(1.0f), centres[i]),
                                 {},
                                 {}});
    }
    return doc;
}

Document boundsModel() {
    Document doc;
    doc.unitMeter = kHullUnit;
    doc.materials = {{"hull", Shading::Phong, "", glm::vec3(0.5f), "", glm::vec3(0.0f), 1.0f}};
    const float t = kBoundsThickness;
    const float X = kPlayHalfLength, Z = kPlayHalfWidth, F = kPlayFloor, C = kPlayCeiling;
    // Floor and ceiling span the walls' outer edges; the walls span floor to ceiling fully,
    // so no seam opens at an edge or a corner.
    doc.nodes.push_back(hull("boundsFloor", {-X - t, F - t, -Z - t}, {X + t, F, Z + t}));
    doc.nodes.push_back(hull("boundsCeiling", {-X - t, C, -Z - t}, {X + t, C + t, Z + t}));
    doc.nodes.push_back(hull("boundsWallPosX", {X, F - t, -Z - t}, {X + t, C + t, Z + t}));
    doc.nodes.push_back(hull("boundsWallNegX", {-X - t, F - t, -Z - t}, {-X, C + t, Z + t}));
    doc.nodes.push_back(hull("boundsWallPosZ", {-X - t, F - t, Z}, {X + t, C + t, Z + t}));
    doc.nodes.push_back(hull("boundsWallNegZ", {-X - t, F - t, -Z - t}, {X + t, C + t, -Z}));
    // The static things in the play volume: ring posts (up to one ball diameter below the
    // opening) and the windmill towers.
    const auto centres = goalCentres();
    const float postHalf = kPostRadius + kHullClearance;
    for (std::size_t i = 0; i < centres.size(); ++i) {
        const vec3& c = centres[i];
        const int end = static_cast<int>(i) / kRingsPerEnd, index = static_cast<int>(i) % kRingsPerEnd;
        doc.nodes.push_back(hull(std::string("boundsPost") + kEndName[end] + std::to_string(index),
                                 {c.x - postHalf, F - 1.0f, c.z - postHalf},
                                 {c.x + postHalf, c.y - kGoalRadius - kPostHullGap, c.z + postHalf}));
    }
    for (int end = 0; end < 2; ++end) {
        const Box b = towerBox(end);
        const vec3 grow(kHullClearance);
        doc.nodes.push_back(
            hull(std::string("boundsTower") + kEndName[end], vec3(b.lo.x, F - 1.0f, b.lo.z) - grow, b.hi + grow));
    }
    return doc;
}
