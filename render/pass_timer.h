// Optional probes around the render passes, so a benchmark can time them without changing them.
#pragma once

#include <chrono>

enum class RenderPass { Shadow, Scene, SunAndFlares, Blur, ParticleUpdate, ParticleDraw, Overlay, Composite, Ghost };

class PassTimer {
public:
    virtual ~PassTimer() = default;
    virtual void begin(RenderPass pass) = 0;
    virtual void end(RenderPass pass) = 0;
};

// Times the enclosing block when a timer is attached; costs a null test otherwise.
class PassScope {
public:
    PassScope(PassTimer* timer, RenderPass pass) : timer_(timer), pass_(pass) {
        if (timer_) timer_->begin(pass_);
    }
    ~PassScope() {
        if (timer_) timer_->end(pass_);
    }
    PassScope(const PassScope&) = delete;
    PassScope& operator=(const PassScope&) = delete;

private:
    PassTimer* timer_;
    RenderPass pass_;
};

// The CPU time of our own work inside the passes (culling, uniforms, texture units, sun
// placement), apart from the draws and the waits that belong to the driver.
struct CpuTally {
    std::chrono::steady_clock::duration spent{0};
};

// Adds the enclosing block's wall time to the tally when one is attached.
class CpuScope {
public:
    explicit CpuScope(CpuTally* tally) : tally_(tally) {
        if (tally_) start_ = std::chrono::steady_clock::now();
    }
    ~CpuScope() {
        if (tally_) tally_->spent += std::chrono::steady_clock::now() - start_;
    }
    CpuScope(const CpuScope&) = delete;
    CpuScope& operator=(const CpuScope&) = delete;

private:
    CpuTally* tally_;
    std::chrono::steady_clock::time_point start_;
};
