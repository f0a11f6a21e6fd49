#version 430 core
// Fireworks, one invocation per record of the current list. A rocket climbs, slowing, and leaves
// a trail of embers; at the top of its climb it bursts into a shell of a few hundred coloured
// stars that streak embers behind them; some stars burst again into crackling sparks;
// everything falls through the air, fades and dies. Motion, ages, trails and bursts are exact for
// any time step, so a firework looks the same at 4 and at 400 frames per second.
//
// A launch record (paramsA.w = -1, intParam 3) is a rocket; paramsA.x (4 s) is its longest
// flight. From its first update on, the program keeps every record in its first 64 bytes:
//   position.xyz  place (m)              position.w  drawn size (the shape's scale)
//   velocity.xyz  velocity (m/s)         velocity.w  age (s)
//   color.rgb     colour                 color.a     brightness: 1 new, 0 gone
//   paramsA.x     fuse: seconds from birth to the record's burst or end
//   paramsA.w     seed + 2^20 * kind: a random seed below 2^20 and what the record is
// The kind fixes the rest (air drag, gravity, trail, crackle, size, what it bursts into):
// paramsA.y and .z are written as 0, and the last 32 bytes (paramsB, intParam, reserved) are
// not written; of them only a launch record's intParam is read.
//
// Speed on llvmpipe, which runs compute programs on the CPU eight invocations side by side: such
// a vector runs every branch any of them takes, and a loop body at least once, so the rare work
// (trails and bursts) costs every record something. Hence 64 bytes moved per record where a
// plain copy moves 96, the rare work in one loop with no trigonometry, and few hashes.

layout(local_size_x = 128, local_size_y = 1, local_size_z = 1) in;

struct Particle {
    vec4 position;
    vec4 velocity;
    vec4 color;
    vec4 paramsA;
    vec4 paramsB;
    ivec4 stage;  // x: intParam; y, z, w: reserved
};

layout(std430, binding = 1) readonly restrict buffer CurrentList { Particle current[]; };
layout(std430, binding = 2) writeonly restrict buffer NextList { Particle next[]; };
layout(std430, binding = 7) readonly restrict buffer TimeStep { float timeStep; };
layout(binding = 0, offset = 0) uniform atomic_uint written;
layout(binding = 0, offset = 4) uniform atomic_uint inputCount;

// What a record is.
const uint ROCKET = 0u;         // climbs and bursts into a shell of stars
const uint STAR = 1u;           // a star of the shell, trailing embers
const uint DOUBLE_STAR = 2u;    // a star that bursts again into crackling sparks
const uint ROCKET_EMBER = 3u;   // the rocket's golden trail
const uint STAR_EMBER = 4u;     // a star's streak
const uint CRACKLE_SPARK = 5u;  // a blinking spark of a second burst

const uint seedBits = 20u;
const uint seedMask = (1u << seedBits) - 1u;
const float gravity = 9.81;

// The rocket: from 70 m/s, against drag 1.5/s, it tops out about 37 m up after 1.7 s.
const float rocketDrag = 1.5;
// A shell: a few hundred stars at nearly one speed; a share of them burst again.
const uint shellStars = 260u;   // plus up to 79 more
const float doubleStarShare = 0.18;
const uint crackleSparks = 8u;  // plus up to 7 more per double star

// Sparks that read well against the blue sky: a shell leads with a hue from violet through red
// and gold to green, adds a second one across the colour wheel, and some glitter.
const vec3 glitter = vec3(1.0, 0.85, 0.5);

// ---- What each kind of record does ----

float dragOf(uint kind) {
    return kind == ROCKET ? rocketDrag : kind <= DOUBLE_STAR ? 1.3 : kind == CRACKLE_SPARK ? 2.5 : 3.0;
}

float gravityOf(uint kind) {
    return kind == ROCKET_EMBER || kind == STAR_EMBER ? 4.0 : gravity;
}

// Embers left behind per second.
float trailOf(uint kind) {
    return kind == ROCKET ? 50.0 : kind <= DOUBLE_STAR ? 16.0 : 0.0;
}

// A star's streak starts once the shell has opened. As a newborn leaves nothing behind in the
// step it is born in, this also keeps the stars' streaks exact down to 4 frames per second.
float trailStartOf(uint kind) {
    return kind == ROCKET ? 0.0 : 0.25;
}

float sizeOf(uint kind) {
    return kind == ROCKET ? 3.0 : kind <= DOUBLE_STAR ? 4.5 : kind == ROCKET_EMBER ? 1.8 : kind == STAR_EMBER ? 2.0 : 2.2;
}

