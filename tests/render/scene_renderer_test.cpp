// The renderer's passes under a real context: targets, state left behind, culling, the sun
// record, and the composite filling the real framebuffer.
#include "render/runtime_settings.h"
#include "core/launch_options.h"
#include "core/view_size.h"
#include "render/scene_renderer.h"
#include "scene/camera.h"
#include "scene/geometry_object.h"
#include "scene/light.h"
#include "tests/support/gl_fixture.h"

#include <glm/gtc/matrix_transform.hpp>

#include <iostream>
#include <sstream>

namespace {

// A unit quad facing +z at the origin, plain white, or brighter than white.
Mesh whiteQuad(float brightness = 1.0f) {
    // The corners run counter-clockwise seen from +z, and both triangles of the index list keep
    // that order. The culling tests depend on it: reversed, the quad would show its back to the
    // camera.
    std::vector<Vertex> vertices = {{{-1, -1, 0}, {0, 0, 1}, {0, 0}},
                                    {{1, -1, 0}, {0, 0, 1}, {1, 0}},
                                    {{1, 1, 0}, {0, 0, 1}, {1, 1}},
                                    {{-1, 1, 0}, {0, 0, 1}, {0, 1}}};
    return Mesh(vertices, {0, 1, 2, 0, 2, 3}, {}, 4, 32.0f,
                DefaultMaterial{glm::vec3(brightness), glm::vec3(0.5f), 32.0f});
}

// Only for states with a single value: glGetIntegerv writes as many integers as the state has, so
// the four of GL_VIEWPORT would overrun this one. Such states are read into arrays instead.
GLint getInteger(GLenum name) {
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

class SceneRendererTest : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        // Must be set before the renderer is built, which sizes its targets from it; a later
        // change takes a new renderer, as in CompositeFillsTheRealFramebuffer.
        viewSize.width = 160;
        viewSize.height = 120;
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // Rows of pixel data are tightly packed. checkerTexture depends on this: its rows are 6
        // bytes, and GL's default alignment of 4 would look for the second row at byte 8.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);  // as the game sets it once at start-up
        shadingPrograms[4] = Shader("Shaders/blinn_vertex.vert", "Shaders/blinn_fragment.frag");
        shadingPrograms[3] = Shader("Shaders/blinn_vertex.vert", "Shaders/blinn_fragment.frag");
        renderer = std::make_unique<SceneRenderer>(Shader("Shaders/shadows.vert", "Shaders/shadows.frag"),
                                                   Shader("Shaders/sun_shader.vert", "Shaders/sun_shader.frag"),
                                                   Shader("Shaders/lensFlare.vert", "Shaders/lensFlare.frag"));
        root = std::make_shared<GeometryObject>(glm::mat4(1.0f));
        // The camera at z = 10 looking back at the origin (its own +z is the view direction).
        camera = std::make_shared<Camera>(glm::rotate(glm::translate(glm::mat4(1.0f), glm::vec3(0, 0, 10)),
                                                      glm::radians(180.0f), glm::vec3(0, 1, 0)));
        camera->makeActive();
        root->addChild(camera);
        // One sun for the suite: each owns an 8192 x 8192 depth map that is never released.
        static std::shared_ptr<DirectionalLight> suiteSun =
            std::make_shared<DirectionalLight>(glm::translate(glm::mat4(1.0f), glm::vec3(360, 675, 600)));
        // The sun outlives each test, so its colours and direction are set again here and a test
        // that changes them can't affect the next.
        sun = suiteSun;
        sun->ambient = glm::vec3(0.1f);
        sun->diffuse = sun->specular = glm::vec3(0.9f);
        // A unit vector from the sun towards the origin: (360, 675, 600) is about 972 long, which
        // gives roughly (-0.37, -0.69, -0.62).
        sun->direction = glm::normalize(-sun->worldPosition());
        root->addChild(sun);
    }

