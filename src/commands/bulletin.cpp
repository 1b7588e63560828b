/*
 * Turns a named HTML template and a JSON string into a PDF for two commands that differ only in
 * how they encode the answer. Both go through one function that asks the cache first, then reads
 * the template from the resource folder, compiles it and stores the result. Failures travel back
 * as error results and are not cached.
 */
#include "commands/bulletin.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "framework/typesetter.hpp"
#include "lib/base64.hpp"
#include "lib/command_table.hpp"
#include "lib/os_error.hpp"
#include "lib/unique_fd.hpp"
#include "lib/utf8.hpp"

namespace belvaren {

namespace bulletin {

namespace {

// Only a plain file name may name a template; anything that could point
// elsewhere is treated as a file that does not exist.
bool plain_file_name(const std::string& name) {
  if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos) return false;
  // Refuses ".." anywhere in the name, so "a..b" is turned away too.
  if (name.find("..") != std::string::npos) return false;
  // The path is later passed as a C string, which would end at an embedded NUL and open a
  // different file from the one named.
  if (name.find('\0') != std::string::npos) return false;
  // Catches drive forms such as "C:card", which contain no separator; "1:card" passes because a
  // digit is no drive letter.
  if (name.size() >= 2 && name[1] == ':' &&
      ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z')))
    return false;
  return true;
}

}  // namespace

Result<std::filesystem::path> templates_dir(const AppHandle& app) {
  auto dir = app.resource_dir();
  if (!dir) return err("Failed to get resource dir: " + dir.error());
  return *dir / "templates";
}

Result<std::string> read_template(const std::filesystem::path& dir, const std::string& name) {
  // Joining with an empty component adds the trailing separator, so "card" in /res/templates gives
  // "/res/templates/card.html". The same text is opened and shown in errors.
  const std::string shown = (dir / "").string() + name + kTemplateExtension;
  auto fail = [&](const std::string& why) { return err("Failed to read template " + shown + ": " + why); };
  if (!plain_file_name(name)) return fail(errno_message(ENOENT));

  UniqueFd fd(::open(shown.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd) return fail(errno_message(errno));
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) return fail(errno_message(errno));
  // Opening a directory read-only succeeds, so it has to be recognised here.
  if (S_ISDIR(st.st_mode)) return fail(errno_message(EISDIR));

  std::string text;
  // The size is only a hint for the allocation; the loop reads until read() returns 0, even if the
  // file grows meanwhile.
  if (st.st_size > 0) text.reserve(static_cast<std::size_t>(st.st_size));
  char buf[65536];
  for (;;) {
    ssize_t got = ::read(fd.get(), buf, sizeof buf);
    if (got < 0) {
      // A signal interrupted the read before any data arrived, so it is simply repeated.
      if (errno == EINTR) continue;
      return fail(errno_message(errno));
    }
    if (got == 0) break;
    text.append(buf, static_cast<std::size_t>(got));
  }
  if (!valid_utf8(text)) return fail("stream did not contain valid UTF-8");
  return text;
}

Result<PdfBytes> render_bulletin_pdf(AppHandle& app, const std::string& template_name, const std::string& data,
                                     CompiledPdfCache& cache) {
  const std::uint64_t key = bulletin_cache_key(template_name, data);
  // A hit needs neither the template file nor the typesetter.
  if (auto hit = cache.get(key)) return std::move(*hit);

  auto dir = templates_dir(app);
  if (!dir) return std::move(dir).take_error();
  auto source = read_template(*dir, template_name);
  if (!source) return std::move(source).take_error();

  auto typesetter = app.state().get<Typesetter>();
  if (!typesetter) return err("Typesetting engine unavailable: the web engine was not started (it needs a display)");
  auto pdf = typesetter->compile(*source, data, *dir);
  if (!pdf) return std::move(pdf).take_error();
  // The cache receives its own copy, because the original is moved out to the caller next.
  cache.insert(key, *pdf);
  return std::move(pdf).value();
}

}  // namespace bulletin

std::vector<cmd::CommandRow> bulletin_commands() {
  std::vector<cmd::CommandRow> rows;
  rows.push_back(cmd::command(
      "preview_bulletin_pdf", {"templateName", "jsonData"},
      [](AppHandle& app, std::string template_name, std::string json_data) -> Result<Json> {
        auto pdf = bulletin::render_bulletin_pdf(app, template_name, json_data);
        if (!pdf) return std::move(pdf).take_error();
        return Json(base64_encode(*pdf));
      },
      cmd::Pool::Blocking));
  rows.push_back(cmd::command(
      "generate_bulletin_pdf", {"templateName", "jsonData"},
      [](AppHandle& app, std::string template_name, std::string json_data) -> Result<Json> {
        auto pdf = bulletin::render_bulletin_pdf(app, template_name, json_data);
        if (!pdf) return std::move(pdf).take_error();
        Json bytes = Json::array();
        bytes.get_ref<Json::array_t&>().reserve(pdf->size());
        // Each byte becomes a JSON number, so "%PDF" starts the array as 37, 80, 68, 70.
        for (std::uint8_t b : *pdf) bytes.push_back(b);
        return bytes;
      },
      cmd::Pool::Blocking));
  return rows;
}

}  // namespace belvaren
