// The replay format: encoding, and decoding with a reason for every damage.
#include "game/replay_format.h"

#include <zlib.h>

#include <cmath>
#include <cstring>
#include <initializer_list>

namespace {

// Record bytes. Version 1: bit 7 set is a run of plain steps (keys in bits 0-3, then the count
// as an unsigned LEB128); clear, one step with keys in bits 0-3, the click in bit 4, a look (two
// little-endian float32s follow) in bit 5, F6 actions (a count byte follows) in bit 6.
// Version 2 carries a gamepad's analog thrust and steady look: bit 7 set is a run of identical
// steps without a click or F6 (keys in bits 0-3, a thrust float32 follows when bit 4 is set, a
// look when bit 5 is, then the count); clear, one step as in version 1 but with bit 6 saying an
// extra byte follows the look: its bit 0, F6 actions (their count byte follows), its bit 1, a
// thrust float32.
constexpr std::uint8_t runBit = 0x80;
constexpr std::uint8_t shootBit = 0x10;
constexpr std::uint8_t lookBit = 0x20;
constexpr std::uint8_t fireworksBit = 0x40;
// The same bit as shootBit: a run never holds a click, so runBit decides which of the two meanings
// applies.
constexpr std::uint8_t runThrustBit = 0x10;
// The same bit as fireworksBit, which only version 1 records use; version 2 moves the F6 actions
// into the extra byte.
constexpr std::uint8_t extraBit = 0x40;
constexpr std::uint8_t extraFireworks = 0x01;
constexpr std::uint8_t extraThrust = 0x02;
// Cannot be mistaken for a run, although its top bit is set: both versions refuse a run with bit 6
// set, and 0xFF has it.
constexpr std::uint8_t endRecord = 0xFF;
// The encoder cuts a longer version text to this length; the decoder refuses a longer one as
// damage.
constexpr std::size_t maxGameVersionLength = 32;

// Forward and right held together give 1 | 8 = 9. setKeys is the inverse, and the two must keep
// the same bit order or old replays steer differently.
std::uint8_t keyBits(const StepInput& in) {
    return static_cast<std::uint8_t>((in.forward ? 1 : 0) | (in.back ? 2 : 0) | (in.left ? 4 : 0) | (in.right ? 8 : 0));
}

void setKeys(StepInput& in, std::uint8_t bits) {
    in.forward = bits & 1;
    in.back = bits & 2;
    in.left = bits & 4;
    in.right = bits & 8;
}

// A look of zero on both axes is not written at all; StepInput's own values stand for it when the
// record is read.
bool hasLook(const StepInput& in) {
    return in.lookX != 0.0f || in.lookY != 0.0f;
}

// A step a run can repeat: nothing in it happens once.
bool repeatable(const StepInput& in) {
    return !in.shoot && in.fireworks == 0;
}

// Appends values to a growing string, the low byte first whatever the machine's own byte order, so
// a replay reads the same everywhere.
class Writer {
public:
    void byte(std::uint8_t b) { bytes.push_back(static_cast<char>(b)); }
    void u16(std::uint16_t v) { little(v, 2); }
    void u32(std::uint32_t v) { little(v, 4); }
    void u64(std::uint64_t v) { little(v, 8); }
    void f32(float f) {
        std::uint32_t bits = 0;
        // The float's bits are copied, not converted to text or rounded, so the replayed value is
        // exactly the recorded one.
        std::memcpy(&bits, &f, sizeof bits);
        u32(bits);
    }
    // Seven bits to a byte, lowest first, with the top bit set while more follow. 300 becomes 0xAC
    // 0x02: its low seven bits are 44, or 0x2C with the flag added, and 300 >> 7 is 2.
    void varint(std::uint32_t v) {
        while (v >= 0x80) {
            byte(static_cast<std::uint8_t>(v | 0x80));
            v >>= 7;
        }
        byte(static_cast<std::uint8_t>(v));
    }
    std::string bytes;

private:
    void little(std::uint64_t v, int n) {
        for (int i = 0; i < n; ++i) byte(static_cast<std::uint8_t>(v >> (8 * i)));
    }
};

// Reads what the bytes hold; running out is the one failure it reports itself.
class Reader {
public:
    // Keeps a reference, not a copy: the string must outlive the reader.
    explicit Reader(const std::string& bytes) : bytes_(bytes) {}
    bool byte(std::uint8_t& b) {
        if (at_ >= bytes_.size()) return false;
        b = static_cast<std::uint8_t>(bytes_[at_++]);
        return true;
    }
    template <typename T>
    bool little(T& v) {
        // at_ never passes the end, so the subtraction cannot wrap. On a short read the position
        // moves to the end, so later reads fail as well instead of picking up leftover bytes.
        if (bytes_.size() - at_ < sizeof(T)) {
            at_ = bytes_.size();
            return false;
        }
        v = 0;
        for (std::size_t i = 0; i < sizeof(T); ++i)
            v |= static_cast<T>(static_cast<std::uint8_t>(bytes_[at_ + i])) << (8 * i);
        at_ += sizeof(T);
        return true;
    }
    bool f32(float& f) {
        std::uint32_t bits = 0;
        if (!little(bits)) return false;
        std::memcpy(&f, &bits, sizeof f);
        return true;
    }
    // Returns false when the bytes end; sets overlong for a count past 32 bits.
    bool varint(std::uint32_t& v, bool& overlong) {
        v = 0;
        overlong = false;
        for (int shift = 0;; shift += 7) {
            std::uint8_t b = 0;
            if (!byte(b)) return false;
            // The fifth byte starts at bit 28 and has room for four bits, so any of 0x70 set
            // there, or a sixth byte, passes 32 bits. The loop still reads on to the last byte of
            // the number, which lets a file that ends inside it count as truncated.
            if (shift > 28 || (shift == 28 && (b & 0x70))) overlong = true;
            if (!overlong) v |= static_cast<std::uint32_t>(b & 0x7F) << shift;
            if (!(b & 0x80)) return true;
        }
    }
    std::size_t at() const { return at_; }
    std::size_t size() const { return bytes_.size(); }

private:
    const std::string& bytes_;
    std::size_t at_ = 0;
};

// Takes a length because the decoder must leave out the stored checksum at the end of the bytes,
// while the encoder sums all it has written so far.
std::uint32_t crcOf(const std::string& bytes, std::size_t length) {
    uLong crc = crc32(0L, Z_NULL, 0);
    crc = crc32(crc, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(length));
    return static_cast<std::uint32_t>(crc);
}

ReplayReading problem(std::string what) {
    return ReplayReading{std::nullopt, std::move(what)};
}

// Names the size of the whole file, not the place where reading stopped.
std::string truncated(const Reader& r) {
    return "is truncated: it ends after " + std::to_string(r.size()) + " bytes, before its end record";
}

std::string damagedRecord(std::size_t at) {
    return "has a damaged step record at byte " + std::to_string(at);
}

// Truncated means the bytes ran out inside a record; Damaged means they were there but hold
// something the format does not allow.
enum class RecordRead { Good, Truncated, Damaged };

RecordRead readCount(Reader& r, std::uint32_t& count) {
    bool overlong = false;
    if (!r.varint(count, overlong)) return RecordRead::Truncated;
    // The encoder writes a run of at least one step, so a count of 0 is damage, not an empty run.
    return overlong || count == 0 ? RecordRead::Damaged : RecordRead::Good;
}

RecordRead readLook(Reader& r, StepInput& in) {
    if (!r.f32(in.lookX) || !r.f32(in.lookY)) return RecordRead::Truncated;
    // An infinity or a NaN is refused here, before it can reach the camera through a replayed
    // step.
    return std::isfinite(in.lookX) && std::isfinite(in.lookY) ? RecordRead::Good : RecordRead::Damaged;
}

// A pad's thrust lies within a full tilt either way, and a record names it only when it is not 0.
RecordRead readThrust(Reader& r, StepInput& in) {
    if (!r.f32(in.thrust)) return RecordRead::Truncated;
    return in.thrust != 0.0f && in.thrust >= -1.0f && in.thrust <= 1.0f ? RecordRead::Good : RecordRead::Damaged;
}

RecordRead readFireworks(Reader& r, StepInput& in) {
    if (!r.byte(in.fireworks)) return RecordRead::Truncated;
    // The count byte is announced by a flag that the encoder sets only for a count other than 0.
    return in.fireworks == 0 ? RecordRead::Damaged : RecordRead::Good;
}

// The first of these that is not good, or good.
RecordRead firstFailure(std::initializer_list<RecordRead> reads) {
    // Only picks among results: the reads themselves have all been made by the time the list
    // arrives.
    for (RecordRead read : reads) {
        if (read != RecordRead::Good) return read;
    }
    return RecordRead::Good;
}

// Leaves count untouched for a single step, so the caller must set it to 1 beforehand.
RecordRead readVersion1(Reader& r, std::uint8_t flags, StepInput& in, std::uint32_t& count) {
    setKeys(in, flags & 0x0F);
    // Version 1 runs carry keys alone, so any of bits 4 to 6 set beside the run bit is damage.
    if (flags & runBit) return flags & 0x70 ? RecordRead::Damaged : readCount(r, count);
    in.shoot = flags & shootBit;
    if (flags & lookBit) {
        const RecordRead look = readLook(r, in);
        if (look != RecordRead::Good) return look;
    }
    return flags & fireworksBit ? readFireworks(r, in) : RecordRead::Good;
}

// Like readVersion1, it relies on count being 1 on entry. For example, 0xA1 is a run with forward
// held and a look, followed by two floats and the count; 0x51 is one step with forward held, a
// click and an extra byte.
RecordRead readVersion2(Reader& r, std::uint8_t flags, StepInput& in, std::uint32_t& count) {
    setKeys(in, flags & 0x0F);
    if (flags & runBit) {
        if (flags & 0x40) return RecordRead::Damaged;
        // The elements of a braced list are evaluated from left to right, so thrust, look and
        // count are read in the order they were written. As ordinary function arguments their
        // order would not be fixed.
        return firstFailure({flags & runThrustBit ? readThrust(r, in) : RecordRead::Good,
                             flags & lookBit ? readLook(r, in) : RecordRead::Good, readCount(r, count)});
    }
    in.shoot = flags & shootBit;
    if (flags & lookBit) {
        const RecordRead look = readLook(r, in);
        if (look != RecordRead::Good) return look;
    }
    if (!(flags & extraBit)) return RecordRead::Good;
    std::uint8_t extra = 0;
    if (!r.byte(extra)) return RecordRead::Truncated;
    // An extra byte must announce something, and only the two known bits may be set; otherwise the
    // bytes after it could not be told apart.
    if (extra == 0 || (extra & ~(extraFireworks | extraThrust))) return RecordRead::Damaged;
    // Fireworks come before thrust, the order in which encodeReplay writes them.
    const RecordRead fireworks = extra & extraFireworks ? readFireworks(r, in) : RecordRead::Good;
    if (fireworks != RecordRead::Good) return fireworks;
    return extra & extraThrust ? readThrust(r, in) : RecordRead::Good;
}

}  // namespace

