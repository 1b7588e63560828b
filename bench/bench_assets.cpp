// Asset table: decompression of one file per request, and the lookup alone.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "framework/assets.hpp"

namespace belvaren {
const AssetTable& test_assets();
}

namespace {

using belvaren::AssetTable;

// Both keys stay empty when no entry of the table decompresses, and get_asset below takes an empty
// key as its signal to skip.
struct Extremes {
  // Views, not copies: the key text must outlive the results cached below, so to the end of the
  // process.
  std::string_view smallest, largest;
  std::size_t smallest_size = 0, largest_size = 0;
};

// By decompressed size, found once per table.
Extremes extremes(const AssetTable& t) {
  Extremes e;
  // Sizes start at 0 and none is below 0, so without this flag the smallest entry would never be
  // set. Sizes 30, 10, 50 give 30 for both, then smallest 10, then largest 50.
  bool first = true;
  for (const auto& entry : t.entries) {
    const auto bytes = t.get_asset(entry.key);
    if (!bytes) continue;
    // The comma keeps key and size under the one condition; on equal sizes the earlier entry
    // stays.
    if (first || bytes->size() < e.smallest_size) e.smallest = entry.key, e.smallest_size = bytes->size();
    if (first || bytes->size() > e.largest_size) e.largest = entry.key, e.largest_size = bytes->size();
    first = false;
  }
  return e;
}

const Extremes& fixture_extremes() {
  // The library may call a benchmark function several times to settle its iteration count; the
  // static keeps this pass over the whole table to one, ahead of the timed loop.
  static const Extremes e = extremes(belvaren::test_assets());
  return e;
}
const Extremes& embedded_extremes() {
  static const Extremes e = extremes(belvaren::embedded_assets());
  return e;
}

void get_asset(benchmark::State& state, const AssetTable& t, std::string_view key) {
  if (key.empty()) {
    state.SkipWithError("table is empty");
    return;
  }
  std::size_t compressed = 0, size = 0;
  for (const auto& entry : t.entries)
    if (entry.key == key) compressed = entry.data.size();
  for (auto _ : state) {
    // The result is destroyed at the end of each iteration, so its release is timed too.
    auto bytes = t.get_asset(key);
    if (!bytes) {
      state.SkipWithError("entry does not decompress");
      return;
    }
    size = bytes->size();
    benchmark::DoNotOptimize(bytes->data());
  }
  // Throughput counts decompressed bytes, not the compressed input.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
  state.SetLabel(std::string(key) + " " + std::to_string(size) + " B (" + std::to_string(compressed) + " compressed)");
}

void BM_GetAsset_FixtureLargest(benchmark::State& state) {
  get_asset(state, belvaren::test_assets(), fixture_extremes().largest);
}
void BM_GetAsset_FixtureSmallest(benchmark::State& state) {
  get_asset(state, belvaren::test_assets(), fixture_extremes().smallest);
}
void BM_GetAsset_EmbeddedLargest(benchmark::State& state) {
  get_asset(state, belvaren::embedded_assets(), embedded_extremes().largest);
}
void BM_GetAsset_EmbeddedSmallest(benchmark::State& state) {
  get_asset(state, belvaren::embedded_assets(), embedded_extremes().smallest);
}

// One hash over the key and one comparison, cycling through every key of the
// embedded table; nothing is decompressed.
void BM_AssetLookup(benchmark::State& state) {
  const AssetTable& t = belvaren::embedded_assets();
  if (t.entries.empty()) {
    state.SkipWithError("table is empty");
    return;
  }
  std::vector<std::string> keys;
  for (const auto& e : t.entries) keys.emplace_back(e.key);
  std::size_t i = 0, found = 0;
  for (auto _ : state) {
    const std::string& key = keys[i];
    // Wraps by comparison, which spares the timed loop a division: three keys give 0, 1, 2, 0.
    i = i + 1 == keys.size() ? 0 : i + 1;
    const std::uint32_t s = t.index.slot(key);
    // Adds 1 on a match. The sum is checked against the iteration count after the loop, which also
    // keeps the lookup from being optimised away.
    found += t.entries[s].key == key;
  }
  if (found != static_cast<std::size_t>(state.iterations())) state.SkipWithError("a key was not found in its slot");
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
  state.SetLabel(std::to_string(keys.size()) + " keys");
}

BENCHMARK(BM_GetAsset_FixtureLargest);
BENCHMARK(BM_GetAsset_FixtureSmallest);
BENCHMARK(BM_GetAsset_EmbeddedLargest);
BENCHMARK(BM_GetAsset_EmbeddedSmallest);
BENCHMARK(BM_AssetLookup);

}  // namespace
