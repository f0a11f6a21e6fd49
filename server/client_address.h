// Whose request it is: the address of the connection's other end, or, when that end is a proxy the
// server was told to trust, the client's address as the proxies forwarded it (X-Forwarded-For,
// else X-Real-IP). From anyone else those headers are ignored: a client names no address but its
// own. The per-address limits and the log lines use the address found here.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// ADDRESS or ADDRESS/BITS, IPv4 or IPv6.
struct AddressRange {
    std::array<std::uint8_t, 16> bytes{};  // an IPv4 range in its first four
    int bits = 0;
    bool v4 = true;
};

// The range the text names; none when it names no address or its bits are out of range.
std::optional<AddressRange> parseAddressRange(const std::string& text);

// Whether the address (any text) is one of the ranges'.
bool inRanges(const std::string& address, const std::vector<AddressRange>& ranges);

// The client of a connection from peer: the peer itself unless it is trusted; then the last
// address of X-Forwarded-For (each value, in order, joined) that is not a trusted proxy's, reading
// from its end, where each proxy appends the address it saw (an entry that is no address ends the
// reading: what stands before it is not to be believed); without the header, X-Real-IP; else
// the peer. An address is written in its one canonical form (an IPv4 address mapped into IPv6 as
// IPv4), so that one client is one key.
std::string clientAddress(const std::string& peer, const std::vector<std::string>& forwardedFor,
                          const std::string& realIp, const std::vector<AddressRange>& trusted);

// The key a client's limits are counted under: an IPv4 address, an IPv6 address's /64 (one
// subscriber's network, whose machines are given the whole of it).
std::string addressKey(const std::string& address);