// Writes the header, then the steps with equal neighbours joined into runs, then the end record,
// the step count and the checksum. The header's fields grow with the format version, and
// decodeReplay must read them under the same conditions and in the same order.
std::string encodeReplay(const Replay& replay) {
    Writer w;
    for (char c : replayMagic) w.byte(static_cast<std::uint8_t>(c));
    w.u16(replay.formatVersion);
    // Cutting the text first also keeps its length within the single byte written next.
    const std::string version = replay.gameVersion.substr(0, maxGameVersionLength);
    w.byte(static_cast<std::uint8_t>(version.size()));
    for (char c : version) w.byte(static_cast<std::uint8_t>(c));
    w.u32(replay.stepsPerSecond);
    w.u64(replay.seed);
    w.f32(replay.mouseSensitivity);
    // A replay without a fingerprint stores 0, which the decoder hands back as a present
    // fingerprint of 0.
    if (replay.formatVersion >= 3) w.u64(replay.rulesFingerprint.value_or(0));
    if (replay.formatVersion >= 4) {
        const std::string level = replay.level.substr(0, maxReplayLevelNameBytes);
        w.byte(static_cast<std::uint8_t>(level.size()));
        for (char c : level) w.byte(static_cast<std::uint8_t>(c));
    }
    const std::vector<StepInput>& steps = replay.steps;
    for (std::size_t i = 0; i < steps.size();) {
        const StepInput& in = steps[i];
        // Steps with a click or F6 always get a record of their own, even when neighbours are
        // alike. Forward held for 300 steps without a look takes three bytes: 0x81, then the count
        // as 0xAC 0x02.
        if (repeatable(in)) {
            std::size_t end = i + 1;
            while (end < steps.size() && steps[end] == in) ++end;
            w.byte(static_cast<std::uint8_t>(runBit | keyBits(in) | (in.thrust != 0.0f ? runThrustBit : 0) |
                                             (hasLook(in) ? lookBit : 0)));
            // Thrust, look, count: readVersion2 reads a run's fields in just this order.
            if (in.thrust != 0.0f) w.f32(in.thrust);
            if (hasLook(in)) {
                w.f32(in.lookX);
                w.f32(in.lookY);
            }
            w.varint(static_cast<std::uint32_t>(end - i));
            i = end;
            continue;
        }
        // Stays 0 when there is neither F6 nor thrust; extraBit is then left clear and no extra
        // byte follows.
        const std::uint8_t extra =
            static_cast<std::uint8_t>((in.fireworks ? extraFireworks : 0) | (in.thrust != 0.0f ? extraThrust : 0));
        w.byte(static_cast<std::uint8_t>(keyBits(in) | (in.shoot ? shootBit : 0) | (hasLook(in) ? lookBit : 0) |
                                         (extra ? extraBit : 0)));
        if (hasLook(in)) {
            w.f32(in.lookX);
            w.f32(in.lookY);
        }
        // In a single step the thrust comes after the look, unlike in a run, because the extra
        // byte that announces it stands behind the look.
        if (extra) w.byte(extra);
        if (in.fireworks) w.byte(in.fireworks);
        if (in.thrust != 0.0f) w.f32(in.thrust);
        ++i;
    }
    w.byte(endRecord);
    w.u32(static_cast<std::uint32_t>(steps.size()));
    // The sum is taken before its own four bytes are added, so it covers everything from the magic
    // word through the step count.
    w.u32(crcOf(w.bytes, w.bytes.size()));
    return w.bytes;
}

