// Blur kernels and the glows they give, and the fit of a reduced chain's kernel.
#include "render/bloom_kernel.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

const int glowHalf = 24;  // the window-size glow reaches 10 texels; room for any chain's spread

// A signal on integer texels, index 0 at offset -half.
using Signal = std::vector<double>;

// Linear filtering at a fractional texel position, clamped to the ends.
double sample(const Signal& s, double position) {
    const double clamped = std::clamp(position, 0.0, static_cast<double>(s.size() - 1));
    const size_t i = static_cast<size_t>(std::floor(clamped));
    const double f = clamped - static_cast<double>(i);
    return i + 1 < s.size() ? s[i] * (1.0 - f) + s[i + 1] * f : s[i];
}

Signal blurOnce(const Signal& s, const BlurKernel& k) {
    Signal out(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        const double x = static_cast<double>(i);
        out[i] = k.centre * s[i] + k.nearWeight * (sample(s, x + k.nearOffset) + sample(s, x - k.nearOffset)) +
                 k.farWeight * (sample(s, x + k.farOffset) + sample(s, x - k.farOffset));
    }
    return out;
}

// Weights on whole texels 0 .. 4 away; the pairs (1, 2) and (3, 4) become one filtered tap each.
using Weights = std::array<double, 5>;

BlurKernel kernelFrom(const Weights& w) {
    BlurKernel k;
    k.centre = static_cast<float>(w[0]);
    k.nearWeight = static_cast<float>(w[1] + w[2]);
    k.nearOffset = static_cast<float>(k.nearWeight > 0 ? 1.0 + w[2] / (w[1] + w[2]) : 1.0);
    k.farWeight = static_cast<float>(w[3] + w[4]);
    k.farOffset = static_cast<float>(k.farWeight > 0 ? 3.0 + w[4] / (w[3] + w[4]) : 3.0);
    return k;
}

// Solves the small symmetric system a x = b by Gaussian elimination with pivoting; false when
// it is singular.
template <size_t N>
bool solve(std::array<std::array<double, N>, N> a, std::array<double, N> b, std::array<double, N>& x, size_t n) {
    for (size_t c = 0; c < n; ++c) {
        size_t pivot = c;
        for (size_t r = c + 1; r < n; ++r) {
            if (std::fabs(a[r][c]) > std::fabs(a[pivot][c])) pivot = r;
        }
        if (std::fabs(a[pivot][c]) < 1e-12) return false;
        std::swap(a[c], a[pivot]);
        std::swap(b[c], b[pivot]);
        for (size_t r = c + 1; r < n; ++r) {
            const double f = a[r][c] / a[c][c];
            for (size_t k = c; k < n; ++k) a[r][k] -= f * a[c][k];
            b[r] -= f * b[c];
        }
    }
    for (size_t c = n; c-- > 0;) {
        double sum = b[c];
        for (size_t k = c + 1; k < n; ++k) sum -= a[c][k] * x[k];
        x[c] = sum / a[c][c];
    }
    return true;
}

// The glow at the edge of a wide bright area: the running sum of a texel's glow. The look's own
// kernel takes every second texel, so a single texel's glow is a comb; what shows is its
// envelope, which the edge's glow follows.
Signal edgeGlow(Signal glow) {
    for (size_t i = 1; i < glow.size(); ++i) glow[i] += glow[i - 1];
    return glow;
}

}  // namespace

BlurKernel windowSizeBlurKernel() {
    BlurKernel k;
    k.centre = 0.2028f;
    k.nearOffset = 2.0f;
    k.nearWeight = 0.1696f;
    k.farOffset = 4.094f;
    k.farWeight = 0.2290f;
    return k;
}

std::vector<double> windowSizeGlow(int half) {
    Signal s(static_cast<size_t>(2 * half + 1), 0.0);
    s[static_cast<size_t>(half)] = 1.0;
    const BlurKernel k = windowSizeBlurKernel();
    return blurOnce(blurOnce(s, k), k);
}

DownsampleTaps tentDownsampleTaps(int divisor) {
    // The tent's weights at the texel centres 0.5, 1.5, .. from the block's centre, paired.
    DownsampleTaps taps;
    const int texels = divisor;  // on each side
    taps.pairs = (texels + 1) / 2;
    double total = 0.0;
    for (int i = 0; i < texels; ++i) total += 2.0 * (1.0 - (i + 0.5) / divisor);
    for (int pair = 0; pair < taps.pairs; ++pair) {
        const double a = 1.0 - (2 * pair + 0.5) / divisor;
        const double b = 2 * pair + 1 < texels ? 1.0 - (2 * pair + 1.5) / divisor : 0.0;
        taps.weights[pair] = static_cast<float>((a + b) / total);
        taps.offsets[pair] = static_cast<float>(2 * pair + 0.5 + b / (a + b));
    }
    return taps;
}

