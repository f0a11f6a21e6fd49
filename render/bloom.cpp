// Bloom: the off-screen target, the ping-pong Gaussian blur and the composite onto the window.
#include "render/scene_renderer.h"

#include "core/view_size.h"
#include "render/bloom_kernel.h"
#include "render/opaque_drawing.h"
#include "render/textured_quad.h"
#include "render/uniforms.h"

#include <iostream>
#include <string>

namespace {

void defineColorTexture(GLuint texture, int width, int height, GLint format = GL_RGB16F) {
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, format, width, height, 0, GL_RGBA, GL_FLOAT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

void checkFramebufferComplete() {
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        std::cout << "Framebuffer not complete!" << std::endl;
    }
}

}  // namespace

BlurTargets createBlurTargets(int width, int height, int divisor) {
    BlurTargets targets;
    targets.divisor = std::max(divisor, 1);
    targets.width = (width + targets.divisor - 1) / targets.divisor;
    targets.height = (height + targets.divisor - 1) / targets.divisor;
    glGenFramebuffers(2, targets.framebuffers);
    glGenTextures(2, targets.textures);
    for (int i = 0; i < 2; ++i) {
        glBindFramebuffer(GL_FRAMEBUFFER, targets.framebuffers[i]);
        defineColorTexture(targets.textures[i], targets.width, targets.height);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, targets.textures[i], 0);
        checkFramebufferComplete();
    }
    return targets;
}

void SceneRenderer::createBloomTargets(int width, int height) {
    glGenFramebuffers(1, &hdrFramebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, hdrFramebuffer);
    glGenTextures(2, colorTextures);
    for (int i = 0; i < 2; ++i) {
        // The scene's image keeps in alpha the luminance it blooms by.
        defineColorTexture(colorTextures[i], width, height, i == 0 ? GL_RGBA16F : GL_RGB16F);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + i, GL_TEXTURE_2D, colorTextures[i], 0);
    }
    glGenRenderbuffers(1, &depthRenderbuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, depthRenderbuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthRenderbuffer);
    glDrawBuffers(2, drawBuffers);
    checkFramebufferComplete();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);

    blurTargets = createBlurTargets(width, height, levers.bloomDivisor);
}

void deleteBlurTargets(BlurTargets& targets) {
    glDeleteFramebuffers(2, targets.framebuffers);
    glDeleteTextures(2, targets.textures);
    targets = BlurTargets{};
}

void SceneRenderer::resize(int width, int height) {
    glDeleteFramebuffers(1, &hdrFramebuffer);
    glDeleteTextures(2, colorTextures);
    glDeleteRenderbuffers(1, &depthRenderbuffer);
    deleteBlurTargets(blurTargets);
    createBloomTargets(width, height);
    outputWidth = width;
    outputHeight = height;
}

void SceneRenderer::blurStep(GLuint target, GLuint source, bool horizontalStep, const BlurKernel& kernel) {
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    setUniform(blurShader.program, "horizontal", horizontalStep ? 1 : 0);
    setUniform(blurShader.program, "centreWeight", kernel.centre);
    setUniform(blurShader.program, "nearOffset", kernel.nearOffset);
    setUniform(blurShader.program, "nearWeight", kernel.nearWeight);
    setUniform(blurShader.program, "farOffset", kernel.farOffset);
    setUniform(blurShader.program, "farWeight", kernel.farWeight);
    glBindTexture(GL_TEXTURE_2D, source);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glBindVertexArray(quadVao);
    glDrawArrays(GL_TRIANGLES, 0, 6);
}

void SceneRenderer::blurPass() {
    PassScope timing(passTimer, RenderPass::Blur);
    OpaqueDrawing opaque;  // every blurred texel is written whole
    const BlurTargets& targets = blurTargets;
    glActiveTexture(GL_TEXTURE0);
    if (targets.divisor <= 1) {
        // At the window's size, the look's own four steps: horizontal into ping-pong 1 from the
        // bright image, vertical into 0, and once more.
        glUseProgram(blurShader.program);
        setUniform(blurShader.program, "image", 0);
        const BlurKernel kernel = windowSizeBlurKernel();
        blurStep(targets.framebuffers[1], colorTextures[1], true, kernel);
        blurStep(targets.framebuffers[0], targets.textures[1], false, kernel);
        blurStep(targets.framebuffers[1], targets.textures[0], true, kernel);
        blurStep(targets.framebuffers[0], targets.textures[1], false, kernel);
    } else {
        // Reduced: the bright image taken down into ping-pong 0, then one horizontal step into 1
        // and one vertical back into 0, with the kernel fitted to the same glow.
        if (reducedKernelDivisor_ != targets.divisor) {
            CpuScope ours(cpuTally);
            reducedKernel_ = fittedBlurKernel(targets.divisor);
            reducedKernelDivisor_ = targets.divisor;
        }
        if (!brightFromImage()) {
            useTentDownsample();
            drawIntoReducedGlow(colorTextures[1]);
        }
        glViewport(0, 0, targets.width, targets.height);
        glUseProgram(blurShader.program);
        setUniform(blurShader.program, "image", 0);
        blurStep(targets.framebuffers[1], targets.textures[0], true, reducedKernel_);
        blurStep(targets.framebuffers[0], targets.textures[1], false, reducedKernel_);
        // The particles and the overlay draw into the scene's target next, at the window's size.
        glViewport(0, 0, viewSize.width, viewSize.height);
    }
    horizontal = true;  // the glow is in ping-pong 0
    glBindFramebuffer(GL_FRAMEBUFFER, hdrFramebuffer);
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindVertexArray(0);
    glUseProgram(0);
}

