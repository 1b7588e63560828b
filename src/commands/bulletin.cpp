#include "commands/bulletin.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "framework/typesetter.hpp"
#include "lib/command_table.hpp"

namespace belvaren {

namespace bulletin {

namespace {

std::string os_error_text(int code) { return std::error_code(code, std::generic_category()).message(); }

bool valid_utf8(std::string_view s) {
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  std::size_t i = 0, n = s.size();
  while (i < n) {
    unsigned char c = p[i];
    if (c < 0x80) {
      ++i;
      continue;
    }
    std::size_t len;
    std::uint32_t cp;
    if ((c & 0xe0) == 0xc0) len = 2, cp = c & 0x1f;
    else if ((c & 0xf0) == 0xe0) len = 3, cp = c & 0x0f;
    else if ((c & 0xf8) == 0xf0) len = 4, cp = c & 0x07;
    else return false;
    if (i + len > n) return false;
    for (std::size_t k = 1; k < len; ++k) {
      if ((p[i + k] & 0xc0) != 0x80) return false;
      cp = (cp << 6) | (p[i + k] & 0x3f);
    }
    if ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000)) return false;
    if (cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return false;
    i += len;
  }
  return true;
}

// Only a plain file name may name a template; anything that could point
// elsewhere is treated as a file that does not exist.
bool plain_file_name(const std::string& name) {
  if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos) return false;
  if (name.find("..") != std::string::npos) return false;
  if (name.find('\0') != std::string::npos) return false;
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
  const std::string shown = (dir / "").string() + name + kTemplateExtension;
  auto fail = [&](const std::string& why) { return err("Failed to read template " + shown + ": " + why); };
  if (!plain_file_name(name)) return fail(os_error_text(ENOENT));

  int fd = ::open(shown.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return fail(os_error_text(errno));
  struct FdGuard {
    int fd;
    ~FdGuard() { ::close(fd); }
  } guard{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0) return fail(os_error_text(errno));
  if (S_ISDIR(st.st_mode)) return fail(os_error_text(EISDIR));

  std::string text;
  if (st.st_size > 0) text.reserve(static_cast<std::size_t>(st.st_size));
  char buf[65536];
  for (;;) {
    ssize_t got = ::read(fd, buf, sizeof buf);
    if (got < 0) {
      if (errno == EINTR) continue;
      return fail(os_error_text(errno));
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
  if (auto hit = cache.get(key)) return std::move(*hit);

  auto dir = templates_dir(app);
  if (!dir) return std::move(dir).take_error();
  auto source = read_template(*dir, template_name);
  if (!source) return std::move(source).take_error();

  auto typesetter = app.state().get<Typesetter>();
  if (!typesetter) return err("Typesetting engine unavailable: the web engine was not started (it needs a display)");
  auto pdf = typesetter->compile(*source, data, *dir);
  if (!pdf) return std::move(pdf).take_error();
  cache.insert(key, *pdf);
  return std::move(pdf).value();
}

std::string base64_encode(const PdfBytes& bytes) {
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    std::uint32_t v = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
    out.push_back(kAlphabet[(v >> 18) & 63]);
    out.push_back(kAlphabet[(v >> 12) & 63]);
    out.push_back(kAlphabet[(v >> 6) & 63]);
    out.push_back(kAlphabet[v & 63]);
  }
  const std::size_t rest = bytes.size() - i;
  if (rest > 0) {
    std::uint32_t v = bytes[i] << 16;
    if (rest == 2) v |= bytes[i + 1] << 8;
    out.push_back(kAlphabet[(v >> 18) & 63]);
    out.push_back(kAlphabet[(v >> 12) & 63]);
    out.push_back(rest == 2 ? kAlphabet[(v >> 6) & 63] : '=');
    out.push_back('=');
  }
  return out;
}

}  // namespace bulletin

std::vector<cmd::CommandRow> bulletin_commands() {
  std::vector<cmd::CommandRow> rows;
  rows.push_back(cmd::command(
      "preview_bulletin_pdf", {"templateName", "jsonData"},
      [](AppHandle& app, std::string template_name, std::string json_data) -> Result<Json> {
        auto pdf = bulletin::render_bulletin_pdf(app, template_name, json_data);
        if (!pdf) return std::move(pdf).take_error();
        return Json(bulletin::base64_encode(*pdf));
      },
      cmd::Pool::Blocking));
  rows.push_back(cmd::command(
      "generate_bulletin_pdf", {"templateName", "jsonData"},
      [](AppHandle& app, std::string template_name, std::string json_data) -> Result<Json> {
        auto pdf = bulletin::render_bulletin_pdf(app, template_name, json_data);
        if (!pdf) return std::move(pdf).take_error();
        Json bytes = Json::array();
        bytes.get_ref<Json::array_t&>().reserve(pdf->size());
        for (std::uint8_t b : *pdf) bytes.push_back(b);
        return bytes;
      },
      cmd::Pool::Blocking));
  return rows;
}

}  // namespace belvaren
