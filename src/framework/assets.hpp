#pragma once
// The web build embedded in the executable: every file a brotli stream, looked
// up through a perfect hash generated with the table (tools/assetgen).
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

namespace belvaren {

struct AssetEntry {
  std::string_view key;                  // "/index.html", "/js/index-AbCd1234.js", ...
  std::span<const std::uint8_t> data;    // complete brotli stream
  // Decompressed size (0: unknown). With it the decoder writes straight into an
  // exact buffer, several times faster than growing one.
  std::size_t size = 0;
};

struct CspDigest {
  enum class Kind : std::uint8_t { Script, Style };
  Kind kind;
  std::string_view text;  // 'sha256-<base64>'
};

struct PageDigestEntry {
  std::string_view key;
  std::span<const CspDigest> digests;
};

// The hash shared by the generator (tools/assetgen) and the lookup; changing it
// only requires regenerating the tables.
namespace asset_hash {

constexpr std::uint64_t mix(std::uint64_t x) {
  x ^= x >> 33;
  x *= 0xff51afd7ed558ccdULL;
  x ^= x >> 33;
  x *= 0xc4ceb9fe1a85ec53ULL;
  x ^= x >> 33;
  return x;
}

// One pass over the key, 8 bytes at a time, read little-endian so the generator's
// output does not depend on the build machine.
inline std::uint64_t key_hash(std::string_view key, std::uint64_t seed) {
  std::uint64_t h = seed ^ (key.size() * 0x9e3779b97f4a7c15ULL);
  auto round = [&h](std::uint64_t w) {
    h ^= w;
    h *= 0x87c37b91114253d5ULL;
    h = (h << 31) | (h >> 33);
    h *= 0x4cf5ad432745937fULL;
  };
  const char* p = key.data();
  std::size_t n = key.size();
  for (; n >= 8; p += 8, n -= 8) {
    std::uint64_t w;
    std::memcpy(&w, p, 8);
    if constexpr (std::endian::native == std::endian::big) w = __builtin_bswap64(w);
    round(w);
  }
  if (n > 0) {
    std::uint64_t w = 0;
    for (std::size_t k = 0; k < n; ++k) w |= std::uint64_t(static_cast<unsigned char>(p[k])) << (8 * k);
    round(w);
  }
  return mix(h);
}

// High half picks the bucket; low half, displaced by the bucket's value, the slot.
// Ranges are reduced by multiply-shift rather than division.
constexpr std::uint32_t bucket_of(std::uint64_t h, std::size_t buckets) {
  return static_cast<std::uint32_t>(((h >> 32) * static_cast<std::uint32_t>(buckets)) >> 32);
}
constexpr std::uint32_t slot_of(std::uint64_t h, std::uint32_t displacement, std::uint32_t slots) {
  const std::uint64_t m = mix((h & 0xffffffffULL) | (std::uint64_t(displacement) << 32));
  return static_cast<std::uint32_t>(((m >> 32) * slots) >> 32);
}

}  // namespace asset_hash

// Perfect-hash index over a set of keys: one hash pass over the key, then one comparison.
struct PerfectIndex {
  std::uint64_t seed = 0;
  std::span<const std::uint32_t> displacements;  // per bucket
  std::uint32_t slots = 0;                        // number of slots (== entries)
  // Slot for `key`; the caller compares the key stored there.
  std::uint32_t slot(std::string_view key) const;
};

// References constant data only; copying it copies a handful of pointers.
struct AssetTable {
  std::span<const AssetEntry> entries;            // in slot order
  PerfectIndex index;
  std::span<const CspDigest> script_digests;      // sorted by path, case-insensitively
  std::span<const PageDigestEntry> page_entries;  // in slot order
  PerfectIndex page_index;

  void setup_assets() const {}
  // Decompressed bytes of the file, or nothing for an unknown key or a broken stream.
  std::optional<std::vector<std::uint8_t>> get_asset(std::string_view key) const;
  // (key, compressed data) for every entry in slot order; nothing is decompressed.
  std::vector<std::pair<std::string_view, std::span<const std::uint8_t>>> list_assets() const;
  // All script digests, then the page's own entries, if any.
  std::vector<CspDigest> page_digests(std::string_view key) const;
};

// The table generated from the web build (linked in from belvaren_assets).
const AssetTable& embedded_assets();

}  // namespace belvaren
