#pragma once
// The web engine as the report-card typesetter: an off-screen web view per
// job on a private scheme, printed to PDF. Kept free of GTK headers so the
// generated font table can include it.
#include <cstddef>
#include <memory>
#include <optional>
#include <string_view>
#include <string>
#include <vector>

#include "framework/app.hpp"
#include "framework/typesetter.hpp"

namespace belvaren {

// Creates the web typesetter and registers it as std::shared_ptr<Typesetter>.
// Call on the GTK main thread after gtk_init; the engine itself starts on first use.
void register_typesetter(AppHandle& app);

}  // namespace belvaren

namespace belvaren::gtk {

// One font file stored in the program (see src/commands/fonts.cmake).
struct FontFile {
  const char* family;
  const char* style;  // the face's style name, e.g. "Bold Italic"
  int weight;
  bool italic;
  const char* file_name;      // served as /@fonts/<file_name>
  const char* format;         // CSS format() hint
  const char* mime;
  const char* unicode_range;  // empty: the whole face
  const unsigned char* data;
  std::size_t size;
};

// The font table in table order; empty when the program was built without it.
std::vector<FontFile> font_table();

// The @font-face rules that declare the table to templates.
std::string font_face_css();

// Scheme, host and reserved paths of the compilation environment.
inline constexpr const char* kBulletinScheme = "belvaren-bulletin";
inline constexpr const char* kBulletinHost = "bulletin";
inline constexpr const char* kMainSourcePath = "/__bulletin__.html";
inline constexpr const char* kDataPath = "/data.json";
inline constexpr const char* kFontsPrefix = "/@fonts/";

// Heading lines of the two failure texts.
inline constexpr const char* kCompileHeading = "Template compilation errors:";
inline constexpr const char* kExportHeading = "PDF export errors:";

// A request path made safe: percent-decoded, "." and ".." resolved without
// ever leaving the root, empty segments dropped; the relative form
// ("img/logo.png"). None for a path that cannot name a file (NUL, bad escape).
std::optional<std::string> normalise_request_path(std::string_view raw_path);

class WebTypesetter final : public Typesetter {
 public:
  Result<std::vector<std::uint8_t>> compile(const std::string& main_source, const std::string& json_data,
                                            const std::filesystem::path& templates_dir) override;
};

}  // namespace belvaren::gtk
