// The floor passes and their minimal programs.
#include "floor.h"

#include "render/runtime_settings.h"
#include "core/launch_options.h"
#include "core/view_size.h"
#include "particles/particle_system.h"
#include "render/opaque_drawing.h"
#include "render/scene_renderer.h"
#include "render/sun_math.h"
#include "scene/camera.h"
#include "scene/light.h"

#include <glm/gtc/type_ptr.hpp>

#include <cstdio>
#include <initializer_list>
#include <string>

namespace {

// The light volume is orthographic, so the shadow coordinates interpolate linearly.
const char* sceneVertex = R"(#version 430 core
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
layout(location = 2) in vec2 texCoords;
uniform mat4 model;
uniform mat4 viewProjection;
uniform mat4 lightSpaceMatrix;
out vec3 worldNormal;
out vec2 uv;
out vec3 shadowCoords;
void main() {
    vec4 world = model * vec4(position, 1.0);
    worldNormal = mat3(model) * normal;
    uv = texCoords;
    shadowCoords = (lightSpaceMatrix * world).xyz * 0.5 + 0.5;
    gl_Position = viewProjection * world;
}
)";

// The normal is normalised here because interpolation and the model matrix can change its length;
// lightDirection must already be a unit vector pointing towards the sun. The second output is the
// colour less one, so only what exceeds 1 stays positive: an albedo of 0.9, fully lit and facing
// the sun, gives 0.9 * 1.2 = 1.08 and a bright value of 0.08.
const char* sceneFragment = R"(#version 430 core
layout(location = 0) out vec4 fragColor;
layout(location = 1) out vec4 brightColor;
in vec3 worldNormal;
in vec2 uv;
in vec3 shadowCoords;
uniform sampler2D diffuse;
uniform sampler2DShadow shadowMap;
uniform int textured;
uniform vec3 colour;
uniform vec3 lightDirection;
void main() {
    vec3 albedo = textured == 1 ? texture(diffuse, uv).rgb : colour;
    float lit = texture(shadowMap, shadowCoords);
    vec3 c = albedo * (0.2 + lit * max(dot(normalize(worldNormal), lightDirection), 0.0));
    fragColor = vec4(c, 1.0);
    brightColor = vec4(c - 1.0, 1.0);
}
)";

// Shared by the blur and the composite. The quad's positions are taken as clip coordinates without
// a matrix, so its vertex array must supply them at location 0 and the texture coordinates at
// location 1.
const char* quadVertex = R"(#version 430 core
layout(location = 0) in vec3 position;
layout(location = 1) in vec2 texCoords;
out vec2 uv;
void main() {
    uv = texCoords;
    gl_Position = vec4(position, 1.0);
}
)";

// Nine texels of a Gaussian in five bilinear taps.
const char* blurFragment = R"(#version 430 core
out vec4 fragColor;
in vec2 uv;
uniform sampler2D image;
uniform vec2 texelStep;
void main() {
    vec2 near = texelStep * 1.3846153846;
    vec2 far = texelStep * 3.2307692308;
    vec3 sum = texture(image, uv).rgb * 0.2270270270;
    sum += (texture(image, uv + near).rgb + texture(image, uv - near).rgb) * 0.3162162162;
    sum += (texture(image, uv + far).rgb + texture(image, uv - far).rgb) * 0.0702702703;
    fragColor = vec4(sum, 1.0);
}
)";

// Adds the blurred light to the scene before the curve, so that both are compressed together: a
// sum of 1 becomes 0.5 and a sum of 3 becomes 0.75, and no finite positive sum reaches 1.
const char* compositeFragment = R"(#version 430 core
out vec4 fragColor;
in vec2 uv;
uniform sampler2D image;
uniform sampler2D blurImage;
void main() {
    vec3 hdr = texture(image, uv).rgb + texture(blurImage, uv).rgb;
    fragColor = vec4(hdr / (hdr + 1.0), 1.0);
}
)";

// Work groups come in 128s, so the invocations past the input count must return before they touch
// the counter: 300 records in three groups leave 84 of the 384 idle. The order of the records is
// not kept, since the counter serves invocations in whatever order they arrive. Under std430 a
// record takes 96 bytes, six members of 16, and the layout has to match what the buffers hold.
const char* bareCopySource = R"(#version 430 core
layout(local_size_x = 128, local_size_y = 1, local_size_z = 1) in;
struct Record { vec4 a; vec4 b; vec4 c; vec4 d; vec4 e; ivec4 f; };
layout(std430, binding = 1) readonly restrict buffer CurrentList { Record current[]; };
layout(std430, binding = 2) writeonly restrict buffer NextList { Record next[]; };
layout(binding = 0, offset = 0) uniform atomic_uint written;
layout(binding = 0, offset = 4) uniform atomic_uint inputCount;
void main() {
    uint index = gl_GlobalInvocationID.x;
    if (index >= atomicCounter(inputCount)) return;
    next[atomicCounterIncrement(written)] = current[index];
}
)";

