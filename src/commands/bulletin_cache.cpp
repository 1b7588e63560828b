/*
 * Keeps a few compiled PDFs in memory under a 64-bit key hashed from template name and data. One
 * mutex guards all state, and an exception inside get or insert switches the cache off for good:
 * lookups then miss and inserts do nothing, so callers just compile again.
 */
#include <algorithm>
#include <cstring>

#include "commands/bulletin.hpp"
#include "lib/siphash.hpp"

namespace belvaren::bulletin {

std::uint64_t bulletin_cache_key(std::string_view template_name, std::string_view data) {
  std::string stream;
  stream.reserve(template_name.size() + data.size() + 2);
  stream.append(template_name);
  // The byte 0xFF never occurs in UTF-8, so "ab" with "c" and "a" with "bc" give different
  // streams.
  stream.push_back('\xff');
  stream.append(data);
  stream.push_back('\xff');
  return siphash<1, 3>(stream, 0, 0);
}

CompiledPdfCache& CompiledPdfCache::global() {
  // Never destroyed: detached tasks may still use it while the process exits.
  static auto* cache = new CompiledPdfCache();
  return *cache;
}

std::optional<PdfBytes> CompiledPdfCache::get(std::uint64_t key) {
  std::lock_guard lock(mutex_);
  if (broken_) return std::nullopt;
  try {
    if (fault_) fault_();
    auto it = entries_.find(key);
    if (it == entries_.end()) return std::nullopt;
    return it->second.pdf;  // a copy: the caller owns it
  } catch (...) {
    broken_ = true;
    return std::nullopt;
  }
}

void CompiledPdfCache::insert(std::uint64_t key, PdfBytes pdf) {
  std::lock_guard lock(mutex_);
  if (broken_) return;
  try {
    if (fault_) fault_();
    if (entries_.size() >= kCapacity) {
      // With sequences 1 to 4 stored, a new insert erases 1 and is stored as 5.
      auto oldest = std::min_element(entries_.begin(), entries_.end(), [](const auto& a, const auto& b) {
        return a.second.sequence < b.second.sequence;
      });
      entries_.erase(oldest);
    }
    ++last_sequence_;
    entries_[key] = Entry{std::move(pdf), last_sequence_};
  } catch (...) {
    broken_ = true;
  }
}

// Copies the numbers out under the lock, so the result stays valid while others insert.
std::map<std::uint64_t, std::uint64_t> CompiledPdfCache::sequences() const {
  std::lock_guard lock(mutex_);
  std::map<std::uint64_t, std::uint64_t> out;
  for (const auto& [key, entry] : entries_) out.emplace(key, entry.sequence);
  return out;
}

bool CompiledPdfCache::broken() const {
  std::lock_guard lock(mutex_);
  return broken_;
}

void CompiledPdfCache::set_fault_for_test(std::function<void()> fault) {
  std::lock_guard lock(mutex_);
  fault_ = std::move(fault);
}

}  // namespace belvaren::bulletin