// Reads the header, then records up to the end record, then the trailer, and returns at the first
// problem found. Damage met while reading is reported before the checksum is compared, which gives
// a more exact reason than a mismatch would.
ReplayReading decodeReplay(const std::string& bytes) {
    if (bytes.empty()) return problem("is empty");
    // The length is tested first so that the comparison cannot read past a short string.
    if (bytes.size() < sizeof replayMagic || std::memcmp(bytes.data(), replayMagic, sizeof replayMagic) != 0) {
        return problem("is not a Vortball replay (its magic word is missing)");
    }
    Reader r(bytes);
    std::uint8_t b = 0;
    // Only moves the reader past the magic word; the size check above ensures that these reads
    // succeed.
    for (std::size_t i = 0; i < sizeof replayMagic; ++i) r.byte(b);
    Replay replay;
    if (!r.little(replay.formatVersion)) return problem(truncated(r));
    // Checked before anything else is read, since the version decides which fields and records
    // follow.
    if (replay.formatVersion < oldestReplayFormatVersion || replay.formatVersion > replayFormatVersion) {
        return problem("has format version " + std::to_string(replay.formatVersion) + "; this game reads versions " +
                       std::to_string(oldestReplayFormatVersion) + " to " + std::to_string(replayFormatVersion));
    }
    std::uint8_t versionLength = 0;
    if (!r.byte(versionLength)) return problem(truncated(r));
    if (versionLength > maxGameVersionLength)
        return problem("has a damaged header (a game version of " + std::to_string(versionLength) + " characters)");
    for (int i = 0; i < versionLength; ++i) {
        if (!r.byte(b)) return problem(truncated(r));
        // Printable ASCII only, from space to tilde.
        if (b < 0x20 || b > 0x7E) return problem("has a damaged header (the game version is not text)");
        replay.gameVersion.push_back(static_cast<char>(b));
    }
    if (!r.little(replay.stepsPerSecond) || !r.little(replay.seed) || !r.f32(replay.mouseSensitivity)) {
        return problem(truncated(r));
    }
    // The settings' range: anything else cannot have come from a game.
    if (!(replay.mouseSensitivity >= 0.01f && replay.mouseSensitivity <= 10.0f)) {
        // The test is written as a negated range so that NaN lands here too: every comparison with
        // it is false.
        return problem("has a damaged header (a mouse sensitivity of " + std::to_string(replay.mouseSensitivity) + ")");
    }
    if (replay.formatVersion >= 3) {
        std::uint64_t fingerprint = 0;
        if (!r.little(fingerprint)) return problem(truncated(r));
        // Set only from version 3 on; for older replays it stays as Replay sets it up, so a caller
        // can tell the two apart.
        replay.rulesFingerprint = fingerprint;
    }
    if (replay.formatVersion >= 4) {
        std::uint8_t levelLength = 0;
        if (!r.byte(levelLength)) return problem(truncated(r));
        if (levelLength == 0 || levelLength > maxReplayLevelNameBytes) {
            return problem("has a damaged header (a level name of " + std::to_string(levelLength) + " bytes)");
        }
        // Drops whatever name a new Replay starts with, which is the one that replays before
        // version 4 keep.
        replay.level.clear();
        for (int i = 0; i < levelLength; ++i) {
            if (!r.byte(b)) return problem(truncated(r));
            // Text: no control characters (UTF-8's bytes above 0x7F are letters of other scripts).
            if (b < 0x20 || b == 0x7F) return problem("has a damaged header (the level's name is not text)");
            replay.level.push_back(static_cast<char>(b));
        }
    }

    for (;;) {
        // Taken before the flags byte is read, so a damage message points at the first byte of the
        // record.
        const std::size_t at = r.at();
        std::uint8_t flags = 0;
        if (!r.byte(flags)) return problem(truncated(r));
        if (flags == endRecord) break;
        StepInput in;
        // Stands for a single step; only the run records overwrite it.
        std::uint32_t count = 1;
        const RecordRead read =
            replay.formatVersion == 1 ? readVersion1(r, flags, in, count) : readVersion2(r, flags, in, count);
        if (read == RecordRead::Truncated) return problem(truncated(r));
        if (read == RecordRead::Damaged) return problem(damagedRecord(at));
        // Tested before the steps are added, because a few bytes can claim billions of them. The
        // sum held so far never passes the limit, so the subtraction cannot wrap.
        if (count > maxReplaySteps - replay.steps.size()) {
            return problem("is too long: it holds more than " + std::to_string(maxReplaySteps) + " steps");
        }
        replay.steps.insert(replay.steps.end(), count, in);
    }
    std::uint32_t counted = 0, crc = 0;
    if (!r.little(counted)) return problem(truncated(r));
    // The end of the part under the checksum: the step count is included, the checksum itself is
    // not.
    const std::size_t checked = r.at();
    if (!r.little(crc)) return problem(truncated(r));
    // The checksum does not cover bytes behind it, so extra ones have to be caught by the length.
    if (r.at() != r.size()) return problem("has " + std::to_string(r.size() - r.at()) + " bytes after its end record");
    if (crc != crcOf(bytes, checked)) return problem("is damaged: its checksum does not match its content");
    // A matching checksum shows only that the bytes are as they were written; this compares the
    // writer's count with what the records unfold to.
    if (counted != replay.steps.size()) {
        return problem("is damaged: its end record counts " + std::to_string(counted) + " steps, its records hold " +
                       std::to_string(replay.steps.size()));
    }
    // Checked last: a damaged file reports its damage, not a rate it never had.
    if (replay.stepsPerSecond != static_cast<std::uint32_t>(stepsPerSecond)) {
        return problem("steps " + std::to_string(replay.stepsPerSecond) + " times a second; this game steps " +
                       std::to_string(stepsPerSecond) + " times a second");
    }
    return ReplayReading{std::move(replay), ""};
}
