// FNV-1a over the bytes of plain values: the end state of a game and the fingerprint of its
// rules are hashed the same way, value by value in a fixed order.
#pragma once

#include <glm/glm.hpp>

#include <cstdint>
#include <cstring>
#include <type_traits>

class StateHash {
public:
    template <typename T>
    void add(const T& value) {
        static_assert(std::is_trivially_copyable_v<T>, "hashed by its bytes");
        unsigned char bytes[sizeof(T)];
        std::memcpy(bytes, &value, sizeof(T));
        for (unsigned char b : bytes) {
            hash_ ^= b;
            hash_ *= 1099511628211ull;
        }
    }
    // glm's vectors and matrices are not trivially copyable (GLM_FORCE_CTOR_INIT gives them
    // constructors), so they go float by float: the same bytes in the same order.
    template <glm::length_t L, glm::qualifier Q>
    void add(const glm::vec<L, float, Q>& v) {
        for (glm::length_t i = 0; i < L; ++i) add(v[i]);
    }
    template <glm::length_t C, glm::length_t R, glm::qualifier Q>
    void add(const glm::mat<C, R, float, Q>& m) {
        for (glm::length_t c = 0; c < C; ++c) add(m[c]);
    }
    std::uint64_t value() const { return hash_; }

private:
    std::uint64_t hash_ = 14695981039346656037ull;
};