    // The view size and the program table are globals that outlive the fixture, so they are put
    // back here, before the base class's own teardown.
    void TearDown() override {
        viewSize = ViewSize{};
        shadingPrograms.clear();
        GLTest::TearDown();
    }

    // Runs one frame up to the scene's image, without the composite. Collecting comes first
    // because it fills the item and light lists, and the shadow pass precedes the scene pass,
    // which needs the finished depth map. The scene pass empties both lists, so this can be called
    // repeatedly, and leaves the HDR framebuffer bound, so a test can read its pixels straight
    // away.
    void frame() {
        renderer->projection = glm::perspective(glm::radians(55.0f), 160.0f / 120.0f, 0.05f, 3000.0f);
        renderer->view = camera->viewMatrix();
        root->collect(*renderer, glm::mat4(1.0f));
        renderer->shadowPass();
        renderer->scenePass();
    }

    std::unique_ptr<SceneRenderer> renderer;
    std::shared_ptr<GeometryObject> root;
    std::shared_ptr<Camera> camera;
    std::shared_ptr<DirectionalLight> sun;
};

TEST_F(SceneRendererTest, TargetsHaveTheRequestedSizeAndFloatFormats) {
    // The scene's targets at the window's size, the blur's at a quarter of it (rounded up).
    // The scene's image keeps in alpha the luminance it blooms by.
    struct {
        GLuint texture;
        int width, height;
        GLint format;
    } targets[] = {{renderer->colorTextures[0], 160, 120, GL_RGBA16F},
                   {renderer->colorTextures[1], 160, 120, GL_RGB16F},
                   {renderer->blurTargets.textures[0], 40, 30, GL_RGB16F},
                   {renderer->blurTargets.textures[1], 40, 30, GL_RGB16F}};
    for (const auto& target : targets) {
        glBindTexture(GL_TEXTURE_2D, target.texture);
        GLint width = 0, height = 0, format = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
        EXPECT_EQ(width, target.width);
        EXPECT_EQ(height, target.height);
        EXPECT_EQ(format, target.format);
    }
    // Sizes that don't divide evenly round up: (161 + 3) / 4 is 41 and (121 + 3) / 4 is 31, so the
    // last odd column and row still have a texel.
    BlurTargets odd = createBlurTargets(161, 121, 4);
    EXPECT_EQ(odd.width, 41);
    EXPECT_EQ(odd.height, 31);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindRenderbuffer(GL_RENDERBUFFER, renderer->depthRenderbuffer);
    GLint width = 0;
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_WIDTH, &width);
    EXPECT_EQ(width, 160);
    EXPECT_EQ(renderer->textureUnits, getInteger(GL_MAX_TEXTURE_IMAGE_UNITS));
    glBindFramebuffer(GL_FRAMEBUFFER, renderer->hdrFramebuffer);
    EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

TEST_F(SceneRendererTest, SunRecordComesFromTheLastDirectionalLight) {
    auto parent = std::make_shared<GeometryObject>(glm::translate(glm::mat4(1.0f), glm::vec3(0, 10, 0)));
    auto lamp = std::make_shared<Light>(glm::translate(glm::mat4(1.0f), glm::vec3(1, 2, 3)));
    parent->addChild(lamp);
    root->addChild(parent);
    // No pass runs in this test, so the collected lists stay filled until they are cleared by
    // hand.
    root->collect(*renderer, glm::mat4(1.0f));
    ASSERT_EQ(renderer->lights.size(), 2u);
    EXPECT_EQ(renderer->lights[0].direction, sun->direction);
    EXPECT_EQ(renderer->lights[1].position, glm::vec3(1, 12, 3));  // parent world x own transform
    EXPECT_EQ(renderer->lights[1].direction, glm::vec3(0));
    EXPECT_EQ(renderer->sunPosition, glm::vec3(360, 675, 600));
    EXPECT_EQ(renderer->sunDirection, sun->direction);
    EXPECT_EQ(renderer->shadowDepthTexture, sun->shadowDepthTexture);
    // The addresses are compared, not the contents: the renderer points into the light's own
    // array, so the light has to outlive that use.
    EXPECT_EQ(renderer->flareTextures, sun->flareTextures.data());

    auto second = std::make_shared<DirectionalLight>(glm::mat4(1.0f));
    second->direction = glm::vec3(0, -1, 0);
    root->addChild(second);
    // Collecting appends. Without this the two lights from the first walk would still be there and
    // the count would be 5, not 3 (the sun, the lamp and the second sun).
    renderer->lights.clear();
    root->collect(*renderer, glm::mat4(1.0f));
    EXPECT_EQ(renderer->lights.size(), 3u);
    EXPECT_EQ(renderer->sunDirection, glm::vec3(0, -1, 0));
    EXPECT_EQ(renderer->shadowFramebuffer, second->shadowFramebuffer);
    renderer->items.clear();
    renderer->lights.clear();
}

