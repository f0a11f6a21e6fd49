// An optional probe around each render pass, so a benchmark can time them without changing them.
#pragma once

enum class RenderPass { Shadow, Scene, SunAndFlares, Blur, Overlay, Composite };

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
