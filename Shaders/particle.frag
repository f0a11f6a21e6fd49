#version 430 core
// A star's glow: a round head with a whiter core, and a trail that narrows and fades behind it,
// taking the trail's colour. Light well beyond white reads against the day sky after tone
// mapping; fainter light is blended in by its strength, so that it adds to what is behind it
// about as light does.
layout(location = 0) out vec4 fragColor;
layout(location = 1) out vec4 brightColor;

in vec2 streak;
flat in vec3 headLight;
flat in vec3 trailLight;
flat in float heat;
flat in float trailLength;

void main() {
    float along = streak.x;
    // 0 at the head's centre, 1 where the trail ends; a short trail only blurs the head.
    float behind = trailLength > 0.0 ? clamp(along / trailLength, 0.0, 1.0) : 0.0;
    float width = 1.0 - 0.85 * behind * smoothstep(0.0, 2.0, trailLength);
    float past = along - clamp(along, 0.0, trailLength);
    float q = min(length(vec2(past, streak.y)) / width, 1.0);
    float glow = (1.0 - q) * (1.0 - q) * (1.0 - behind);
    vec3 light = mix(headLight, trailLight, min(behind * 2.0, 1.0)) * glow;
    // The core burns whiter than the glow around it, white-hot just after the burst.
    float core = (0.15 + 0.85 * heat) * exp(-4.0 * dot(streak, streak));
    float strongest = max(light.r, max(light.g, light.b));
    light = mix(light, vec3(strongest), core);

    float alpha = clamp(strongest, 0.0, 1.0);
    fragColor = vec4(light / max(alpha, 1e-4), alpha);
    // The blur has already run when the particles are drawn; keep the second target defined.
    brightColor = vec4(max(light - vec3(1.0), vec3(0.0)), alpha);
}
