#pragma once
// The web engine as the report-card typesetter: an off-screen web view per
// job on a private scheme, printed to PDF. Kept free of GTK headers so the
// generated font table can include it.
#include <cstddef>
#include <functional>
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

// Starts the engine's warm views in the background (low-priority idle work on
// the GTK main thread), so that the first report card does not pay for a web
// process, the fonts and the print system. Call on the main thread once the
// main window has painted; `prepared` runs there when the views are warm.
void prepare_typesetter(std::function<void()> prepared = {});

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

// Where the last finished compilation spent its time, in milliseconds:
// waiting for a view, loading the page (template, data, script), settling
// (fonts, images, the template's own work), the engine's PDF writing, and
// all from taking a view to the answer.
struct JobTimings {
  double queue_ms = 0;
  double load_ms = 0;
  double settle_ms = 0;
  double print_ms = 0;
  double total_ms = 0;
};
JobTimings last_job_timings();

class WebTypesetter final : public Typesetter {
 public:
  Result<std::vector<std::uint8_t>> compile(const std::string& main_source, const std::string& json_data,
                                            const std::filesystem::path& templates_dir) override;
};

}  // namespace belvaren::gtk