TEST_F(SceneRendererTest, PassesLeaveTheStateTheFrameExpects) {
    auto quad = std::make_shared<GeometryObject>(glm::mat4(1.0f));
    quad->meshes.push_back(whiteQuad());
    root->addChild(quad);
    // With wireframe on, the GL_FILL check further down shows that the scene pass puts the polygon
    // mode back; with it off, that check would hold even if nothing were restored.
    runtimeSettings.wireframe = true;
    renderer->projection = glm::perspective(glm::radians(55.0f), 160.0f / 120.0f, 0.05f, 3000.0f);
    renderer->view = camera->viewMatrix();
    root->collect(*renderer, glm::mat4(1.0f));

    renderer->shadowPass();
    EXPECT_EQ(getInteger(GL_CURRENT_PROGRAM), 0);
    EXPECT_EQ(getInteger(GL_FRAMEBUFFER_BINDING), 0);
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    // The shadow pass leaves the viewport at the depth map's size, so whatever draws next has to
    // set its own.
    EXPECT_EQ(viewport[2], 8192);

    renderer->scenePass();
    runtimeSettings.wireframe = false;
    EXPECT_EQ(getInteger(GL_FRAMEBUFFER_BINDING), static_cast<GLint>(renderer->hdrFramebuffer));
    EXPECT_EQ(getInteger(GL_CURRENT_PROGRAM), 0);
    EXPECT_EQ(getInteger(GL_VERTEX_ARRAY_BINDING), 0);
    EXPECT_EQ(getInteger(GL_BLEND_SRC_RGB), GL_SRC_ALPHA);
    EXPECT_EQ(getInteger(GL_BLEND_DST_RGB), GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_TRUE(glIsEnabled(GL_BLEND)) << "the opaque draws did not give blending back";
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    // GL_SAMPLER_BINDING reports on the active unit only, so the last unit is selected for the
    // query and unit 0 afterwards. A sampler left bound would override the filtering and wrapping
    // of any texture later used on that unit.
    glActiveTexture(GL_TEXTURE0 + renderer->textureUnits - 1);
    EXPECT_EQ(getInteger(GL_SAMPLER_BINDING), 0) << "the shadow sampler stays on its unit";
    glActiveTexture(GL_TEXTURE0);
    GLint polygonMode[2];
    glGetIntegerv(GL_POLYGON_MODE, polygonMode);
    EXPECT_EQ(polygonMode[0], GL_FILL);
    EXPECT_EQ(renderedObjectCount, 1);
    EXPECT_TRUE(renderer->items.empty());
    EXPECT_TRUE(renderer->lights.empty());
    EXPECT_TRUE(renderer->horizontal);

    renderer->compositePass();
    EXPECT_EQ(getInteger(GL_FRAMEBUFFER_BINDING), 0);
    EXPECT_EQ(getInteger(GL_CURRENT_PROGRAM), 0);
    EXPECT_EQ(getInteger(GL_ACTIVE_TEXTURE), GL_TEXTURE0);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));

    // With blending switched off (F9) the passes leave it off.
    glDisable(GL_BLEND);
    // The checks above ran with blending on and would also pass if the passes simply enabled it at
    // the end. Starting with it off tells giving the old state back from forcing it on.
    frame();
    renderer->compositePass();
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    glEnable(GL_BLEND);
}

