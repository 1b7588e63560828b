// The smallest WebKitGTK window worth comparing start-up with: one window, one
// web view, one page from a custom scheme. Prints the milliseconds from process
// start to the page's first paint (two animation frames after its content is in
// the document), then quits. bench/startup.mjs runs it beside the application.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

const auto kStart = std::chrono::steady_clock::now();
const auto kWallStart = std::chrono::system_clock::now();

const char kPage[] = R"HTML(<!doctype html>
<html lang="fr"><head><meta charset="utf-8"><title>Mesure</title></head>
<body><div id="root"><h1>Bonjour</h1><p>Une page servie par un schéma propre.</p></div>
<script>
requestAnimationFrame(() => requestAnimationFrame(() => window.webkit.messageHandlers.painted.postMessage(String(performance.timeOrigin))));
</script></body></html>)HTML";

void serve(WebKitURISchemeRequest* request, gpointer) {
  GInputStream* body = g_memory_input_stream_new_from_data(kPage, std::strlen(kPage), nullptr);
  webkit_uri_scheme_request_finish(request, body, static_cast<gint64>(std::strlen(kPage)), "text/html");
  g_object_unref(body);
}

void painted(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer) {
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
  gtk_main();
  return 0;
}
