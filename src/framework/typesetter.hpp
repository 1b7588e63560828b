#pragma once
// Compiles a report-card template into a PDF with the web engine. The window
// backend registers an implementation in the state registry; command code
// only sees this interface.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "framework/result.hpp"

namespace belvaren {

class Typesetter {
 public:
  virtual ~Typesetter() = default;
  // Blocks the calling (blocking-pool) thread until the PDF is ready.
  // Errors carry the diagnostics text (heading line, then "Error: ..." lines).
  virtual Result<std::vector<std::uint8_t>> compile(const std::string& main_source, const std::string& json_data,
                                                    const std::filesystem::path& templates_dir) = 0;
};

}  // namespace belvaren