// ---- Randomness: hashes of a record's own seed, never of the frame ----

uint hash(uint x) {
    x ^= x >> 16;
    x *= 0x7feb352du;
    x ^= x >> 15;
    x *= 0x846ca68bu;
    x ^= x >> 16;
    return x;
}

// The given bits of a random word as a value in [0, 1).
float part(uint word, uint shift, uint bits) {
    return float((word >> shift) & ((1u << bits) - 1u)) / float(1u << bits);
}

// A fully saturated colour of a hue in [0, 1), squared so that the primaries stay pure after
// tone mapping.
vec3 vivid(float hue) {
    float h = hue * 6.0;
    vec3 rgb = clamp(vec3(abs(h - 3.0) - 1.0, 2.0 - abs(h - 2.0), 2.0 - abs(h - 4.0)), 0.0, 1.0);
    return rgb * rgb;
}

// ---- Motion ----

struct Motion {
    vec3 position;
    vec3 velocity;
};

// Exact flight for t seconds under gravity g and linear drag k (dv/dt = -g ŷ - k v):
//   v' = v e + gv t phi,  p' = p + v t phi + gv t² psi,  with x = k t, e = exp(-x),
//   phi = (1 - e) / x and psi = (x - 1 + e) / x²; near x = 0 their series keep the digits.
Motion fly(vec3 p, vec3 v, float k, float g, float t) {
    float x = k * t;
    float e = exp(-x);
    bool small = x < 0.1;
    float phi = small ? 1.0 - x * (0.5 - x * (1.0 / 6.0 - x * (1.0 / 24.0 - x / 120.0))) : (1.0 - e) / x;
    float psi = small ? 0.5 - x * (1.0 / 6.0 - x * (1.0 / 24.0 - x / 120.0)) : (x - 1.0 + e) / (x * x);
    vec3 gv = vec3(0.0, -g, 0.0);
    return Motion(p + v * (t * phi) + gv * (t * t * psi), v * e + gv * (t * phi));
}

// Seconds until a rising record stops climbing: v_y(t) = 0.
float untilTop(float vy, float k, float g) {
    if (vy <= 0.0) return 0.0;
    return k > 1e-4 ? log(1.0 + k * vy / g) / k : vy / g;
}

// ---- Records ----

// Brightness and size from the age: full for most of the life, then a quick fade; crackling
// sparks blink by their age, so the blinking does not depend on the frame rate either.
vec2 brightnessAndSize(uint kind, float age, float fuse, uint seed) {
    float life = clamp(age / fuse, 0.0, 1.0);
    float glow = 1.0 - life * life * life;
    uint tick = uint(age * 18.0);
    bool dark = kind == CRACKLE_SPARK && ((seed + tick) * 0x9e3779b9u) >> 30 == 0u;
    return vec2(glow * (dark ? 0.15 : 1.0), sizeOf(kind) * (0.4 + 0.6 * glow));
}

// Appends a record to the next list; beyond the capacity it is dropped.
void emit(uint kind, uint seed, Motion m, float age, vec3 colour, float fuse) {
    uint slot = atomicCounterIncrement(written);
    if (slot >= uint(next.length())) return;
    vec2 look = brightnessAndSize(kind, age, fuse, seed);
    next[slot].position = vec4(m.position, look.y);
    next[slot].velocity = vec4(m.velocity, age);
    next[slot].color = vec4(colour, look.x);
    next[slot].paramsA = vec4(fuse, 0.0, 0.0, float(seed + (kind << seedBits)));
}

