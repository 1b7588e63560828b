// The private scheme a job's page loads from: the template, its data, the
// program's fonts and the files of the templates folder, nothing else.
#include <libsoup/soup.h>

#include <fstream>
#include <iterator>

#include "framework/gtk/typesetter_parts.hpp"
#include "lib/path_text.hpp"

namespace belvaren::gtk::typesetting {

namespace {

// Everything a job's document may load comes from its own origin; in-page
// images (data:, blob:) are not loads.
constexpr const char* kContentSecurityPolicy =
    "default-src 'self'; script-src 'self' 'unsafe-inline' 'unsafe-eval'; style-src 'self' 'unsafe-inline'; "
    "img-src 'self' data: blob:; font-src 'self'; connect-src 'self'; media-src 'self'; object-src 'none'; "
    "frame-src 'self'; worker-src 'self'; form-action 'none'; base-uri 'self'";

// Takes over the caller's reference to bytes and drops it at the end; the stream holds its own for
// as long as WebKit reads. The headers are not freed here because the response takes ownership of
// them.
void respond(WebKitURISchemeRequest* request, GBytes* bytes, const std::string& mime, bool immutable = false) {
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  WebKitURISchemeResponse* response =
      webkit_uri_scheme_response_new(stream, static_cast<gint64>(g_bytes_get_size(bytes)));
  webkit_uri_scheme_response_set_content_type(response, mime.c_str());
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Security-Policy", kContentSecurityPolicy);
  // Template files are read fresh every time; the program's fonts never change,
  // so the engine may keep them decoded between jobs.
  soup_message_headers_append(headers, "Cache-Control", immutable ? "max-age=31536000, immutable" : "no-store");
  webkit_uri_scheme_response_set_http_headers(response, headers);
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
  g_bytes_unref(bytes);
}

void refuse(WebKitURISchemeRequest* request, const std::string& why) {
  GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, why.c_str());
  webkit_uri_scheme_request_finish_error(request, error);
  g_error_free(error);
}

// Fresh from disk, and only inside the templates folder (symbolic links included).
std::optional<std::string> read_inside(const std::filesystem::path& root, const std::string& rel) {
  std::error_code ec;
  // canonical() resolves symbolic links and fails on a path that does not exist, so a missing file
  // already ends at the error checks.
  auto base = std::filesystem::canonical(root, ec);
  if (ec) return std::nullopt;
  auto target = std::filesystem::canonical(base / rel, ec);
  if (ec) return std::nullopt;
  auto b = base.native(), t = target.native();
  // The character after the shared prefix must be a slash. With base "/srv/t", the target
  // "/srv/t2/x" shares all six characters, but the next one is "2", so it is refused. The size
  // test keeps that index in range.
  if (t.size() <= b.size() || t.compare(0, b.size(), b) != 0 || t[b.size()] != '/') return std::nullopt;
  if (!std::filesystem::is_regular_file(target, ec)) return std::nullopt;
  std::ifstream in(target, std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return bytes;
}

}  // namespace

// Answers one load by trying the main source, the data, the fonts and then the templates folder.
// The first match wins, so a file in the folder cannot replace any of the first three. A failed
// lookup is both refused and added to the job's errors, because the page script leaves missing
// files to this side.
void on_scheme_request(WebKitURISchemeRequest* request, gpointer) {
  WebKitWebView* view = webkit_uri_scheme_request_get_web_view(request);
  auto job = view ? job_of(view) : nullptr;
  if (!job || job->stage == Job::Stage::Done) {
    refuse(request, "no report card is being compiled");
    return;
  }
  std::string uri = webkit_uri_scheme_request_get_uri(request);
  const std::string origin = std::string(kBulletinScheme) + "://" + kBulletinHost;
  // A URI of another origin leaves raw empty and is refused below. For the job's own origin the
  // leading slash stays.
  std::string raw = uri.rfind(origin + "/", 0) == 0 ? uri.substr(origin.size()) : std::string();
  // Cut before decoding, so "/a.css?v=2" looks up "/a.css", while an encoded question mark remains
  // part of the file name.
  if (auto cut = raw.find_first_of("?#"); cut != std::string::npos) raw.resize(cut);
  auto rel = raw.empty() ? std::nullopt : normalise_request_path(raw);
  if (!rel) {
    job->errors.push_back("file not found: " + uri);
    refuse(request, "not found");
    return;
  }

  // The normalised path has no leading slash, so one is put back for the comparison.
  if ("/" + *rel == kMainSourcePath) {
    // The bytes point into the job's own string without a copy. This extra reference keeps the job
    // alive until WebKit drops the bytes, even if the job has ended by then.
    auto* keep = new std::shared_ptr<Job>(job);
    respond(request,
            g_bytes_new_with_free_func(job->main_source.data(), job->main_source.size(),
                                       [](gpointer p) { delete static_cast<std::shared_ptr<Job>*>(p); }, keep),
            "text/html");
    return;
  }
  if ("/" + *rel == kDataPath) {
    // Shared, never copied, never parsed.
    auto* keep = new std::shared_ptr<const std::string>(job->data);
    respond(request,
            g_bytes_new_with_free_func(job->data->data(), job->data->size(),
                                       [](gpointer p) { delete static_cast<std::shared_ptr<const std::string>*>(p); },
                                       keep),
            "application/json");
    return;
  }
  // Drops the prefix's first character, the slash that rel does not have.
  const std::string fonts_prefix = std::string(kFontsPrefix).substr(1);
  if (rel->rfind(fonts_prefix, 0) == 0) {
    std::string file = rel->substr(fonts_prefix.size());
    for (const auto& face : font_table()) {
      // Only an exact name from the font table is served. An unknown name under this prefix is an
      // error and is not looked for in the templates folder.
      if (file == face.file_name) {
        // Static bytes are neither copied nor freed, so the table's data must outlive every
        // response.
        respond(request, g_bytes_new_static(face.data, face.size), face.mime, true);
        return;
      }
    }
    job->errors.push_back("file not found: " + *rel);
    refuse(request, "not found");
    return;
  }
  auto bytes = read_inside(job->root, *rel);
  if (!bytes) {
    job->errors.push_back("file not found: " + *rel);
    refuse(request, "not found");
    return;
  }
  // The string moves to the heap so that the bytes can refer to it after this function returns;
  // their free function deletes it.
  auto* owned = new std::string(std::move(*bytes));
  respond(request,
          g_bytes_new_with_free_func(owned->data(), owned->size(),
                                     [](gpointer p) { delete static_cast<std::string*>(p); }, owned),
          std::string(web_content_type(*rel)));
}

}  // namespace belvaren::gtk::typesetting