// The design's particle draw at its cheapest: the octahedron at each instance's place, as the
// shape buffer holds it, in one flat colour.
const char* bareParticleVertex = R"(#version 430 core
layout(location = 0) in vec4 position1;
layout(location = 2) in vec4 position0;
layout(location = 4) in vec3 corner;
uniform mat4 view;
uniform mat4 projection;
uniform int useBuf1;
void main() {
    vec4 place = useBuf1 == 1 ? position1 : position0;
    gl_Position = projection * view * vec4(place.xyz + corner, 1.0);
}
)";

const char* bareParticleFragment = R"(#version 430 core
layout(location = 0) out vec4 fragColor;
void main() {
    fragColor = vec4(1.0, 0.8, 0.5, 1.0);
}
)";

// Hands the shader back even when it fails to compile. The log goes to stderr, cut to 1023
// characters, and the link that follows then fails and reports too.
GLuint compile(GLenum stage, const char* source) {
    GLuint shader = glCreateShader(stage);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        std::fprintf(stderr, "floor shader does not compile: %s\n", log);
    }
    return shader;
}

// Takes over the shaders it is given: the caller must not use or delete them afterwards. It
// returns the program's name whether or not the link succeeded, so a failure shows only on stderr.
GLuint link(std::initializer_list<GLuint> shaders) {
    GLuint linked = glCreateProgram();
    for (GLuint shader : shaders) glAttachShader(linked, shader);
    glLinkProgram(linked);
    // Deleting an attached shader only marks it; GL frees it once the program that holds it is
    // gone.
    for (GLuint shader : shaders) glDeleteShader(shader);
    GLint ok = GL_FALSE;
    glGetProgramiv(linked, GL_LINK_STATUS, &ok);
    if (!ok) std::fprintf(stderr, "a floor program does not link\n");
    return linked;
}

// Returns a pointer into the item's own texture list, good only as long as that list is unchanged,
// or null when no texture is diffuse. Further diffuse textures are ignored.
const MeshTexture* firstDiffuse(const RenderItem& item) {
    for (const MeshTexture& texture : item.textures) {
        if (texture.type == "texture_diffuse") return &texture;
    }
    return nullptr;
}

}  // namespace

// Each call links a new program, which belongs to the caller.
GLuint bareCopyProgram() {
    return link({compile(GL_COMPUTE_SHADER, bareCopySource)});
}

GLuint bareParticleDrawProgram() {
    return link({compile(GL_VERTEX_SHADER, bareParticleVertex), compile(GL_FRAGMENT_SHADER, bareParticleFragment)});
}

// Swaps the program name inside the particle shader for the length of one draw, so the game's own
// code does the rest. The name is put back by hand; a return added in between would leave the game
// drawing with the floor's program.
void drawParticlesWith(ParticleSystem& particles, GLuint program, const glm::mat4& view, const glm::mat4& projection) {
    const GLuint particleProgram = particles.particleShader.program;
    particles.particleShader.program = program;
    particles.drawParticles(view, projection);
    particles.particleShader.program = particleProgram;
    particles.useBuf1 = !particles.useBuf1;  // the game's draw of this frame flips the roles
}

// The same swap as in drawParticlesWith, on the emitter's shader, but useBuf1 is left as the
// update leaves it.
void updateParticlesWith(ParticleSystem& particles, GLuint program, float timeStep) {
    const GLuint emitter = particles.emitterShader.program;
    particles.emitterShader.program = program;
    particles.updateParticles(timeStep);
    particles.emitterShader.program = emitter;
}