void main() {
    uint index = gl_GlobalInvocationID.x;
    if (index >= atomicCounter(inputCount)) return;  // the last group's spare invocations
    vec3 position = current[index].position.xyz;
    vec4 velocity = current[index].velocity;
    vec3 colour = current[index].color.rgb;
    vec2 fuseAndSeed = current[index].paramsA.xw;

    // A launch record becomes a rocket with its seed (two launches in one frame with the same
    // speed still differ by their place in the list) and a fuse that ends at the top of its
    // climb, where its motion takes it from here on.
    if (fuseAndSeed.y < 0.0) {
        if (current[index].stage.x != 3) return;  // a rocket is all a launch makes
        uint seed = hash(floatBitsToUint(velocity.y) ^ (index * 0x9e3779b9u)) & seedMask;
        fuseAndSeed = vec2(min(fuseAndSeed.x, velocity.w + untilTop(velocity.y, rocketDrag, gravity)), float(seed));
    }
    uint seed = uint(fuseAndSeed.y) & seedMask;
    uint kind = uint(fuseAndSeed.y) >> seedBits;
    float fuse = fuseAndSeed.x;
    float drag = dragOf(kind);
    float fall = gravityOf(kind);

    // This step the record flies up to its burst or its end, not beyond.
    float dt = max(timeStep, 0.0);
    float age = velocity.w;
    bool ends = fuse - age <= dt;
    float flown = ends ? max(fuse - age, 0.0) : dt;

    // On the way it leaves an ember at every multiple of its trail's interval, and at the end
    // it may burst.
    float rate = trailOf(kind);
    float firstEmber = floor(max(age, trailStartOf(kind)) * rate) + 1.0;
    float lastEmber = min(floor((age + flown) * rate), firstEmber + 63.0);
    uint embers = uint(max(lastEmber - firstEmber + 1.0, 0.0));
    uint children = !ends ? 0u
                  : kind == ROCKET ? shellStars + (seed ^ (seed >> 11)) % 80u
                  : kind == DOUBLE_STAR ? crackleSparks + (seed >> 5) % 8u : 0u;

    // Each newborn starts where its parent is at that moment and flies on by itself to the end
    // of the step: an ember pushed at random, or a star or spark sent out along the burst's
    // spiral over the sphere, child i of n at height 1 - (2i + 1) / n, turned by the golden
    // angle from the one before. Most vectors skip this loop.
    const vec2 goldenTurn = vec2(-0.7373688, -0.6754903);  // cos and sin of 2.3999632
    vec2 turn = normalize(vec2(part(seed, 3u, 8u), part(seed, 11u, 8u)) - 0.4995);
    for (uint j = 0u; j < embers + children; ++j) {
        bool ember = j < embers;
        uint number = ember ? uint(firstEmber) + j : j - embers;
        float born = ember ? float(number) / rate - age : flown;  // seconds into the step
        Motion at = fly(position, velocity.xyz, drag, fall, born);
        uint own = hash(seed * 0x9e3779b1u + number + (ember ? 0x400u : 0u)) & seedMask;
        float r = part(own, 8u, 8u);
        bool again = part(own, 0u, 8u) < doubleStarShare;
        uint childKind = ember ? (kind == ROCKET ? ROCKET_EMBER : STAR_EMBER)
                       : kind == ROCKET ? (again ? DOUBLE_STAR : STAR) : CRACKLE_SPARK;
        bool star = childKind == STAR || childKind == DOUBLE_STAR;

        float z = 1.0 - (2.0 * float(number) + 1.0) / float(children);
        vec3 heading = ember ? vec3(part(own, 0u, 8u), r, part(own, 12u, 8u)) * 2.0 - 1.0
                             : vec3(sqrt(max(1.0 - z * z, 0.0)) * turn, z);
        if (!ember) turn = vec2(turn.x * goldenTurn.x - turn.y * goldenTurn.y, turn.x * goldenTurn.y + turn.y * goldenTurn.x);
        // The stars of one shell share their speed and two hues, from the rocket's seed.
        float carry = ember ? 0.1 : star ? 0.3 : 1.0;
        float kick = ember ? 1.5 : star ? (19.0 + 5.0 * part(seed, 16u, 4u)) * (0.92 + 0.08 * r) : 5.0 + 3.0 * r;
        float pick = part(own, 16u, 4u);
        float lead = fract(0.76 + 0.64 * part(seed, 0u, 8u));
        float hue = pick < 0.6 ? lead : fract(lead + 0.3 + 0.4 * part(seed, 8u, 8u));
        vec3 childColour = childKind == ROCKET_EMBER ? colour * vec3(1.0, 0.55, 0.2)
                         : star ? (pick < 0.9 ? vivid(hue) : glitter)
                         : childKind == CRACKLE_SPARK ? mix(colour, glitter, 0.6) : colour;
        float childFuse = childKind == ROCKET_EMBER ? 0.35 + 0.3 * r
                        : childKind == STAR_EMBER ? 0.2 + 0.15 * r
                        : childKind == CRACKLE_SPARK ? 0.5 + 0.4 * r
                        : again ? 0.9 + 0.4 * r : 1.7 + 0.6 * r;
        float rest = dt - born;
        // A spark whose whole life fits in the rest of this step is never seen.
        if (rest < childFuse || childKind == DOUBLE_STAR) {
            Motion now = fly(at.position, at.velocity * carry + heading * kick, dragOf(childKind), gravityOf(childKind), rest);
            emit(childKind, own, now, rest, childColour, childFuse);
        }
    }

    // The record itself, unless it burst or burnt out within the step.
    if (!ends) emit(kind, seed, fly(position, velocity.xyz, drag, fall, dt), age + dt, colour, fuse);
}
