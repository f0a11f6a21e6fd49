// Client addresses behind trusted proxies.
#include "server/client_address.h"

#include <arpa/inet.h>

#include <algorithm>

namespace {

// Turns address text into bytes, matches it against ranges, and picks the address a request is
// counted under. Parsing yields sixteen bytes and a family flag, an IPv4 address filling the first
// four bytes with zeros after them; ranges are parsed into the same form, so matching is a
// comparison of leading bits. clientAddress uses that matching to walk the forwarded hops, and
// addressKey coarsens an address into a key. No state is kept between calls.
struct Address {
    std::array<std::uint8_t, 16> bytes{};
    bool v4 = true;
};

// An address as inet_pton reads it, an IPv4-mapped IPv6 address as IPv4; none when it is not one.
std::optional<Address> parseAddress(const std::string& text) {
    Address a;
    // 45 characters is the longest text an IPv6 address can take, its tail written as IPv4.
    if (text.empty() || text.size() > 45) return std::nullopt;
    if (inet_pton(AF_INET, text.c_str(), a.bytes.data()) == 1) return a;
    if (inet_pton(AF_INET6, text.c_str(), a.bytes.data()) != 1) return std::nullopt;
    const std::uint8_t mapped[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};
    if (std::equal(mapped, mapped + 12, a.bytes.begin())) {
        // Bytes 12 to 15 move to 0 to 3 and the rest is cleared, while v4 keeps its default of
        // true, so the mapped form matches the same ranges and prints the same text as plain IPv4.
        std::copy(a.bytes.begin() + 12, a.bytes.end(), a.bytes.begin());
        std::fill(a.bytes.begin() + 4, a.bytes.end(), 0);
        return a;
    }
    a.v4 = false;
    return a;
}

std::string text(const Address& a) {
    char out[INET6_ADDRSTRLEN] = {};
    inet_ntop(a.v4 ? AF_INET : AF_INET6, a.bytes.data(), out, sizeof out);
    return out;
}

bool inRange(const Address& a, const AddressRange& range) {
    if (a.v4 != range.v4) return false;
    const int whole = range.bits / 8, rest = range.bits % 8;
    if (!std::equal(range.bytes.begin(), range.bytes.begin() + whole, a.bytes.begin())) return false;
    // Besides being enough for whole-byte ranges, this return keeps a /128 from reading byte 16,
    // past the end of the array.
    if (rest == 0) return true;
    // For a /20, whole is 2 and rest is 4: two bytes must be equal, then the mask 0xf0 compares
    // the upper half of the third.
    const auto mask = static_cast<std::uint8_t>(0xff << (8 - rest));
    return (a.bytes[static_cast<std::size_t>(whole)] & mask) == (range.bytes[static_cast<std::size_t>(whole)] & mask);
}

bool trustedAddress(const Address& a, const std::vector<AddressRange>& ranges) {
    return std::any_of(ranges.begin(), ranges.end(), [&](const AddressRange& r) { return inRange(a, r); });
}

std::string trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

}  // namespace

std::optional<AddressRange> parseAddressRange(const std::string& text) {
    const std::size_t slash = text.find('/');
    const std::optional<Address> a = parseAddress(text.substr(0, slash));
    if (!a) return std::nullopt;
    AddressRange range;
    range.bytes = a->bytes;
    range.v4 = a->v4;
    range.bits = a->v4 ? 32 : 128;
    if (slash != std::string::npos) {
        const std::string bits = text.substr(slash + 1);
        // At most three digits, so stoi can neither throw nor overflow; 999 gets through here and
        // is refused by the comparison with the family's width.
        if (bits.empty() || bits.size() > 3 ||
            !std::all_of(bits.begin(), bits.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return std::nullopt;
        const int n = std::stoi(bits);
        if (n > range.bits) return std::nullopt;
        range.bits = n;
    }
    return range;
}

bool inRanges(const std::string& address, const std::vector<AddressRange>& ranges) {
    const std::optional<Address> a = parseAddress(address);
    return a && trustedAddress(*a, ranges);
}

std::string clientAddress(const std::string& peer, const std::vector<std::string>& forwardedFor,
                          const std::string& realIp, const std::vector<AddressRange>& trusted) {
    const std::optional<Address> from = parseAddress(peer);
    if (!from) return peer;
    if (!trustedAddress(*from, trusted)) return text(*from);
    std::vector<std::string> hops;
    for (const std::string& value : forwardedFor) {
        std::size_t start = 0;
        for (;;) {
            const std::size_t comma = value.find(',', start);
            // Empty entries are kept: they fail to parse later and so end the walk, rather than
            // being skipped over.
            hops.push_back(trimmed(value.substr(start, comma == std::string::npos ? comma : comma - start)));
            if (comma == std::string::npos) break;
            start = comma + 1;
        }
    }
    if (!hops.empty()) {
        Address client = *from;
        // With trusted proxies P1 and P2, peer P2 and the header "X, C, P1", the walk accepts P1,
        // moves on to C and stops there because C is not trusted; X is not read. If every hop is
        // trusted, the first entry is the answer.
        for (auto hop = hops.rbegin(); hop != hops.rend(); ++hop) {
            const std::optional<Address> a = parseAddress(*hop);
            if (!a) break;
            client = *a;
            if (!trustedAddress(*a, trusted)) break;
        }
        return text(client);
    }
    if (const std::optional<Address> real = parseAddress(trimmed(realIp))) return text(*real);
    return text(*from);
}

std::string addressKey(const std::string& address) {
    std::optional<Address> a = parseAddress(address);
    if (!a) return address;
    if (a->v4) return text(*a);
    // Clearing the last eight bytes leaves the 64 network bits, so all addresses of one /64 share
    // a key.
    std::fill(a->bytes.begin() + 8, a->bytes.end(), 0);
    return text(*a) + "/64";
}
