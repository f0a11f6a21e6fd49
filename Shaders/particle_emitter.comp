#version 430 core
// Fireworks, one invocation per record of the current list. A rocket climbs, slowing, with a
// golden trail of sparks; at the top of its climb it bursts into a shell of stars whose kind its
// launch speed picks, by the bands of particles/firework_shells.h:
//   peony          a sphere of coloured stars around a smaller sphere (pistil) of a second colour
//   willow         slow gold stars whose long trails hang and droop as the stars fall
//   ring           a flat ring of stars in two colours, in a plane tilted at random
//   chrysanthemum  a sphere of coloured stars trailing long gold sparks
//   crossette      a few heavy stars with gold trails, each splitting into a cross of four
//   strobe         a sphere of white stars blinking on and off, each at its own rate and phase
// A star burns white-hot at the burst, then in the colour of its metal, then cools to orange and
// dark red embers as it falls and fades; gold trails glow gold to dark red. Motion, ages,
// trails, blinking and bursts are exact for any time step, so a firework looks the same at 4 and
// at 400 frames per second.
//
// A launch record (paramsA.w = -1, intParam 3) is a rocket; paramsA.x (4 s) is its longest
// flight. From its first update on, the program keeps every record in its first 64 bytes:
//   position.xyz  place (m)              position.w  size: the radius of the star's glow (m)
//   velocity.xyz  velocity (m/s)         velocity.w  age (s)
//   color         what the particle shaders draw, as pairs of halves (as packHalf2x16 packs them):
//                 x (red, green), y (blue, heat): the head's light, brightness included, and
//                 how white-hot its core burns (0 to 1); z (x, y), w (z, tint): the trail, from
//                 the head back to where the star was a moment ago (m), and its colour from the
//                 star's own (0) to gold (1)
//   paramsA.x     fuse: seconds from birth to the record's burst or end
//   paramsA.y     a star's colour (an index into the palette); a rocket's shell (0 to 5)
//   paramsA.w     seed + 2^20 * kind: a random seed below 2^20 and what the record is
// paramsA.z is written as 0, and the last 32 bytes (paramsB, intParam, reserved) are not
// written; of them only a launch record's intParam is read. The trail is drawn by stretching
// the particle's octahedron along it (Shaders/particle.vert), so a streak costs no records.
//
// Speed on llvmpipe, which runs compute programs on the CPU eight invocations side by side: such
// a vector runs every branch any of them takes, and a loop body at least once, so the rare work
// (rocket trails and bursts) costs every record something. Hence 64 bytes moved per record where
// a plain copy moves 96, the rare work in one loop, trigonometry only where a shell or a
// crossette bursts, and few hashes.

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

// What a record is. A shell's stars are of kind PEONY + shell, in the order of the bands.
const uint ROCKET = 0u;        // climbs and bursts into a shell of stars
const uint ROCKET_SPARK = 1u;  // the rocket's golden trail
const uint PEONY = 2u;
const uint WILLOW = 3u;
const uint RING = 4u;
const uint CHRYSANTHEMUM = 5u;
const uint CROSSETTE = 6u;  // splits into four PIECEs at the end of its fuse
const uint STROBE = 7u;
const uint PIECE = 8u;  // a quarter of a crossette's star

const uint seedBits = 20u;
const uint seedMask = (1u << seedBits) - 1u;
const float gravity = 9.81;

// The rocket: from 70 m/s, against drag 1.5/s, it tops out about 37 m up after 1.7 s.
const float rocketDrag = 1.5;
// The launch speeds where the bands of the shells start (particles/firework_shells.h).
const float bandStarts[5] = float[](71.171875, 72.328125, 73.5, 74.671875, 75.828125);
// When a crossette's stars split, and when a strobe's stars start blinking, after the burst.
const float crossetteSplit = 0.75;
const float strobeBlink = 0.3;

// ---- What each kind of record does, by kind ----
//                                  rocket spark  peony willow ring  chrys cross strobe piece
const float dragOf[9] = float[](rocketDrag, 3.0, 1.3, 1.9, 1.3, 1.3, 1.0, 1.4, 1.6);
const float gravityOf[9] = float[](gravity, 4.0, gravity, gravity, gravity, gravity, gravity, gravity, gravity);
// The glow's radius (m) at full brightness.
const float sizeOf[9] = float[](0.4, 0.15, 0.5, 0.4, 0.5, 0.42, 0.55, 0.45, 0.42);
// How long a stretch of its path the trail shows (s): a blur of motion for plain stars, long
// spark trails for charcoal ones.
const float trailOf[9] = float[](0.06, 0.05, 0.1, 0.85, 0.12, 0.45, 0.35, 0.0, 0.2);
// The trail's colour: the star's own (0) or gold (1), from charcoal in the star.
const float tintOf[9] = float[](1.0, 1.0, 0.0, 1.0, 0.0, 1.0, 1.0, 0.0, 0.0);

