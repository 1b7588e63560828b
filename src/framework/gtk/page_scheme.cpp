/*
 * Answers the web engine's requests for the application's own pages. A request is checked against
 * the page origin, looked up through serve_page, and its body, status, type and headers are packed
 * into a WebKit response. Stylesheets that were found take one more step through page_stylesheet,
 * which trims their font stacks to what this machine can show.
 */
#include "framework/gtk/page_scheme.hpp"

#include <libsoup/soup.h>

#include <string>
#include <string_view>
#include <vector>

#include "framework/gtk/app_handle.hpp"
#include "framework/gtk/page_fonts.hpp"
#include "framework/gtk/window.hpp"
#include "framework/protocol.hpp"

namespace belvaren::gtk {

void serve_page_scheme(WebKitURISchemeRequest* request, gpointer) {
  GtkApp* app = running_app();
  const char* path = webkit_uri_scheme_request_get_path(request);
  const char* uri = webkit_uri_scheme_request_get_uri(request);
  // Only belvaren://localhost/... is ours.
  std::string_view u(uri ? uri : "");
  std::string origin = std::string(kPageOrigin) + "/";
  if (!app || (u.substr(0, origin.size()) != origin && u != kPageOrigin)) {
    GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "unknown host");
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
    return;
  }
  const AssetTable& assets = app->context().assets;
  auto response = serve_page(assets, path ? path : "/", app->context().config.app.security.csp);
  if (response.status == 200 && response.content_type.starts_with("text/css")) {
    // Must come before the stream is made: trimming changes the length, and the stream and
    // response below both take theirs from body->size().
    std::string css = page_stylesheet(
        assets, std::string_view(reinterpret_cast<const char*>(response.body.data()), response.body.size()));
    response.body.assign(css.begin(), css.end());
  }
  // On the heap because WebKit reads the stream after this function has returned. The stream's own
  // destroy callback does nothing; the object data set below frees the vector.
  auto* body = new std::vector<std::uint8_t>(std::move(response.body));
  GInputStream* stream =
      g_memory_input_stream_new_from_data(body->data(), static_cast<gssize>(body->size()), [](gpointer) {});
  // The vector lives as long as the stream.
  g_object_set_data_full(G_OBJECT(stream), "body", body,
                         [](gpointer data) { delete static_cast<std::vector<std::uint8_t>*>(data); });
  WebKitURISchemeResponse* res = webkit_uri_scheme_response_new(stream, static_cast<gint64>(body->size()));
  webkit_uri_scheme_response_set_status(res, static_cast<guint>(response.status), nullptr);
  webkit_uri_scheme_response_set_content_type(res, response.content_type.c_str());
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  for (const auto& [name, value] : response.headers) soup_message_headers_append(headers, name.c_str(), value.c_str());
  webkit_uri_scheme_response_set_http_headers(res, headers);  // takes ownership
  // The request takes its own references, so ours on the response and the stream are dropped
  // afterwards.
  webkit_uri_scheme_request_finish_with_response(request, res);
  g_object_unref(res);
  g_object_unref(stream);
}

}  // namespace belvaren::gtk
