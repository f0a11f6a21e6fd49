// The machine's floor for each render pass: the same targets, sizes and geometry as the game's
// passes, drawn with the cheapest shaders that still do each pass's job. What a pass costs
// beyond its floor is what its own arithmetic adds.
#pragma once

#include "render/pass_timer.h"
#include "render/render_item.h"
#include "render/scene_renderer.h"

#include <GL/glew.h>
#include <glm/mat4x4.hpp>

#include <list>

class ParticleSystem;

// A compute pass that only moves each record to the slot an atomic counter hands out: the floor
// under any update of the particle list through the counter.
GLuint bareCopyProgram();

// The particle update through the game's own host steps with another compute program in the
// emitter's place; the emitter is put back afterwards.
void updateParticlesWith(ParticleSystem& particles, GLuint program, float timeStep);

// The floor under the particle draw: the same instances of the octahedron at their places, in
// one flat colour, through the game's own host steps; the buffer roles are left as they were.
GLuint bareParticleDrawProgram();
void drawParticlesWith(ParticleSystem& particles, GLuint program, const glm::mat4& view, const glm::mat4& projection);

class FloorRenderer {
public:
    // Builds the floor programs; the renderer's targets and quad are drawn into as they are.
    explicit FloorRenderer(const SceneRenderer& renderer);

    // The four floors in the frame's order, for the items as the renderer had them before its
    // scene pass emptied the list; the same frustum culling as the scene pass, the renderer's
    // view, projection and sun of this frame.
    void render(const std::list<RenderItem>& items, PassTimer* timer);
    // The bare copy of the current particle list through the game's own host steps (only the
    // program differs); it leaves the list and its count as they were.
    void particleFloor(ParticleSystem& particles, float timeStep, PassTimer* timer);

private:
    // Depth only, into the sun's 8192 x 8192 map, cleared and drawn whole.
    void shadowFloor(const std::list<RenderItem>& items);
    // One diffuse fetch with the texture's own filtering, one hardware-filtered shadow
    // comparison and a Lambert term, writing both outputs of the bloom target.
    void sceneFloor(const std::list<RenderItem>& items);
    // Four full-resolution passes of five bilinear taps through ping-pong targets of the window's
    // size (its own: the game's blur may run on a reduced chain).
    void blurFloor();
    // Two fetches and a tone curve onto the window.
    void compositeFloor();

    const SceneRenderer& renderer_;
    BlurTargets blurTargets_;
    GLuint shadowProgram_ = 0, sceneProgram_ = 0, blurProgram_ = 0, compositeProgram_ = 0, bareCopy_ = 0;
    GLuint shadowSampler_ = 0;
    // Locations looked up once: the floor spends nothing on the CPU that it need not.
    GLint shadowModel_ = -1, shadowLightSpace_ = -1;
    GLint sceneModel_ = -1, sceneViewProjection_ = -1, sceneLightSpace_ = -1, sceneLightDirection_ = -1;
    GLint sceneTextured_ = -1, sceneColour_ = -1;
    GLint blurStep_ = -1;
};
