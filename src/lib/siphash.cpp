/*
 * Hashes a byte string to 64 bits under a two-word key. The key seeds four state words, each
 * little-endian 8-byte block is absorbed with C rounds, and D more rounds run before the words are
 * folded together. Blocks are assembled byte by byte, so the result does not depend on the host's
 * byte order.
 */
#include "lib/siphash.hpp"

#include <cstddef>

namespace belvaren {

namespace {

inline std::uint64_t rotl(std::uint64_t x, int b) { return (x << b) | (x >> (64 - b)); }

struct SipState {
  std::uint64_t v0, v1, v2, v3;
  void round() {
    v0 += v1;
    v1 = rotl(v1, 13);
    v1 ^= v0;
    v0 = rotl(v0, 32);
    v2 += v3;
    v3 = rotl(v3, 16);
    v3 ^= v2;
    v0 += v3;
    v3 = rotl(v3, 21);
    v3 ^= v0;
    v2 += v1;
    v1 = rotl(v1, 17);
    v1 ^= v2;
    v2 = rotl(v2, 32);
  }
};

inline std::uint64_t load_le(const unsigned char* p, std::size_t n) {
  std::uint64_t m = 0;
  for (std::size_t i = 0; i < n; ++i) m |= static_cast<std::uint64_t>(p[i]) << (8 * i);
  return m;
}

}  // namespace

template <int C, int D>
std::uint64_t siphash(std::string_view bytes, std::uint64_t k0, std::uint64_t k1) {
  SipState s{k0 ^ 0x736f6d6570736575ULL, k1 ^ 0x646f72616e646f6dULL, k0 ^ 0x6c7967656e657261ULL,
             k1 ^ 0x7465646279746573ULL};
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t n = bytes.size();
  const std::size_t whole = n - n % 8;
  auto absorb = [&](std::uint64_t m) {
    s.v3 ^= m;
    for (int i = 0; i < C; ++i) s.round();
    s.v0 ^= m;
  };
  for (std::size_t i = 0; i < whole; i += 8) absorb(load_le(p + i, 8));
  // This block is absorbed even for empty input. For 10 bytes, whole is 8, the last two bytes fill
  // the low end and the length 10 goes into the top byte.
  absorb(load_le(p + whole, n - whole) | (static_cast<std::uint64_t>(n & 0xff) << 56));
  s.v2 ^= 0xff;
  for (int i = 0; i < D; ++i) s.round();
  return s.v0 ^ s.v1 ^ s.v2 ^ s.v3;
}

// The template body is visible only here, so another pair of round counts needs its own
// instantiation.
template std::uint64_t siphash<1, 3>(std::string_view, std::uint64_t, std::uint64_t);
template std::uint64_t siphash<2, 4>(std::string_view, std::uint64_t, std::uint64_t);

}  // namespace belvaren
