// The bloom's blur kernels as plain numbers: the window-size chain's, and one for a chain at a
// fraction of the window's size, fitted so that the glow it gives matches.
#pragma once

#include "render/shadow_regions.h"

#include <vector>

// One pass of a symmetric blur in five fetches: the centre and two filtered taps on each side,
// offsets in texels of the image blurred.
struct BlurKernel {
    float centre = 1.0f;
    float nearOffset = 1.0f, nearWeight = 0.0f;
    float farOffset = 2.0f, farWeight = 0.0f;
};

// The look's own kernel: at the window's size, two passes along each axis.
BlurKernel windowSizeBlurKernel();

// The glow of the window-size chain along one axis: the image of a single bright texel after two
// passes, texels -half .. half around it.
std::vector<double> windowSizeGlow(int half);

// How a chain at 1 / divisor of the window's size takes the bright image down: a tent twice the
// block's width around each block's centre (a plain block average would move the glow with where
// a bright edge falls in its block), along each axis as pairs of filtered taps on either side of
// the centre, offsets in window texels.
struct DownsampleTaps {
    int pairs = 0;
    float offsets[2] = {0.0f, 0.0f};
    float weights[2] = {0.0f, 0.0f};  // of each tap; both sides together sum to one
};
// For a divisor of 2 or 4.
DownsampleTaps tentDownsampleTaps(int divisor);

// The texels of a chain at 1 / divisor of a width x height window whose downsampling tent reads
// only window texels inside `rect` (a texel to spare at each side for the filtered taps); where
// the tent reaches past the window's edge, the fetch clamps and the edge texel counts as inside.
// A bright area inside `rect` shrunk by 2 * divisor + 2 on each side reaches only these texels.
TexelRect reducedTexelsInside(const TexelRect& rect, int divisor, int width, int height);

// The glow along one axis of a chain at 1 / divisor of the window's size: the bright image taken
// down by the tent, one pass of the kernel, and back up by linear filtering; for a bright texel
// at `phase` (0 .. divisor - 1) within its block, texels -half .. half around it.
std::vector<double> reducedGlow(const BlurKernel& kernel, int divisor, int phase, int half);

// The kernel whose reduced glow comes closest, over every phase, to the window-size glow at the
// edge of a wide bright area (what shows: the look's kernel takes every second texel, so one
// texel's glow is a comb); its weights are not negative and sum to one. Divisor 1 gives the
// window-size kernel.
BlurKernel fittedBlurKernel(int divisor);

// The largest difference between the two glows at the edge of a bright area of 1, over every
// phase.
double glowMismatch(const BlurKernel& kernel, int divisor);