TexelRect reducedTexelsInside(const TexelRect& rect, int divisor, int width, int height) {
    // Reduced texel q's tent reads window texels q * d - d / 2 - 1 .. q * d + 3 d / 2 (with the
    // texel to spare on each side); it must start at or after `low` and end before `high`.
    auto range = [divisor](int low, int high, int size, int& first, int& end) {
        const int reduced = (size + divisor - 1) / divisor;
        first = low <= 0 ? 0 : (low + divisor / 2 + 1 + divisor - 1) / divisor;
        const int last = high - 1 - (3 * divisor) / 2;  // q * d may reach this and no further
        end = high >= size ? reduced : std::min(reduced, last < 0 ? 0 : last / divisor + 1);
    };
    if (rect.empty()) return {};
    TexelRect reduced;
    range(rect.x0, rect.x1, width, reduced.x0, reduced.x1);
    range(rect.y0, rect.y1, height, reduced.y0, reduced.y1);
    return reduced.empty() ? TexelRect{} : reduced;
}

std::vector<double> reducedGlow(const BlurKernel& kernel, int divisor, int phase, int half) {
    // Reduced texel b covers window texels b * divisor .. (b + 1) * divisor - 1, counting from the
    // bright texel's block; its tent reaches the blocks on either side.
    const int blocks = (2 * half) / divisor + 4;
    Signal reduced(static_cast<size_t>(2 * blocks + 1), 0.0);
    for (int b = -1; b <= 1; ++b) {
        const double fromCentre = (phase + 0.5) - (b + 0.5) * divisor;
        reduced[static_cast<size_t>(blocks + b)] = std::max(0.0, 1.0 - std::fabs(fromCentre) / divisor) / divisor;
    }
    reduced = blurOnce(reduced, kernel);
    Signal out(static_cast<size_t>(2 * half + 1));
    for (int n = -half; n <= half; ++n) {
        // The full-size texel's centre in reduced texels, where reduced texel b's centre is b.
        const double centre = (static_cast<double>(n + phase) + 0.5) / divisor - 0.5;
        out[static_cast<size_t>(n + half)] = sample(reduced, centre + blocks);
    }
    return out;
}

BlurKernel fittedBlurKernel(int divisor) {
    if (divisor <= 1) return windowSizeBlurKernel();
    const Signal target = edgeGlow(windowSizeGlow(glowHalf));
    // The reduced glow is linear in the weights: the glow of weight i alone, for every phase.
    std::array<std::vector<Signal>, 5> basis;
    for (size_t i = 0; i < 5; ++i) {
        Weights w{};
        w[i] = 1.0;
        for (int phase = 0; phase < divisor; ++phase) {
            basis[i].push_back(edgeGlow(reducedGlow(kernelFrom(w), divisor, phase, glowHalf)));
        }
    }
    // Least squares over every subset of weights left free (the others zero), with the sum
    // w0 + 2 (w1 + .. + w4) = 1 held by a heavy extra row; the best subset whose weights are
    // all non-negative wins. Thirty-two small systems.
    const double sumRow = 1e3;
    const double tapCount[5] = {1, 2, 2, 2, 2};
    Weights best{};
    double bestError = -1.0;
    for (unsigned mask = 1; mask < 32; ++mask) {
        std::array<size_t, 5> free{};
        size_t n = 0;
        for (size_t i = 0; i < 5; ++i) {
            if (mask & (1u << i)) free[n++] = i;
        }
        std::array<std::array<double, 5>, 5> a{};
        std::array<double, 5> b{}, x{};
        for (size_t r = 0; r < n; ++r) {
            for (size_t c = 0; c < n; ++c) {
                double dot = sumRow * sumRow * tapCount[free[r]] * tapCount[free[c]];
                for (int phase = 0; phase < divisor; ++phase) {
                    for (size_t t = 0; t < target.size(); ++t)
                        dot += basis[free[r]][phase][t] * basis[free[c]][phase][t];
                }
                a[r][c] = dot;
            }
            double dot = sumRow * sumRow * tapCount[free[r]];
            for (int phase = 0; phase < divisor; ++phase) {
                for (size_t t = 0; t < target.size(); ++t) dot += basis[free[r]][phase][t] * target[t];
            }
            b[r] = dot;
        }
        if (!solve(a, b, x, n)) continue;
        Weights w{};
        bool feasible = true;
        for (size_t r = 0; r < n; ++r) {
            w[free[r]] = x[r];
            feasible = feasible && x[r] >= 0.0;
        }
        if (!feasible) continue;
        double error = 0.0;
        for (int phase = 0; phase < divisor; ++phase) {
            const Signal glow = edgeGlow(reducedGlow(kernelFrom(w), divisor, phase, glowHalf));
            for (size_t t = 0; t < target.size(); ++t) error += (glow[t] - target[t]) * (glow[t] - target[t]);
        }
        if (bestError < 0.0 || error < bestError) {
            bestError = error;
            best = w;
        }
    }
    return kernelFrom(best);
}

double glowMismatch(const BlurKernel& kernel, int divisor) {
    const Signal target = edgeGlow(windowSizeGlow(glowHalf));
    double worst = 0.0;
    for (int phase = 0; phase < std::max(divisor, 1); ++phase) {
        const Signal glow =
            edgeGlow(divisor <= 1 ? windowSizeGlow(glowHalf) : reducedGlow(kernel, divisor, phase, glowHalf));
        for (size_t t = 0; t < target.size(); ++t) worst = std::max(worst, std::fabs(glow[t] - target[t]));
    }
    return worst;
}