TEST_F(SceneRendererTest, CullingSkipsWhatTheCameraCannotSee) {
    auto front = std::make_shared<GeometryObject>(glm::mat4(1.0f));
    front->meshes.push_back(whiteQuad());
    // The camera stands at z = 10 and looks towards -z, so z = 30 is 20 units behind it.
    auto behind = std::make_shared<GeometryObject>(glm::translate(glm::mat4(1.0f), glm::vec3(0, 0, 30)));
    behind->meshes.push_back(whiteQuad());
    root->addChild(front);
    root->addChild(behind);
    frame();
    EXPECT_EQ(renderedObjectCount, 1);
    runtimeSettings.frustumCulling = false;
    frame();
    // The setting is global, so it is put back before the check and later tests cull again.
    runtimeSettings.frustumCulling = true;
    EXPECT_EQ(renderedObjectCount, 2);
}

TEST_F(SceneRendererTest, LitQuadReachesTheBloomTarget) {
    auto quad = std::make_shared<GeometryObject>(glm::mat4(1.0f));
    quad->meshes.push_back(whiteQuad());
    root->addChild(quad);
    frame();
    // The quad reaches 1 unit from the view's centre at distance 10, where half the view's height
    // is 10 * tan(27.5 degrees), about 5.2 units or 60 pixels. It thus covers some 11 pixels each
    // way from (80, 60), and the pixel at (2, 2) lies well outside it.
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    std::vector<unsigned char> centre = readPixels(80, 60, 1, 1);
    std::vector<unsigned char> corner = readPixels(2, 2, 1, 1);
    EXPECT_GT(centre[0], 40);  // lit white quad
    EXPECT_EQ(corner[0], 0);   // nothing else in the view
}

TEST_F(SceneRendererTest, BackFacesAreCulledWhicheverWayTheModelWindsThem) {
    // A mirroring matrix reverses the quad's winding but not the side it shows the camera.
    const glm::mat4 turned = glm::rotate(glm::mat4(1.0f), glm::radians(180.0f), glm::vec3(0, 1, 0));
    // Scaling x by -1 gives the matrix a negative determinant: the corners then run clockwise on
    // screen while the quad still faces +z. Culling by winding alone would drop it, so the
    // front-face rule has to follow the determinant's sign.
    const glm::mat4 mirrored = glm::scale(glm::mat4(1.0f), glm::vec3(-1, 1, 1));
    const struct {
        const char* name = "";
        glm::mat4 model{1.0f};
        bool shows = false;
    } cases[] = {{"facing", glm::mat4(1.0f), true},
                 {"turned away", turned, false},
                 {"mirrored, facing", mirrored, true},
                 {"mirrored, turned away", turned * mirrored, false}};
    for (const auto& c : cases) {
        auto quad = std::make_shared<GeometryObject>(c.model);
        quad->meshes.push_back(whiteQuad());
        root->addChild(quad);
        frame();
        // Takes off the quad just added, the root's last child, so that each case is drawn alone.
        root->children.pop_back();
        glReadBuffer(GL_COLOR_ATTACHMENT0);
        const std::vector<unsigned char> centre = readPixels(80, 60, 1, 1);
        EXPECT_EQ(centre[0] > 40, c.shows) << c.name;
    }
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE)) << "the other passes draw both sides";
    // Mirrored models need the opposite front-face rule; left in place, it would make later culled
    // draws lose their visible sides.
    EXPECT_EQ(getInteger(GL_FRONT_FACE), GL_CCW);
}

