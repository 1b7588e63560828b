/*
 * Looks up embedded files by key and decompresses them on request. A key is hashed to a slot, and
 * the entry there counts only if its stored key equals the one asked for, so an unknown key ends
 * as a miss. get_asset then decodes the entry's brotli stream, while page_digests goes through a
 * second index of the same kind. Nothing is cached, so each get_asset call on a known key
 * decompresses again.
 */
#include "framework/assets.hpp"

#include <brotli/decode.h>

#include <memory>

namespace belvaren {

std::uint32_t PerfectIndex::slot(std::string_view key) const {
  // An empty index answers slot 0, so callers still check the slot against their entry count. The
  // test also keeps the lookup below from reading an empty displacement list.
  if (slots == 0 || displacements.empty()) return 0;
  const std::uint64_t h = asset_hash::key_hash(key, seed);
  return asset_hash::slot_of(h, displacements[asset_hash::bucket_of(h, displacements.size())], slots);
}

namespace {

const AssetEntry* find_entry(const AssetTable& table, std::string_view key) {
  if (table.entries.empty()) return nullptr;
  const std::uint32_t s = table.index.slot(key);
  if (s >= table.entries.size()) return nullptr;
  const AssetEntry& e = table.entries[s];
  return e.key == key ? &e : nullptr;
}

std::optional<std::vector<std::uint8_t>> decompress(std::span<const std::uint8_t> in, std::size_t expected) {
  std::unique_ptr<BrotliDecoderState, decltype(&BrotliDecoderDestroyInstance)> dec(
      BrotliDecoderCreateInstance(nullptr, nullptr, nullptr), &BrotliDecoderDestroyInstance);
  if (!dec) return std::nullopt;

  // Unknown size: web assets compress about 4:1; start there and grow geometrically.
  std::vector<std::uint8_t> out(expected > 0 ? expected : in.size() * 4 + 64);
  const std::uint8_t* next_in = in.data();
  std::size_t avail_in = in.size();
  std::size_t produced = 0;
  for (;;) {
    // Recomputed on each pass because resize may move the buffer; the offset in produced stays
    // valid.
    std::uint8_t* next_out = out.data() + produced;
    std::size_t avail_out = out.size() - produced;
    const BrotliDecoderResult r =
        BrotliDecoderDecompressStream(dec.get(), &avail_in, &next_in, &avail_out, &next_out, nullptr);
    produced = out.size() - avail_out;
    switch (r) {
      case BROTLI_DECODER_RESULT_SUCCESS:
        // Bytes after the end of the stream mean the entry is not what was generated.
        if (avail_in != 0) return std::nullopt;
        out.resize(produced);
        return out;
      case BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT:
        // With no size given, 100 bytes of input start with a 464-byte buffer, then 928. A
        // recorded size that is too small grows the same way.
        out.resize(out.size() * 2);
        break;
      case BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT:  // truncated stream
      case BROTLI_DECODER_RESULT_ERROR:
      default:
        return std::nullopt;
    }
  }
}

}  // namespace

std::optional<std::vector<std::uint8_t>> AssetTable::get_asset(std::string_view key) const {
  const AssetEntry* e = find_entry(*this, key);
  if (!e) return std::nullopt;
  return decompress(e->data, e->size);
}

std::vector<std::pair<std::string_view, std::span<const std::uint8_t>>> AssetTable::list_assets() const {
  std::vector<std::pair<std::string_view, std::span<const std::uint8_t>>> out;
  out.reserve(entries.size());
  // The pairs are views into the table's data, not copies.
  for (const AssetEntry& e : entries) out.emplace_back(e.key, e.data);
  return out;
}

std::vector<CspDigest> AssetTable::page_digests(std::string_view key) const {
  std::vector<CspDigest> out(script_digests.begin(), script_digests.end());
  if (!page_entries.empty()) {
    const std::uint32_t s = page_index.slot(key);
    if (s < page_entries.size() && page_entries[s].key == key)
      out.insert(out.end(), page_entries[s].digests.begin(), page_entries[s].digests.end());
  }
  return out;
}

}  // namespace belvaren
