// The smallest WebKitGTK window worth comparing start-up with: one window, one
// web view, one page from a custom scheme. Prints the milliseconds from process
// start to the page's first paint (two animation frames after its content is in
// the document), then quits. bench/startup.mjs runs it beside the application.
// With `scroll` it serves a page of 120 plain cards instead and scrolls its box 40 px a
// frame for 300 frames, printing "median p95 worst" frame intervals (ms): the engine's own
// floor for the scroll journeys of bench/pages, which measure the same way. `scroll N` first
// maps N off-screen web views of an A4 page beside it, as the report-card engine keeps warm.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "scroll_probe.hpp"

namespace {

const auto kStart = std::chrono::steady_clock::now();
const auto kWallStart = std::chrono::system_clock::now();

const char kPage[] = R"HTML(<!doctype html>
<html lang="fr"><head><meta charset="utf-8"><title>Mesure</title></head>
<body><div id="root"><h1>Bonjour</h1><p>Une page servie par un schéma propre.</p></div>
<script>
requestAnimationFrame(() => requestAnimationFrame(() => window.webkit.messageHandlers.painted.postMessage(String(performance.timeOrigin))));
</script></body></html>)HTML";

// The page of the scroll floor: the shared script, run once the document is there.
std::string scroll_page() {
  return std::string("<!doctype html><html lang=\"fr\"><head><meta charset=\"utf-8\"><title>Mesure</title></head><body><script>") +
         belvaren_bench::scroll_floor_source() +
         "document.addEventListener('DOMContentLoaded', () => scrollFloor((t) => "
         "window.webkit.messageHandlers.painted.postMessage(t)));</script></body></html>";
}

bool g_scroll = false;

void serve(WebKitURISchemeRequest* request, gpointer) {
  static const std::string scroll = scroll_page();
  const char* page = g_scroll ? scroll.c_str() : kPage;
  GInputStream* body = g_memory_input_stream_new_from_data(page, std::strlen(page), nullptr);
  webkit_uri_scheme_request_finish(request, body, static_cast<gint64>(std::strlen(page)), "text/html");
  g_object_unref(body);
}

void painted(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer) {
  if (g_scroll) {
    char* figures = jsc_value_to_string(webkit_javascript_result_get_js_value(result));
    std::printf("%s\n", figures);
    std::fflush(stdout);
    g_free(figures);
    gtk_main_quit();
    return;
  }
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - kStart).count();
  std::printf("%.1f\n", ms);
  std::fflush(stdout);
  if (std::getenv("BELVAREN_BENCH_VERBOSE")) {
    // The page's time origin is its navigation start, on the same clock.
    char* origin = jsc_value_to_string(webkit_javascript_result_get_js_value(result));
    const double start = std::chrono::duration<double, std::milli>(kWallStart.time_since_epoch()).count();
    std::fprintf(stderr, "navigation start: %.1f ms\n", std::atof(origin) - start);
    g_free(origin);
  }
  gtk_main_quit();
}

}  // namespace

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  g_scroll = argc > 1 && std::strcmp(argv[1], "scroll") == 0;
  WebKitWebContext* context = webkit_web_context_get_default();
  if (std::getenv("BELVAREN_BENCH_VERBOSE"))
    g_signal_connect(context, "initialize-web-extensions", G_CALLBACK(+[](WebKitWebContext*, gpointer) {
                       const auto ms = std::chrono::steady_clock::now() - kStart;
                       std::fprintf(stderr, "web process launched: %.1f ms\n",
                                    std::chrono::duration<double, std::milli>(ms).count());
                     }),
                     nullptr);
  webkit_web_context_register_uri_scheme(context, "minimal", serve, nullptr, nullptr);

  WebKitUserContentManager* content = webkit_user_content_manager_new();
  g_signal_connect(content, "script-message-received::painted", G_CALLBACK(painted), nullptr);
  webkit_user_content_manager_register_script_message_handler(content, "painted");

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 1280, 800);
  GtkWidget* view = webkit_web_view_new_with_user_content_manager(content);
  gtk_container_add(GTK_CONTAINER(window), view);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), "minimal://localhost/index.html");
  gtk_widget_show_all(window);
  const int offscreen = g_scroll && argc > 2 ? std::atoi(argv[2]) : 0;
  for (int i = 0; i < offscreen; ++i) {
    GtkWidget* off = gtk_offscreen_window_new();
    gtk_window_set_default_size(GTK_WINDOW(off), 794, 1123);
    GtkWidget* page = webkit_web_view_new();
    gtk_container_add(GTK_CONTAINER(off), page);
    webkit_web_view_load_html(WEBKIT_WEB_VIEW(page), "<p>A4</p>", nullptr);
    gtk_widget_show_all(off);
  }
  gtk_main();
  return 0;
}
