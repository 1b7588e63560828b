#pragma once
#include "lib/siphash.hpp"
// Report-card PDFs: the two commands' shared body, the compiled-PDF cache and
// the helpers they are built from.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/app.hpp"
#include "framework/result.hpp"

namespace belvaren::bulletin {

using PdfBytes = std::vector<std::uint8_t>;

using belvaren::siphash;

// SipHash-1-3, zero keys, over name, 0xFF, data, 0xFF.
std::uint64_t bulletin_cache_key(std::string_view template_name, std::string_view data);

// The last compiled PDFs, at most kCapacity, evicted first in, first out by
// the moment of storing; hits never refresh an entry.
class CompiledPdfCache {
 public:
  static constexpr std::size_t kCapacity = 4;

  static CompiledPdfCache& global();

  std::optional<PdfBytes> get(std::uint64_t key);
  void insert(std::uint64_t key, PdfBytes pdf);

  // For tests: the stored keys with their sequence numbers, and the broken flag.
  std::map<std::uint64_t, std::uint64_t> sequences() const;
  bool broken() const;
  // For tests: called under the lock inside get and insert; a throw marks the cache broken.
  void set_fault_for_test(std::function<void()> fault);

 private:
  struct Entry {
    PdfBytes pdf;
    std::uint64_t sequence = 0;
  };
  mutable std::mutex mutex_;
  std::map<std::uint64_t, Entry> entries_;
  std::uint64_t last_sequence_ = 0;
  bool broken_ = false;
  std::function<void()> fault_;
};

inline constexpr const char* kTemplateExtension = ".html";

// resource folder + "templates".
Result<std::filesystem::path> templates_dir(const AppHandle& app);

// Reads `<dir>/<name>.html` as UTF-8 text. A name that is not a plain file name
// (separator, "..", absolute, drive) fails as a missing file without any read.
Result<std::string> read_template(const std::filesystem::path& dir, const std::string& name);

// Cache, then template file, then the typesetter; stores successful PDFs only.
Result<PdfBytes> render_bulletin_pdf(AppHandle& app, const std::string& template_name, const std::string& data,
                                     CompiledPdfCache& cache = CompiledPdfCache::global());

}  // namespace belvaren::bulletin