TEST_F(SceneRendererTest, TheBackgroundLiesBehindEverythingWhereverItIs) {
    // A dim backdrop nearer the camera than the white quad, and wider: drawn as background, it
    // shows around the quad and not over it; the rest of the frame keeps its depth test.
    auto quad = std::make_shared<GeometryObject>(glm::mat4(1.0f));
    quad->meshes.push_back(whiteQuad());
    root->addChild(quad);
    frame();
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    const std::vector<unsigned char> alone = readPixels(80, 60, 1, 1);

    // The scale applies before the translation, so this is a quad 8 units wide at z = 5, only 5
    // from the camera. Half the view there is about 3.5 by 2.6 units, so the backdrop fills it
    // all, the pixel at (10, 10) included. By depth alone it would hide the white quad, which is
    // 10 away.
    auto backdrop = std::make_shared<GeometryObject>(
        glm::scale(glm::translate(glm::mat4(1.0f), glm::vec3(0, 0, 5)), glm::vec3(4.0f)));
    backdrop->meshes.push_back(whiteQuad(0.3f));
    backdrop->setBackground(true);
    root->addChild(backdrop);
    frame();
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    const std::vector<unsigned char> centre = readPixels(80, 60, 1, 1);
    const std::vector<unsigned char> corner = readPixels(10, 10, 1, 1);
    EXPECT_EQ(centre[0], alone[0]) << "the backdrop covers the quad";
    EXPECT_GT(corner[0], 0) << "the backdrop is missing";
    EXPECT_LT(corner[0], centre[0]);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
}

TEST_F(SceneRendererTest, WhatBloomsIsTheSameTakenFromTheImage) {
    // A quad lit far beyond white, its edges inside the view: its glow when the scene program
    // writes what blooms to a second target, and when the downsample takes it from the scene's
    // image texel by texel, is the same up to the rounding of half floats. Keeping only what
    // blooms after filtering instead would halve the edges' glow.
    auto quad = std::make_shared<GeometryObject>(glm::scale(glm::mat4(1.0f), glm::vec3(1.5f)));
    quad->meshes.push_back(whiteQuad(4.0f));
    root->addChild(quad);
    // With a divisor of 1 nothing is reduced, and the order of filtering and keeping what blooms
    // would make no difference to compare.
    ASSERT_GT(renderer->blurTargets.divisor, 1);
    auto glow = [&](bool fromImage) {
        renderer->levers.brightFromImage = fromImage;
        frame();
        return readTextureRgb(renderer->glowTexture(), renderer->blurTargets.width, renderer->blurTargets.height);
    };
    const std::vector<float> written = glow(false);
    const TexelDifference d = compareTexels(written, glow(true));
    // Two black images would also agree, so the glow must first be shown to exist. The tolerance
    // below is relative to its brightest value: half a percent, some ten times the rounding step
    // of a half float.
    EXPECT_GT(d.largest, 0.5f) << "the quad does not bloom";
    EXPECT_LE(d.worst, 0.005f * d.largest);
}

// A 2 x 2 texture of four colours, its texels in the corners of the quad.
GLuint checkerTexture(unsigned char base) {
    const unsigned char texels[] = {base, 40, 200, 220, base, 60, 30, 90, 250, 250, 20, base};
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 2, 2, 0, GL_RGB, GL_UNSIGNED_BYTE, texels);
    // The default minifying filter reads mipmaps, and this texture has only level 0; it would be
    // incomplete and sample as black, making the textured kinds look alike.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glBindTexture(GL_TEXTURE_2D, 0);
    return texture;
}