// Metal salts and what they burn: strontium red, barium green, copper blue, sodium yellow,
// calcium orange, strontium with copper purple; magnesium white and charcoal gold.
const vec3 palette[8] = vec3[](vec3(1.0, 0.03, 0.02), vec3(0.03, 1.0, 0.05), vec3(0.02, 0.12, 1.0),
                               vec3(1.0, 0.72, 0.05), vec3(1.0, 0.35, 0.02), vec3(0.55, 0.02, 1.0),
                               vec3(0.85, 0.9, 1.0), vec3(1.0, 0.55, 0.15));
const float WHITE = 6.0;
const float GOLD = 7.0;
const vec3 emberOrange = vec3(1.0, 0.3, 0.03);
const vec3 emberRed = vec3(0.8, 0.04, 0.0);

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

// ---- Motion ----

struct Motion {
    vec3 position;
    vec3 velocity;
};

// Exact flight for t seconds (t < 0 flies back) under gravity g and linear drag k
// (dv/dt = -g ŷ - k v):
//   v' = v e + gv t phi,  p' = p + v t phi + gv t² psi,  with x = k t, e = exp(-x),
//   phi = (1 - e) / x and psi = (x - 1 + e) / x²; near x = 0 their series keep the digits.
Motion fly(vec3 p, vec3 v, float k, float g, float t) {
    float x = k * t;
    float e = exp(-x);
    bool small = abs(x) < 0.1;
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

// The shell a launch at this upward speed bursts into: the number of band starts it reaches.
float shellOf(float launchSpeed) {
    float shell = 0.0;
    for (int i = 0; i < 5; ++i) shell += launchSpeed >= bandStarts[i] ? 1.0 : 0.0;
    return shell;
}

// ---- How a record looks at its age ----

struct Look {
    vec3 light;  // colour times brightness
    float heat;  // how white-hot the core is
    float size;
};

// A star: white-hot for its first fifth of a second, then its colour, cooling to orange from
// 40 % of its life and to dark red by 90 %, fading only at the very end. Strobe stars blink by
// their age.
Look lookOf(uint kind, float age, float fuse, uint seed, float colour) {
    float life = clamp(age / max(fuse, 1e-3), 0.0, 1.0);
    float fade = 1.0 - smoothstep(0.8, 1.0, life);
    if (kind == ROCKET) return Look(vec3(1.0, 0.75, 0.4) * 3.0, 0.8, sizeOf[ROCKET]);
    if (kind == ROCKET_SPARK) {
        vec3 spark = mix(palette[7] * 2.0, emberRed, life);
        return Look(spark * (1.0 - life) * (1.0 - life), 0.0, sizeOf[ROCKET_SPARK]);
    }
    // A crossette's piece is born hot from its star, but not white-hot.
    float hot = kind == PIECE ? 0.0 : max(1.0 - age * 5.0, 0.0);
    hot *= hot;
    vec3 own = palette[int(colour)];
    vec3 cooled = mix(mix(own, emberOrange, smoothstep(0.4, 0.7, life)), emberRed, smoothstep(0.7, 0.9, life));
    float brightness = (kind == WILLOW ? 2.2 : 3.0) * (1.0 - 0.5 * smoothstep(0.4, 0.9, life)) * fade + 6.0 * hot;
    if (kind == STROBE) {
        // 8 to 14 flashes a second, each star in its own phase, dark for 55 % of each.
        float rate = 8.0 + 6.0 * part(seed, 0u, 8u);
        bool dark = age > strobeBlink && fract(age * rate + part(seed, 8u, 8u)) > 0.45;
        brightness *= dark ? 0.03 : 1.6;
    }
    return Look(mix(cooled, vec3(1.0), hot) * brightness, hot, sizeOf[kind] * (0.6 + 0.4 * fade));
}

// ---- Records ----

// The half-precision bits of v, rounded to nearest; magnitudes below 2^-14, which nothing drawn
// needs, become 0, and beyond the largest half stay at it. (packHalf2x16 cost llvmpipe a third
// of a plain copy of the list.) A finite half in the high bits never makes the word a NaN.
uint halfBits(float v) {
    uint bits = floatBitsToUint(v);
    uint magnitude = min(bits & 0x7fffffffu, 0x477fe000u);
    uint rebiased = magnitude < 0x38800000u ? 0u : (magnitude - 0x38000000u + 0x1000u) >> 13;
    return ((bits >> 16) & 0x8000u) | rebiased;
}

float halves(float low, float high) {
    return uintBitsToFloat(halfBits(low) | (halfBits(high) << 16));
}

// Appends a record to the next list; beyond the capacity it is dropped. Its trail reaches back
// along its own path, never to before its birth.
void emit(uint kind, uint seed, Motion m, float age, float fuse, float colour) {
    uint slot = atomicCounterIncrement(written);
    if (slot >= uint(next.length())) return;
    Look look = lookOf(kind, age, fuse, seed, colour);
    float back = min(trailOf[kind], age);
    vec3 trail = fly(m.position, m.velocity, dragOf[kind], gravityOf[kind], -back).position - m.position;
    next[slot].position = vec4(m.position, look.size);
    next[slot].velocity = vec4(m.velocity, age);
    next[slot].color = vec4(halves(look.light.r, look.light.g), halves(look.light.b, look.heat),
                            halves(trail.x, trail.y), halves(trail.z, tintOf[kind]));
    next[slot].paramsA = vec4(fuse, colour, 0.0, float(seed + (kind << seedBits)));
}

// How many stars a shell bursts into.
uint starsOf(uint shell, uint seed) {
    uint spread = (seed ^ (seed >> 11)) % 32u;
    uint base = shell == 0u ? 190u : shell == 1u ? 100u : shell == 2u ? 72u : shell == 3u ? 150u : shell == 4u ? 32u : 130u;
    return base + (shell == 4u ? spread % 8u : spread);
}

void main() {
    uint index = gl_GlobalInvocationID.x;
    if (index >= atomicCounter(inputCount)) return;  // the last group's spare invocations
    vec3 position = current[index].position.xyz;
    vec4 velocity = current[index].velocity;
    vec4 params = current[index].paramsA;  // fuse, colour or shell, -, seed and kind

    // A launch record becomes a rocket with its shell, its seed (two launches in one frame with
    // the same speed still differ by their place in the list) and a fuse that ends at the top
    // of its climb, where its motion takes it from here on.
    if (params.w < 0.0) {
        if (current[index].stage.x != 3) return;  // a rocket is all a launch makes
        uint seed = hash(floatBitsToUint(velocity.y) ^ (index * 0x9e3779b9u)) & seedMask;
        params = vec4(min(params.x, velocity.w + untilTop(velocity.y, rocketDrag, gravity)), shellOf(velocity.y), 0.0,
                      float(seed));
    }
    uint seed = uint(params.w) & seedMask;
    uint kind = uint(params.w) >> seedBits;
    float fuse = params.x;
    float drag = dragOf[kind];
    float fall = gravityOf[kind];

    // This step the record flies up to its burst or its end, not beyond.
    float dt = max(timeStep, 0.0);
    float age = velocity.w;
    bool ends = fuse - age <= dt;
    float flown = ends ? max(fuse - age, 0.0) : dt;

    // On the way a rocket leaves a spark at every multiple of 1/50 s, and at the end it bursts
    // into its shell; a crossette's star splits in four.
    const float sparkRate = 50.0;
    bool rocket = kind == ROCKET;
    float firstSpark = floor(age * sparkRate) + 1.0;
    float lastSpark = min(floor((age + flown) * sparkRate), firstSpark + 63.0);
    uint sparks = rocket ? uint(max(lastSpark - firstSpark + 1.0, 0.0)) : 0u;
    uint shell = uint(params.y);
    uint children = !ends ? 0u : rocket ? starsOf(shell, seed) : kind == CROSSETTE ? 4u : 0u;

    // The burst's directions. A sphere: child i of n at height 1 - (2i + 1) / n, turned by the
    // golden angle from the one before; a peony's pistil is a second, inner sphere of its first
    // quarter. A ring: n directions evenly round a circle in a tilted plane. A crossette's star:
    // a cross square to its path, turned at random.
    const vec2 goldenTurn = vec2(-0.7373688, -0.6754903);  // cos and sin of 2.3999632
    vec2 turn = normalize(vec2(part(seed, 3u, 8u), part(seed, 11u, 8u)) - 0.4995);
    vec2 step = goldenTurn;
    vec3 across = vec3(1.0, 0.0, 0.0);
    vec3 up = vec3(0.0, 0.0, 1.0);
    uint pistil = rocket && shell == 0u ? children / 4u : 0u;
    Motion end = fly(position, velocity.xyz, drag, fall, flown);
    if (children > 0u) {
        float angle = 6.2831853 * part(seed, 2u, 10u);
        if (rocket && shell == 2u) {
            float tilt = 0.35 + 0.8 * part(seed, 12u, 8u);
            vec3 normal = vec3(sin(tilt) * cos(angle), cos(tilt), sin(tilt) * sin(angle));
            across = vec3(-sin(angle), 0.0, cos(angle));
            up = cross(normal, across);
            turn = vec2(1.0, 0.0);
            step = vec2(cos(6.2831853 / float(children)), sin(6.2831853 / float(children)));
        } else if (!rocket) {
            vec3 path = normalize(end.velocity);
            vec3 side = normalize(cross(path, abs(path.y) < 0.9 ? vec3(0.0, 1.0, 0.0) : vec3(1.0, 0.0, 0.0)));
            vec3 other = cross(path, side);
            across = side * cos(angle) + other * sin(angle);
            up = cross(path, across);
            turn = vec2(1.0, 0.0);
        }
    }

    // Each newborn starts where its parent is at that moment and flies on by itself to the end
    // of the step: a spark pushed at random, a star sent out along the burst's pattern, or a
    // piece along the cross. Most vectors skip this loop.
    for (uint j = 0u; j < sparks + children; ++j) {
        bool spark = j < sparks;
        uint number = spark ? uint(firstSpark) + j : j - sparks;
        float born = spark ? float(number) / sparkRate - age : flown;  // seconds into the step
        Motion at = spark ? fly(position, velocity.xyz, drag, fall, born) : end;
        uint own = hash(seed * 0x9e3779b1u + number + (spark ? 0x400u : 0u)) & seedMask;
        float r = part(own, 8u, 8u);
        uint childKind = spark ? ROCKET_SPARK : rocket ? PEONY + shell : PIECE;

        bool inner = number < pistil;
        uint i = inner ? number : number - pistil;
        uint n = inner ? pistil : children - pistil;
        float z = 1.0 - (2.0 * float(i) + 1.0) / float(n);
        vec3 heading;
        if (spark) {
            heading = vec3(part(own, 0u, 8u), r, part(own, 12u, 8u)) * 2.0 - 1.0;
        } else if (childKind == RING || childKind == PIECE) {
            heading = across * turn.x + up * turn.y;
        } else {
            heading = vec3(sqrt(max(1.0 - z * z, 0.0)) * turn, z);
        }
        if (!spark) {
            vec2 by = childKind == PIECE ? vec2(0.0, 1.0) : step;
            turn = vec2(turn.x * by.x - turn.y * by.y, turn.x * by.y + turn.y * by.x);
        }

        // The stars of one shell share their speed and colours, from the rocket's seed.
        float carry = spark ? 0.1 : childKind == PIECE ? 0.5 : 0.3;
        float speed = childKind == PEONY ? (inner ? 11.0 : 20.0)
                    : childKind == WILLOW ? 14.0
                    : childKind == RING ? 22.0
                    : childKind == CHRYSANTHEMUM ? 20.0
                    : childKind == CROSSETTE ? 15.0
                    : childKind == STROBE ? 15.0 : 8.0;
        float kick = spark ? 1.5 : speed * (1.0 + 0.15 * part(seed, 16u, 4u)) * (0.94 + 0.06 * r);
        uint lead = seed % 6u;
        uint second = (lead + 1u + (seed >> 3) % 5u) % 6u;
        float colour = childKind == WILLOW ? GOLD
                     : childKind == STROBE ? ((seed >> 7) % 10u < 7u ? WHITE : float(lead))
                     : childKind == PIECE ? params.y
                     : inner || (childKind == RING && (number & 1u) == 1u) ? float(second) : float(lead);
        float childFuse = spark ? 0.35 + 0.3 * r
                        : childKind == PEONY ? (inner ? 1.2 + 0.3 * r : 1.4 + 0.4 * r)
                        : childKind == WILLOW ? 2.3 + 0.4 * r
                        : childKind == RING ? 1.4 + 0.3 * r
                        : childKind == CHRYSANTHEMUM ? 1.6 + 0.4 * r
                        : childKind == CROSSETTE ? crossetteSplit + 0.1 * r
                        : childKind == STROBE ? 1.9 + 0.5 * r : 0.9 + 0.4 * r;
        float rest = dt - born;
        // A spark whose whole life fits in the rest of this step is never seen.
        if (rest < childFuse || childKind == CROSSETTE) {
            Motion now = fly(at.position, at.velocity * carry + heading * kick, dragOf[childKind], gravityOf[childKind], rest);
            emit(childKind, own, now, rest, childFuse, colour);
        }
    }

    // The record itself, unless it burst or burnt out within the step.
    if (!ends) emit(kind, seed, end, age + dt, fuse, params.y);
}
