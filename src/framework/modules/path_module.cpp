// The path module: the application's folders and text operations on POSIX paths.
// Nothing here touches the file system.
//
// Page protocol: resolve_directory {directory: base number, path?} (the same
// numbering and folders as the file-system plug-in's baseDir); resolve and join
// {paths: [..]}; normalize, dirname, extname, is_absolute {path}; basename {path, ext?}.
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "framework/modules/module.hpp"
#include "framework/plugins/scope.hpp"

namespace belvaren::modules {

namespace {

// Collapses "//", "." and ".."; ".." above the root stays at the root, above a relative start it is kept.
std::string normalize(std::string_view path) {
  // Decides two things below: whether a ".." at the start is dropped or kept, and whether the
  // result begins with a slash.
  const bool absolute = !path.empty() && path[0] == '/';
  std::vector<std::string_view> parts;
  std::size_t i = 0;
  // The bound is inclusive so that the text after the last slash, even when empty, is still taken
  // as a part. The loop ends because i becomes size + 1 after it. For "/a//b/../c" the parts are
  // "", "a", "", "b", ".." and "c", which leaves "a" and "c" and gives "/a/c".
  while (i <= path.size()) {
    std::size_t j = path.find('/', i);
    if (j == std::string_view::npos) j = path.size();
    std::string_view part = path.substr(i, j - i);
    if (part.empty() || part == ".") {
    } else if (part == "..") {
      // A kept ".." must not be cancelled by the next one, so "../../a" stays as it is, while
      // "a/../.." gives "..". In an absolute path no ".." is ever stored.
      if (!parts.empty() && parts.back() != "..") parts.pop_back();
      else if (!absolute) parts.push_back(part);
    } else {
      parts.push_back(part);
    }
    i = j + 1;
  }
  std::string out = absolute ? "/" : "";
  for (std::size_t k = 0; k < parts.size(); ++k) {
    if (k) out += '/';
    out += parts[k];
  }
  // Reached for a relative path whose parts cancel out, such as "a/..", and for empty input.
  if (out.empty()) out = ".";
  return out;
}

// Stops at one character, so "/" and "//" both give "/". The result is a view into the caller's
// text and must not outlive it.
std::string_view strip_trailing_slashes(std::string_view path) {
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  return path;
}

// "/a/b/" gives "/a", while "a" and the empty string give ".".
std::string dirname(std::string_view path) {
  path = strip_trailing_slashes(path);
  auto slash = path.rfind('/');
  if (slash == std::string_view::npos) return ".";
  // Covers "/a" and the root itself; cutting at position 0 would leave an empty string.
  if (slash == 0) return "/";
  // The cut can leave more slashes behind: "a//b" is cut to "a/" and then stripped to "a".
  return std::string(strip_trailing_slashes(path.substr(0, slash)));
}

std::string basename(std::string_view path) {
  path = strip_trailing_slashes(path);
  if (path == "/") return "";
  auto slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// Without the dot; empty when the name has none (a leading dot starts no extension).
std::string extname(std::string_view path) {
  std::string name = basename(path);
  // The last dot counts, so "x.tar.gz" gives "gz". ".profile" has its dot at 0 and gives nothing,
  // and so does "x.", where the dot is the last character.
  auto dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0) return "";
  return name.substr(dot + 1);
}

// One item that is not a string fails the whole call. An empty array is accepted: join then
// answers "." and resolve the working folder.
Result<std::vector<std::string>> string_list(const plugins::Args& args, std::string_view key) {
  const Json* v = args.find(key);
  if (!v) return args.missing(key);
  if (!v->is_array()) return args.invalid(key, "an array of strings");
  std::vector<std::string> out;
  for (const auto& item : *v) {
    if (!item.is_string()) return args.invalid(key, "an array of strings");
    out.push_back(item.get<std::string>());
  }
  return out;
}

// A body of one string argument `path`.
template <class F>
Body on_path(F fn) {
  // The body holds its own copy of fn, since it outlives this call. The result goes through the
  // Json constructor, so fn may return text or a boolean.
  return [fn](AppHandle&, const Invocation&, const plugins::Args& args) -> Result<Json> {
    auto path = args.string("path");
    if (!path) return err(path.error());
    return Json(fn(*path));
  };
}

}  // namespace

// Each entry pairs a command name with a body that answers a value or an error text. The POSIX
// text rules live in the helpers above, and the bodies mostly check arguments.
Commands path_commands() {
  return {
      {"basename",
       [](AppHandle&, const Invocation&, const plugins::Args& args) -> Result<Json> {
         auto path = args.string("path");
         if (!path) return err(path.error());
         auto ext = args.optional_string("ext");
         if (!ext) return err(ext.error());
         std::string name = basename(*path);
         // The name must be longer than the ending, so "a.txt" with ".txt" becomes "a" but a file
         // called ".txt" keeps its name. `*ext` is the optional and `**ext` its string.
         if (*ext && !(*ext)->empty() && name.size() > (*ext)->size() && name.ends_with(**ext))
           name.resize(name.size() - (*ext)->size());
         return Json(name);
       }},
      {"dirname", on_path([](const std::string& p) { return dirname(p); })},
      {"extname", on_path([](const std::string& p) { return extname(p); })},
      {"is_absolute", on_path([](const std::string& p) { return !p.empty() && p[0] == '/'; })},
      {"join",
       [](AppHandle&, const Invocation&, const plugins::Args& args) -> Result<Json> {
         auto paths = string_list(args, "paths");
         if (!paths) return err(paths.error());
         std::string joined;
         // A slash goes between pieces even if the next one starts with its own; normalize
         // collapses the double. ["a", "", "/b"] becomes "a//b" and then "a/b".
         for (const auto& p : *paths) {
           if (p.empty()) continue;
           if (!joined.empty()) joined += '/';
           joined += p;
         }
         return Json(normalize(joined));
       }},
      {"normalize", on_path([](const std::string& p) { return normalize(p); })},
      {"resolve",
       [](AppHandle&, const Invocation&, const plugins::Args& args) -> Result<Json> {
         auto paths = string_list(args, "paths");
         if (!paths) return err(paths.error());
         // From the right, up to the first absolute path; the working folder before a relative rest.
         std::string resolved;
         // For ["/a", "b", "/c", "d"] this takes "d", then makes "/c/d" and stops, so "/a" and "b"
         // play no part.
         for (auto it = paths->rbegin(); it != paths->rend(); ++it) {
           if (it->empty()) continue;
           resolved = resolved.empty() ? *it : *it + "/" + resolved;
           if ((*it)[0] == '/') break;
         }
         if (resolved.empty() || resolved[0] != '/') {
           // The error_code form turns a working folder that was deleted or cannot be read into a
           // rejected call instead of an exception.
           std::error_code ec;
           auto cwd = std::filesystem::current_path(ec);
           if (ec) return err("cannot read the working folder: " + ec.message());
           resolved = resolved.empty() ? cwd.string() : cwd.string() + "/" + resolved;
         }
         return Json(normalize(resolved));
       }},
      {"resolve_directory",
       [](AppHandle& app, const Invocation&, const plugins::Args& args) -> Result<Json> {
         const Json* directory = args.find("directory");
         if (!directory) return args.missing("directory");
         if (!directory->is_number_integer()) return args.invalid("directory", "a base directory number");
         // Whether the number names a known folder is decided by base_directory, whose error is
         // passed on.
         auto folder = plugins::base_directory(app, directory->get<std::int64_t>());
         if (!folder) return err(folder.error());
         auto path = args.optional_string("path");
         if (!path) return err(path.error());
         std::filesystem::path out = *folder;
         // Appending an empty path would add a trailing slash, turning "/a" into "/a/", so an
         // empty `path` is treated like an absent one.
         if (*path && !(*path)->empty()) out /= **path;
         return Json(out.string());
       }},
  };
}

}  // namespace belvaren::modules