void SceneRenderer::useTentDownsample() {
    const DownsampleTaps taps = tentDownsampleTaps(blurTargets.divisor);
    glUseProgram(downsampleShader.program);
    setUniform(downsampleShader.program, "image", 0);
    // Four taps along each axis, outermost first; a single pair leaves the outer two at weight 0.
    const float outer = taps.pairs > 1 ? taps.offsets[1] : 0.0f;
    const float outerWeight = taps.pairs > 1 ? taps.weights[1] : 0.0f;
    setUniform(downsampleShader.program, "tapOffsets", glm::vec4(-outer, -taps.offsets[0], taps.offsets[0], outer));
    setUniform(downsampleShader.program, "tapWeights",
               glm::vec4(outerWeight, taps.weights[0], taps.weights[0], outerWeight));
}

void SceneRenderer::takeSceneBrightDown() {
    const int divisor = blurTargets.divisor;
    if (sceneBrightDivisor_ != divisor) {
        CpuScope ours(cpuTally);
        sceneBrightShader_ = Shader("Shaders/gauss.vert", "Shaders/downsample.frag",
                                    "#define FROM_SCENE 1\n#define DIVISOR " + std::to_string(divisor) + "\n");
        sceneBrightDivisor_ = divisor;
    }
    glUseProgram(sceneBrightShader_.program);
    setUniform(sceneBrightShader_.program, "image", 0);
    drawIntoReducedGlow(colorTextures[0]);
}

void SceneRenderer::addBrightRegion(const TexelRect& region) {
    const TexelRect reduced = reducedTexelsInside(region, blurTargets.divisor, viewSize.width, viewSize.height);
    if (reduced.empty()) return;
    useTentDownsample();
    glEnable(GL_SCISSOR_TEST);
    glScissor(reduced.x0, reduced.y0, reduced.x1 - reduced.x0, reduced.y1 - reduced.y0);
    // Added to what the scene's image gave, whatever the blending switch says.
    const bool blending = glIsEnabled(GL_BLEND) == GL_TRUE;
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    drawIntoReducedGlow(colorTextures[1]);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    if (!blending) glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
}

void SceneRenderer::drawIntoReducedGlow(GLuint source) {
    glViewport(0, 0, blurTargets.width, blurTargets.height);
    glBindFramebuffer(GL_FRAMEBUFFER, blurTargets.framebuffers[0]);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, source);
    glBindVertexArray(quadVao);
    glDrawArrays(GL_TRIANGLES, 0, 6);  // covers every texel of the target
    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glUseProgram(0);
    glViewport(0, 0, viewSize.width, viewSize.height);
    glBindFramebuffer(GL_FRAMEBUFFER, hdrFramebuffer);
}

void SceneRenderer::compositePass() {
    PassScope timing(passTimer, RenderPass::Composite);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    OpaqueDrawing opaque;  // the frame covers the window whole
    // The composite fills the real framebuffer, which may differ from the requested size.
    glViewport(0, 0, outputWidth, outputHeight);
    // The quad writes every pixel of the window and nothing after it reads the window's depth:
    // a clear and a depth test would only fill and read the window twice more.
    const bool uncleared = levers.coveredTargetsUncleared;
    const bool depthTest = glIsEnabled(GL_DEPTH_TEST) == GL_TRUE;
    if (uncleared) {
        if (depthTest) glDisable(GL_DEPTH_TEST);
    } else {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    glBindVertexArray(quadVao);
    const bool sameSize = outputWidth == viewSize.width && outputHeight == viewSize.height;
    const GLuint program = sameSize ? sameSizeCompositeShader.program : compositeShader.program;
    glUseProgram(program);
    setUniform(program, "image", 0);
    setUniform(program, "blurImage", 1);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, colorTextures[0]);
    glActiveTexture(GL_TEXTURE1);
    // A reduced glow comes back up to the window's size by the texture's linear filtering.
    glBindTexture(GL_TEXTURE_2D, glowTexture());
    glDrawArrays(GL_TRIANGLES, 0, 6);
    glBindVertexArray(0);
    glUseProgram(0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE0);
    if (uncleared && depthTest) glEnable(GL_DEPTH_TEST);
}
