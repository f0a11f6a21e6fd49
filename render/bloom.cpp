// Bloom: the off-screen target, the ping-pong Gaussian blur and the composite onto the window.
#include "render/scene_renderer.h"

#include "core/launch_options.h"
#include "render/opaque_drawing.h"
#include "render/textured_quad.h"
#include "render/uniforms.h"

#include <iostream>

namespace {

void defineColorTexture(GLuint texture, int width, int height) {
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB16F, width, height, 0, GL_RGB, GL_FLOAT, nullptr);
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

void SceneRenderer::createBloomTargets() {
    const int width = launchOptions.windowWidth;
    const int height = launchOptions.windowHeight;

    glGenFramebuffers(1, &hdrFramebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, hdrFramebuffer);
    glGenTextures(2, colorTextures);
    for (int i = 0; i < 2; ++i) {
        defineColorTexture(colorTextures[i], width, height);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + i, GL_TEXTURE_2D, colorTextures[i], 0);
    }
    glGenRenderbuffers(1, &depthRenderbuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, depthRenderbuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthRenderbuffer);
    glDrawBuffers(2, drawBuffers);
    checkFramebufferComplete();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);

    glGenFramebuffers(2, pingpongFramebuffers);
    glGenTextures(2, pingpongTextures);
    for (int i = 0; i < 2; ++i) {
        glBindFramebuffer(GL_FRAMEBUFFER, pingpongFramebuffers[i]);
        defineColorTexture(pingpongTextures[i], width, height);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, pingpongTextures[i], 0);
        checkFramebufferComplete();
    }

    createTexturedQuad(quadVao, quadVbo);  // stays bound
}

void SceneRenderer::blurPass() {
    PassScope timing(passTimer, RenderPass::Blur);
    horizontal = true;
    bool first = true;
    OpaqueDrawing opaque;  // every blurred texel is written whole
    glUseProgram(blurShader.program);
    setUniform(blurShader.program, "image", 0);
    glActiveTexture(GL_TEXTURE0);
    // Horizontal into ping-pong 1 from the bright image, vertical into 0, and once more.
    for (int step = 0; step < 4; ++step) {
        glBindFramebuffer(GL_FRAMEBUFFER, pingpongFramebuffers[horizontal ? 1 : 0]);
        setUniform(blurShader.program, "horizontal", horizontal ? 1 : 0);
        glBindTexture(GL_TEXTURE_2D, first ? colorTextures[1] : pingpongTextures[horizontal ? 0 : 1]);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glBindVertexArray(quadVao);
        glDrawArrays(GL_TRIANGLES, 0, 6);
        horizontal = !horizontal;
        first = false;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, hdrFramebuffer);
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindVertexArray(0);
    glUseProgram(0);
}

void SceneRenderer::compositePass() {
    PassScope timing(passTimer, RenderPass::Composite);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    OpaqueDrawing opaque;  // the frame covers the window whole
    // The composite fills the real framebuffer, which may differ from the requested size.
    glViewport(0, 0, outputWidth, outputHeight);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glBindVertexArray(quadVao);
    glUseProgram(compositeShader.program);
    setUniform(compositeShader.program, "image", 0);
    setUniform(compositeShader.program, "blurImage", 1);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, colorTextures[0]);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, pingpongTextures[horizontal ? 0 : 1]);
    glDrawArrays(GL_TRIANGLES, 0, 6);
    glBindVertexArray(0);
    glUseProgram(0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE0);
}
