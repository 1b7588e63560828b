// The compiled-PDF cache and its key.
#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <thread>

#include "commands/bulletin.hpp"

namespace belvaren::bulletin {
namespace {

// Pins the key function to fixed hash values, then drives the PDF cache directly through insert,
// get and sequences, with no command or typesetter involved. The cache tests store tiny tagged
// byte strings from pdf(), mostly under the keys A to E: four entries fill the cache, so a fifth
// store has to evict. sequences() gives the store number held for each key, which is how the tests
// see the eviction order. Each cache object is made inside its test, so its store numbers begin at
// 1.
TEST(BulletinCacheKey, SipHashMatchesReferenceValues) {
  // The SipHash paper's 2-4 vector (key 00..0f, message 00..0e): checks the shared rounds and tail.
  std::string message;
  for (int i = 0; i < 15; ++i) message.push_back(static_cast<char>(i));
  // The key bytes are read as two little-endian words, so bytes 00..07 become 0x0706050403020100.
  // Fifteen message bytes make one full 8-byte word and a 7-byte tail. The inner parentheses keep
  // the comma of <2, 4> from splitting the macro's arguments.
  EXPECT_EQ((siphash<2, 4>(message, 0x0706050403020100ULL, 0x0f0e0d0c0b0a0908ULL)), 0xa129ca6149be45e5ULL);

  // SipHash-1-3 with zero keys over name, 0xFF, data, 0xFF (reference: CPython's siphash13, hash seed 0).
  struct Case {
    const char* name;
    const char* data;
    std::uint64_t key;
  } cases[] = {
      {"bulletin-secondaire", "{}", 0xa475bc96bb6f3d7cULL},
      {"ab", "c", 0x483b522d8a90da0bULL},
      {"a", "bc", 0x6752b020134185f3ULL},
      {"", "", 0x1dcbe1ce95dcba8eULL},
      {"bulletin-primaire", "{\"école\":\"é\"}", 0xdeca6283c9901792ULL},
  };
  for (const auto& c : cases) EXPECT_EQ(bulletin_cache_key(c.name, c.data), c.key) << c.name << " / " << c.data;
}

TEST(BulletinCacheKey, SeparatesTextsThatRunTogether) {
  // Without a separator both pairs would hash the same text "abc". The byte 0xFF cannot occur in
  // valid UTF-8, so it marks the boundary without doubt.
  EXPECT_NE(bulletin_cache_key("ab", "c"), bulletin_cache_key("a", "bc"));
  // The data is hashed as text, not as parsed JSON, so one extra space gives another key.
  EXPECT_NE(bulletin_cache_key("x", R"({"a":1})"), bulletin_cache_key("x", R"({"a": 1})"));
  EXPECT_EQ(bulletin_cache_key("x", "data"), bulletin_cache_key("x", "data"));
}

PdfBytes pdf(std::uint8_t tag) { return PdfBytes{'%', 'P', 'D', 'F', tag}; }

constexpr std::uint64_t A = 1, B = 2, C = 3, D = 4, E = 5;

TEST(CompiledPdfCache, FirstInFirstOutByStoreSequence) {
  CompiledPdfCache cache;
  for (auto k : {A, B, C, D, E}) cache.insert(k, pdf(static_cast<std::uint8_t>(k)));
  auto seq = cache.sequences();
  // Five stores took the numbers 1 to 5, and the fifth pushed out number 1, which was A.
  EXPECT_EQ(seq, (std::map<std::uint64_t, std::uint64_t>{{B, 2}, {C, 3}, {D, 4}, {E, 5}}));
  EXPECT_FALSE(cache.get(A));
  cache.insert(A, pdf(1));
  EXPECT_FALSE(cache.get(B)) << "storing A again evicts B, the oldest";
  // Numbers are not reused after an eviction: the sixth store gets 6, even for a key seen before.
  EXPECT_EQ(cache.sequences().at(A), 6u);
}

TEST(CompiledPdfCache, HitsNeverProtectAnEntry) {
  CompiledPdfCache cache;
  for (auto k : {A, B, C, D}) cache.insert(k, pdf(static_cast<std::uint8_t>(k)));
  EXPECT_TRUE(cache.get(A));
  // A hit leaves the store number at 1, so the next store evicts A although it was read last.
  EXPECT_EQ(cache.sequences().at(A), 1u);
  cache.insert(E, pdf(5));
  EXPECT_FALSE(cache.get(A));
  EXPECT_TRUE(cache.get(B));
}

TEST(CompiledPdfCache, RestoringAKeyStillEvictsTheOldestFirst) {
  {
    CompiledPdfCache cache;
    for (auto k : {A, B, C, D}) cache.insert(k, pdf(static_cast<std::uint8_t>(k)));
    cache.insert(A, pdf(9));
    // A full cache evicts its lowest number before storing, even when the key is already present.
    // Here that is A itself (1), which comes back as 5, so four entries remain.
    EXPECT_EQ(cache.sequences(), (std::map<std::uint64_t, std::uint64_t>{{A, 5}, {B, 2}, {C, 3}, {D, 4}}));
    EXPECT_EQ(*cache.get(A), pdf(9));
  }
  {
    CompiledPdfCache cache;
    for (auto k : {A, B, C, D}) cache.insert(k, pdf(static_cast<std::uint8_t>(k)));
    cache.insert(B, pdf(8));
    // Storing B again evicts A (1) and also replaces B's own entry, so three entries remain
    // instead of four.
    EXPECT_EQ(cache.sequences(), (std::map<std::uint64_t, std::uint64_t>{{B, 5}, {C, 3}, {D, 4}}));
    EXPECT_EQ(*cache.get(B), pdf(8));
  }
}

TEST(CompiledPdfCache, LookUpsHandOutIndependentCopies) {
  CompiledPdfCache cache;
  PdfBytes stored = pdf(7);
  cache.insert(A, stored);
  auto first = cache.get(A);
  ASSERT_TRUE(first);
  EXPECT_EQ(*first, stored);
  (*first)[0] = 'X';
  first->push_back(0);
  // Neither the changed byte nor the added one reaches the stored entry.
  EXPECT_EQ(*cache.get(A), stored);
}

TEST(CompiledPdfCache, AFailureInsideTheLockBreaksItForGood) {
  CompiledPdfCache cache;
  cache.insert(A, pdf(1));
  // The hook throws from within the next cache call; get turns that into a miss and marks the
  // cache broken instead of passing the exception on.
  cache.set_fault_for_test([] { throw std::runtime_error("allocation failed"); });
  EXPECT_FALSE(cache.get(A));
  EXPECT_TRUE(cache.broken());
  // With the hook gone, further misses can come only from the broken state.
  cache.set_fault_for_test(nullptr);
  EXPECT_FALSE(cache.get(A)) << "a broken cache always misses";
  cache.insert(B, pdf(2));
  EXPECT_FALSE(cache.get(B)) << "a broken cache stores nothing";
  EXPECT_TRUE(cache.broken());
}

TEST(CompiledPdfCache, ConcurrentUseKeepsItsBounds) {
  CompiledPdfCache cache;
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&cache, t] {
      for (int i = 0; i < 500; ++i) {
        // The keys run over 0..12, more than the capacity, and the threads overlap on them; t = 2,
        // i = 3 gives 17 % 13 = 4.
        std::uint64_t key = static_cast<std::uint64_t>((t * 7 + i) % 13);
        cache.insert(key, pdf(static_cast<std::uint8_t>(key)));
        // A miss is allowed, since other threads may evict the key between the two calls. A hit
        // must carry the key's own tag, because all writers of a key store the same bytes.
        if (auto hit = cache.get(key)) {
          EXPECT_EQ(hit->back(), static_cast<std::uint8_t>(key));
        }
      }
    });
  }
  for (auto& th : threads) th.join();
  auto seq = cache.sequences();
  EXPECT_LE(seq.size(), CompiledPdfCache::kCapacity);
  std::set<std::uint64_t> numbers;
  for (auto& [k, s] : seq) numbers.insert(s);
  EXPECT_EQ(numbers.size(), seq.size());
  // The last store is the newest entry and cannot have been evicted, so the highest number left is
  // the total count of stores, 4000.
  EXPECT_EQ(*numbers.rbegin(), 8u * 500u) << "every store took one sequence number";
}

}  // namespace
}  // namespace belvaren::bulletin