// Needs a current GL context, and the renderer must outlive this object, which keeps a reference
// and reads its targets and matrices at every draw.
FloorRenderer::FloorRenderer(const SceneRenderer& renderer) : renderer_(renderer) {
    // The game's own depth-only program, already the minimum: the floor's map then holds the same
    // bits as the game's, so the renderer's kept map stays true when the floor draws over it.
    shadowProgram_ = renderer.shadowShader.program;
    // The locations belong to the renderer's program, which is borrowed here, not owned.
    shadowModel_ = glGetUniformLocation(shadowProgram_, "model");
    shadowLightSpace_ = glGetUniformLocation(shadowProgram_, "lightSpaceMatrix");

    sceneProgram_ = link({compile(GL_VERTEX_SHADER, sceneVertex), compile(GL_FRAGMENT_SHADER, sceneFragment)});
    sceneModel_ = glGetUniformLocation(sceneProgram_, "model");
    sceneViewProjection_ = glGetUniformLocation(sceneProgram_, "viewProjection");
    sceneLightSpace_ = glGetUniformLocation(sceneProgram_, "lightSpaceMatrix");
    sceneLightDirection_ = glGetUniformLocation(sceneProgram_, "lightDirection");
    sceneTextured_ = glGetUniformLocation(sceneProgram_, "textured");
    sceneColour_ = glGetUniformLocation(sceneProgram_, "colour");
    // glUniform1i writes to the program in use, so each program is made current before its
    // samplers are set. The unit numbers stay with the program: 0 for the diffuse texture and 1
    // for the shadow map, the units sceneFloor binds.
    glUseProgram(sceneProgram_);
    glUniform1i(glGetUniformLocation(sceneProgram_, "diffuse"), 0);
    glUniform1i(glGetUniformLocation(sceneProgram_, "shadowMap"), 1);

    blurProgram_ = link({compile(GL_VERTEX_SHADER, quadVertex), compile(GL_FRAGMENT_SHADER, blurFragment)});
    blurStep_ = glGetUniformLocation(blurProgram_, "texelStep");
    glUseProgram(blurProgram_);
    glUniform1i(glGetUniformLocation(blurProgram_, "image"), 0);

    bareCopy_ = bareCopyProgram();
    compositeProgram_ = link({compile(GL_VERTEX_SHADER, quadVertex), compile(GL_FRAGMENT_SHADER, compositeFragment)});
    // Unit 0 holds the scene's image and unit 1 the blurred one, as compositeFloor binds them.
    glUseProgram(compositeProgram_);
    glUniform1i(glGetUniformLocation(compositeProgram_, "image"), 0);
    glUniform1i(glGetUniformLocation(compositeProgram_, "blurImage"), 1);
    glUseProgram(0);

    shadowSampler_ = createShadowSampler();  // the scene pass's own
    // Sized once, from the view as it is now, whereas blurFloor reads viewSize again at each draw
    // for its viewport-wide texel steps; the two agree only while the size stays the same.
    blurTargets_ = createBlurTargets(viewSize.width, viewSize.height, 1);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// The order carries the data: the scene samples the shadow map just drawn, the blur reads the
// scene's second output, and the composite reads the scene and the last blur target. Each block
// ends its timing scope before the next one starts, so no pass is charged for another.
void FloorRenderer::render(const std::list<RenderItem>& items, PassTimer* timer) {
    OpaqueDrawing opaque;  // every floor overwrites its target with opaque values
    {
        PassScope timing(timer, RenderPass::Shadow);
        shadowFloor(items);
    }
    {
        PassScope timing(timer, RenderPass::Scene);
        sceneFloor(items);
    }
    {
        PassScope timing(timer, RenderPass::Blur);
        blurFloor();
    }
    {
        PassScope timing(timer, RenderPass::Composite);
        compositeFloor();
    }
}

void FloorRenderer::particleFloor(ParticleSystem& particles, float timeStep, PassTimer* timer) {
    PassScope timing(timer, RenderPass::ParticleUpdate);
    // The program was linked in the constructor, so no compiling falls inside the timed scope.
    updateParticlesWith(particles, bareCopy_, timeStep);
}

void FloorRenderer::shadowFloor(const std::list<RenderItem>& items) {
    glUseProgram(shadowProgram_);
    // sceneFloor builds its matrix from the same sun position and direction; if the two differed,
    // the shadow lookups would land in the wrong place.
    glm::mat4 lightSpace = lightSpaceMatrixFor(renderer_.sunPosition, renderer_.sunDirection);
    glUniformMatrix4fv(shadowLightSpace_, 1, GL_FALSE, glm::value_ptr(lightSpace));
    glViewport(0, 0, DirectionalLight::shadowMapSize, DirectionalLight::shadowMapSize);
    glBindFramebuffer(GL_FRAMEBUFFER, renderer_.shadowFramebuffer);
    glClear(GL_DEPTH_BUFFER_BIT);
    // No frustum culling here: an item outside the camera's view can still throw a shadow into it.
    for (const RenderItem& item : items) {
        glUniformMatrix4fv(shadowModel_, 1, GL_FALSE, glm::value_ptr(item.model));
        glBindVertexArray(item.vao);
        // The null pointer is an offset of zero into the index buffer recorded in the item's
        // vertex array; the indices are 32-bit.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(item.indexCount), GL_UNSIGNED_INT, nullptr);
    }
    glBindVertexArray(0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void FloorRenderer::sceneFloor(const std::list<RenderItem>& items) {
    // Stays empty when there is no active camera.
    std::vector<Plane> planes;
    if (std::shared_ptr<Camera> camera = Camera::activeCamera()) planes = camera->worldFrustumPlanes();

    glUseProgram(sceneProgram_);
    glm::mat4 viewProjection = renderer_.projection * renderer_.view;
    glUniformMatrix4fv(sceneViewProjection_, 1, GL_FALSE, glm::value_ptr(viewProjection));
    glm::mat4 lightSpace = lightSpaceMatrixFor(renderer_.sunPosition, renderer_.sunDirection);
    glUniformMatrix4fv(sceneLightSpace_, 1, GL_FALSE, glm::value_ptr(lightSpace));
    // The sun's direction points away from the sun, so it is turned round for the Lambert term:
    // (0, -2, 0) becomes (0, 1, 0), and ground facing up gets the full light. A zero direction
    // cannot be normalised.
    glm::vec3 towardsSun = -glm::normalize(renderer_.sunDirection);
    glUniform3f(sceneLightDirection_, towardsSun.x, towardsSun.y, towardsSun.z);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, renderer_.shadowDepthTexture);
    // A sampler object overrides the texture's own parameters on this unit, so the shadow map can
    // be read with comparison without changing the texture itself.
    glBindSampler(1, shadowSampler_);
    // Back to unit 0, since the loop below binds diffuse textures to whichever unit is active.
    glActiveTexture(GL_TEXTURE0);

    // shadowFloor left the viewport at the shadow map's size. blurFloor sets none of its own and
    // relies on this one.
    glViewport(0, 0, viewSize.width, viewSize.height);
    glBindFramebuffer(GL_FRAMEBUFFER, renderer_.hdrFramebuffer);
    glDrawBuffers(2, renderer_.drawBuffers);  // the design's two outputs, whatever the game writes
    // Must follow glDrawBuffers, because the colour clear reaches only the buffers selected there.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    for (const RenderItem& item : items) {
        if (runtimeSettings.frustumCulling && sphereOutside(planes, item.worldCentre, item.boundingRadius)) continue;
        glUniformMatrix4fv(sceneModel_, 1, GL_FALSE, glm::value_ptr(item.model));
        if (const MeshTexture* texture = firstDiffuse(item)) {
            glUniform1i(sceneTextured_, 1);
            glBindTexture(GL_TEXTURE_2D, texture->id);
        } else {
            glUniform1i(sceneTextured_, 0);
            const glm::vec3& c = item.defaultMaterial.diffuseColor;
            glUniform3f(sceneColour_, c.x, c.y, c.z);
        }
        glBindVertexArray(item.vao);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(item.indexCount), GL_UNSIGNED_INT, nullptr);
    }
    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE1);
    // Left bound, the comparison sampler would also govern the blurred image that compositeFloor
    // puts on unit 1.
    glBindSampler(1, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE0);
}