TEST_F(SceneRendererTest, EachKindOfSurfaceLooksTheSameWithItsOwnProgram) {
    // Every kind: untextured, diffuse map, diffuse and specular maps, and unlit (the sky's) with
    // and without a texture. The program compiled for the kind must give the bits the general
    // program gives, on both outputs.
    const MeshTexture diffuse{checkerTexture(180), "texture_diffuse", ""};
    // The other base value makes this map differ from the diffuse one, so a program that mixed the
    // two up would give other pixels.
    const MeshTexture specular{checkerTexture(90), "texture_specular", ""};
    struct {
        std::vector<MeshTexture> textures;
        bool unlit;
        SurfaceKind kind;
    } cases[] = {{{}, false, SurfaceKind::Untextured},
                 {{diffuse}, false, SurfaceKind::Diffuse},
                 {{diffuse, specular}, false, SurfaceKind::DiffuseAndSpecular},
                 {{diffuse}, true, SurfaceKind::Unlit},
                 {{}, true, SurfaceKind::UnlitUntextured}};
    for (const auto& c : cases) {
        auto quad = std::make_shared<GeometryObject>(glm::rotate(glm::mat4(1.0f), 0.4f, glm::vec3(1, 1, 0)));
        Mesh mesh = whiteQuad();
        mesh.textures = c.textures;
        quad->meshes.push_back(mesh);
        quad->luminanceOnly = c.unlit;
        root->addChild(quad);
        std::vector<unsigned char> outputs[2][2];
        // The flag is also the index: outputs[0] holds the general program's two images,
        // outputs[1] those of the program compiled for the kind.
        for (bool variants : {false, true}) {
            renderer->levers.surfacePrograms = variants;
            root->collect(*renderer, glm::mat4(1.0f));
            // The kind has to be checked between collecting and the scene pass, which empties the
            // list; that is why the frame's steps are written out here and not left to frame().
            ASSERT_EQ(surfaceKind(renderer->items.front()), c.kind);
            renderer->projection = glm::perspective(glm::radians(55.0f), 160.0f / 120.0f, 0.05f, 3000.0f);
            renderer->view = camera->viewMatrix();
            renderer->shadowPass();
            renderer->scenePass();
            for (int attachment = 0; attachment < 2; ++attachment) {
                glReadBuffer(GL_COLOR_ATTACHMENT0 + attachment);
                // Three floats for each pixel, 160 * 120 * 3 * 4 = 230400 bytes. Reading floats
                // keeps values above 1 and small differences that 8-bit pixels would clamp or
                // round away.
                outputs[variants][attachment].resize(sizeof(float) * 160 * 120 * 3);
                glReadPixels(0, 0, 160, 120, GL_RGB, GL_FLOAT, outputs[variants][attachment].data());
            }
        }
        root->children.remove(quad);
        EXPECT_EQ(outputs[0][0], outputs[1][0]) << "colour of kind " << static_cast<int>(c.kind);
        EXPECT_EQ(outputs[0][1], outputs[1][1]) << "glow of kind " << static_cast<int>(c.kind);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

TEST_F(SceneRendererTest, CompositeFillsTheRealFramebuffer) {
    // The game asked for 32 x 24, but the window's framebuffer (the hidden test window) is larger.
    viewSize.width = 32;
    viewSize.height = 24;
    // The new renderer is fully built from the old one's shaders before the assignment releases
    // the old one. Its targets are 32 x 24, while the output size set next is the window's real
    // one.
    renderer = std::make_unique<SceneRenderer>(renderer->shadowShader, renderer->sunShader, renderer->flareShader);
    glfwGetFramebufferSize(window, &renderer->outputWidth, &renderer->outputHeight);
    ASSERT_GT(renderer->outputWidth, 32);
    frame();
    // The scene's image is replaced with plain white after the frame has run, so any output pixel
    // the composite fills must come out bright. The clear colour then returns to black, which the
    // fixture sets once and the passes rely on.
    glBindFramebuffer(GL_FRAMEBUFFER, renderer->hdrFramebuffer);
    glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    renderer->compositePass();
    glReadBuffer(GL_BACK);
    // This corner lies outside the 32 x 24 the game asked for, so it is bright only if the
    // composite stretches the image over the whole framebuffer.
    std::vector<unsigned char> farCorner = readPixels(renderer->outputWidth - 2, renderer->outputHeight - 2, 1, 1);
    std::vector<unsigned char> nearCorner = readPixels(1, 1, 1, 1);
    EXPECT_GT(farCorner[0], 150);
    EXPECT_GT(nearCorner[0], 150);
}

}  // namespace
