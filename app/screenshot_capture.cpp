// The GL side of a screenshot: the back buffer read after the composite, before the swap.
#include "app/screenshot.h"

#include <GL/glew.h>

void takeScreenshot(int width, int height, KeySwitches& status) {
    if (width <= 0 || height <= 0) return;
    // Rows of four-byte pixels need no pack alignment of their own.
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    saveScreenshotAndSay(screenshotFolder(), width, height, pixels, status);
}