// Expects texture unit 0 active and the viewport at the view's size, as sceneFloor leaves them.
void FloorRenderer::blurFloor() {
    glUseProgram(blurProgram_);
    glBindVertexArray(renderer_.quadVao);
    const float stepX = 1.0f / static_cast<float>(viewSize.width);
    const float stepY = 1.0f / static_cast<float>(viewSize.height);
    bool horizontal = true;
    // Horizontal steps write target 1 and vertical ones target 0, each reading what the step
    // before wrote: the bright image to 1, 1 to 0, 0 to 1, 1 to 0. The number of steps must stay
    // even, because compositeFloor takes the result from texture 0.
    for (int step = 0; step < 4; ++step) {
        glBindFramebuffer(GL_FRAMEBUFFER, blurTargets_.framebuffers[horizontal ? 1 : 0]);
        glUniform2f(blurStep_, horizontal ? stepX : 0.0f, horizontal ? 0.0f : stepY);
        glBindTexture(GL_TEXTURE_2D,
                      step == 0 ? renderer_.colorTextures[1] : blurTargets_.textures[horizontal ? 0 : 1]);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glDrawArrays(GL_TRIANGLES, 0, 6);
        horizontal = !horizontal;
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, renderer_.hdrFramebuffer);
}

void FloorRenderer::compositeFloor() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // The output has its own size, which may differ from viewSize; the quad's texture coordinates
    // stretch the image to fit.
    glViewport(0, 0, renderer_.outputWidth, renderer_.outputHeight);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glUseProgram(compositeProgram_);
    glBindVertexArray(renderer_.quadVao);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, renderer_.colorTextures[0]);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, blurTargets_.textures[0]);
    glDrawArrays(GL_TRIANGLES, 0, 6);
    // Unit 1 is still active, so this releases the blurred image; the scene's image on unit 0
    // follows.
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindVertexArray(0);
    glUseProgram(0);
}
