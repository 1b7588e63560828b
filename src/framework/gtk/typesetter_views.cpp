// The pool of off-screen web views the jobs run in: made, kept warm,
// parked between jobs and dropped when unhealthy; their signal handlers.
#include "framework/gtk/typesetter_parts.hpp"
#include "framework/gtk/typesetter_script.hpp"
#include "framework/json.hpp"

namespace belvaren::gtk::typesetting {

namespace {

// Families of the program's font table that stand for the generic ones.
constexpr const char* kSerifFamily = "Libertinus Serif";
constexpr const char* kMonoFamily = "DejaVu Sans Mono";

// Must not run inside a signal handler of the slot's own view; destroy_later and release_slot see
// to that by calling it from an idle callback.
void destroy_slot(Slot* slot) {
  --engine().live;
  // The view's handlers find their slot through this entry. It is cleared first, so a signal
  // emitted during the teardown finds no slot and returns.
  if (slot->view) g_object_set_data(G_OBJECT(slot->view), "belvaren-slot", nullptr);
  // The view is a child of the window and is destroyed with it.
  if (slot->window) gtk_widget_destroy(slot->window);
  if (slot->ucm) {
    webkit_user_content_manager_unregister_script_message_handler(slot->ucm, kMessageHandler);
    g_object_unref(slot->ucm);
  }
  delete slot;
}

// Puts the destruction off to the main loop, because parked() runs inside the view's own load
// signals. Once the view is gone the live count has dropped, so a waiting job may get a new one.
void destroy_later(Slot* slot) {
  g_idle_add(
      [](gpointer d) -> gboolean {
        destroy_slot(static_cast<Slot*>(d));
        start_waiting();
        return G_SOURCE_REMOVE;
      },
      slot);
}

// Ends the parking that release_slot began. Each parking must arrive here once, or the parking
// count would stay too high and fewer views would be kept.
void parked(Slot* slot, bool ok) {
  Engine& e = engine();
  slot->parking = false;
  --e.parking;
  if (!(ok && slot->healthy)) {
    destroy_later(slot);
    return;
  }
  // The slot joins the idle list before the waiting jobs are started, so that one of them can take
  // it at once. Only what is still idle afterwards counts as surplus.
  e.idle.push_back(slot);
  start_waiting();
  // Beyond the warm ones, an idle view only costs memory.
  if (e.idle.size() > kWarmViews) {
    // Jobs take views from the back, so the front one has been idle longest. With two warm views
    // allowed, a third idle one pushes it out.
    Slot* extra = e.idle.front();
    e.idle.erase(e.idle.begin());
    destroy_later(extra);
  }
}

// The settle step starts on the page's own load message (see the script);
// here only parking and a page that leaves for another document.
void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer) {
  Slot* slot = slot_of(view);
  if (!slot) return;
  const char* uri = webkit_web_view_get_uri(view);
  if (slot->parking) {
    // WebKit also reports a finished load after a failed one. By then on_load_failed has cleared
    // the parking flag, so the slot is not counted twice.
    if (event == WEBKIT_LOAD_FINISHED) parked(slot, uri && std::string(uri) == "about:blank");
    return;
  }
  auto job = slot->job;
  if (!job || job->stage == Job::Stage::Done) return;
  // At commit the view's URI is that of the document really being shown, so a page that replaced
  // the job's own is noticed here.
  if (event == WEBKIT_LOAD_COMMITTED && !(uri && job->main_uri == uri))
    fail_compile(job, std::string("the template left its page for ") + (uri ? uri : "another page"));
}

// Returning TRUE keeps WebKit from loading its own error page into the view. Only a failure of the
// job's main document while it is still loading ends the job.
gboolean on_load_failed(WebKitWebView* view, WebKitLoadEvent, gchar* uri, GError* error, gpointer) {
  Slot* slot = slot_of(view);
  if (!slot) return TRUE;
  if (slot->parking) {
    parked(slot, false);
    return TRUE;
  }
  auto job = slot->job;
  if (!job || job->stage != Job::Stage::Loading || !uri || job->main_uri != uri) return TRUE;
  fail_compile(job, std::string("the template could not be loaded: ") + (error ? error->message : "unknown error"));
  return TRUE;
}

void on_web_process_terminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason, gpointer) {
  auto* slot = static_cast<Slot*>(g_object_get_data(G_OBJECT(view), "belvaren-slot"));
  if (!slot) return;
  // An unhealthy slot is never parked again: release_slot and parked() both destroy it instead.
  slot->healthy = false;
  if (auto job = slot->job) {
    const char* why = reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT ? "it ran out of memory" : "it crashed";
    // A crash during printing is reported under the export heading; at an earlier stage it counts
    // as a failed compilation.
    if (job->stage == Job::Stage::Printing) finish(job, err(join_lines(kExportHeading, {std::string("the web engine stopped: ") + why})));
    else fail_compile(job, std::string("the web engine stopped: ") + why);
  }
}

gboolean on_decide_policy(WebKitWebView* view, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer) {
  // FALSE leaves responses to WebKit's default handling; the checks below concern navigations
  // only.
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
  if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  auto* nav = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(nav);
  WebKitURIRequest* request = webkit_navigation_action_get_request(action);
  const char* uri = request ? webkit_uri_request_get_uri(request) : nullptr;
  std::string target = uri ? uri : "";
  auto job = job_of(view);
  // Only the private scheme (the document and its frames); about:blank parks an idle view.
  const std::string origin = std::string(kBulletinScheme) + "://" + kBulletinHost + "/";
  // The origin ends in a slash, so a longer host name that merely starts with the same letters
  // does not match. Without a job only about:blank is let through.
  bool allowed = target == "about:blank" || (job && target.rfind(origin, 0) == 0);
  if (allowed) {
    webkit_policy_decision_use(decision);
    return TRUE;
  }
  webkit_policy_decision_ignore(decision);
  // Frames are held to the private scheme by the content policy, so this is
  // the page itself trying to leave: its load would never complete.
  if (job && job->stage != Job::Stage::Done)
    fail_compile(job, "blocked: " + target + " (a report card cannot leave its page)");
  return TRUE;
}

// Returning no view refuses the window a page asks for.
GtkWidget* on_create(WebKitWebView*, WebKitNavigationAction*, gpointer) { return nullptr; }
// TRUE stops WebKit's own print dialog when a page calls window.print(); the job prints through
// start_print instead.
gboolean on_print_request(WebKitWebView*, WebKitPrintOperation*, gpointer) { return TRUE; }
gboolean on_permission_request(WebKitWebView*, WebKitPermissionRequest* request, gpointer) {
  webkit_permission_request_deny(request);
  return TRUE;
}
// Questions are answered with no, so that a script waiting for the answer can go on.
gboolean on_script_dialog(WebKitWebView*, WebKitScriptDialog* dialog, gpointer) {
  if (webkit_script_dialog_get_dialog_type(dialog) == WEBKIT_SCRIPT_DIALOG_CONFIRM ||
      webkit_script_dialog_get_dialog_type(dialog) == WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM)
    webkit_script_dialog_confirm_set_confirmed(dialog, FALSE);
  return TRUE;  // no dialog ever shows off screen
}

// Receives what the page script posts: either the load signal, which starts the settle step, or an
// error text, which is collected in the job.
void on_script_message(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data) {
  auto* slot = static_cast<Slot*>(data);
  auto job = slot->job;
  if (!job || job->stage == Job::Stage::Done) return;
  JSCValue* value = webkit_javascript_result_get_js_value(result);
  if (!jsc_value_is_string(value)) return;
  gchar* text = jsc_value_to_string(value);
  // Parsing without exceptions turns malformed text into a value that is not an object, and the
  // next test drops it.
  Json message = Json::parse(text, nullptr, false);
  g_free(text);
  if (!message.is_object() || !message.contains("job") || !message["job"].is_string() ||
      message["job"].get<std::string>() != job->token)
    return;  // a previous document of this view
  if (message.contains("loaded")) {
    // A page can post this message again by itself; outside the loading stage it has no effect.
    if (job->stage == Job::Stage::Loading) begin_settle(job);
    return;
  }
  if (message.contains("message") && message["message"].is_string())
    job->errors.push_back(message["message"].get<std::string>());
}

// A tiny page in the cards' faces: the view's web process starts, shapes
// text and prints once before any report card waits for it.
constexpr const char* kWarmUpPage =
    "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><style>@page{size:A4;margin:0}p{margin:0}</style></head><body>"
    "<p style=\"font-family:'Libertinus Serif'\">Élève <b>Élève</b> <i>Élève</i> <b><i>Élève</i></b> "
    "<span style=\"font-weight:600\">Élève</span></p></body></html>";

}  // namespace

// Built on first use and kept for the life of the process. The context uses an ephemeral data
// manager, so pages leave no website data on disk.
Engine& engine() {
  static Engine* e = [] {
    auto* en = new Engine();
    WebKitWebsiteDataManager* data = webkit_website_data_manager_new_ephemeral();
    en->context = webkit_web_context_new_with_website_data_manager(data);
    g_object_unref(data);
    // A memory cache for the fonts; every template file is sent as no-store.
    webkit_web_context_set_cache_model(en->context, WEBKIT_CACHE_MODEL_DOCUMENT_BROWSER);
    webkit_web_context_register_uri_scheme(en->context, kBulletinScheme, on_scheme_request, nullptr, nullptr);
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(en->context);
    // Lets pages make cross-origin style requests, such as fetch() and font loads, to the private
    // scheme.
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kBulletinScheme);
    // The script goes into the top frame only, so frames have no template API and send no load
    // message; the font sheet goes into all frames.
    en->script = webkit_user_script_new(kEnvironmentScript, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                        WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    std::string css = font_face_css();
    if (!css.empty())
      en->fonts_sheet = webkit_user_style_sheet_new(css.c_str(), WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                                                    WEBKIT_USER_STYLE_LEVEL_USER, nullptr, nullptr);
    return en;
  }();
  return *e;
}

// Has to be called whenever a view becomes idle or a live one is destroyed, since nothing else
// moves the queue on. With four live views and none idle it leaves the jobs where they are.
void start_waiting() {
  Engine& e = engine();
  while (!e.waiting.empty() && (!e.idle.empty() || e.live < kMaxViews)) {
    auto job = std::move(e.waiting.front());
    e.waiting.pop_front();
    // A job that ended while queued is dropped without using up a view.
    if (job->stage == Job::Stage::Done) continue;
    Slot* slot = nullptr;
    if (!e.idle.empty()) {
      // The most recently used view is taken first.
      slot = e.idle.back();
      e.idle.pop_back();
    } else {
      slot = make_slot();
    }
    start_on(slot, job);
  }
}

void release_slot(Slot* slot) {
  g_idle_add(
      [](gpointer data) -> gboolean {
        auto* s = static_cast<Slot*>(data);
        Engine& e = engine();
        // Views still parking count as warm: with one idle and one parking, a third is destroyed.
        // If jobs are waiting, a healthy view is parked whatever the count, and parked() removes
        // any surplus later.
        if (s->healthy && (!e.waiting.empty() || e.idle.size() + e.parking < kWarmViews)) {
          s->parking = true;
          ++e.parking;
          // The slot becomes idle only when this load ends, in on_load_changed or on_load_failed.
          webkit_web_view_load_uri(s->view, "about:blank");
        } else {
          destroy_slot(s);
          start_waiting();
        }
        return G_SOURCE_REMOVE;
      },
      slot);
}

// Returns a shared reference, so the caller's job stays alive even if the slot lets go of it
// meanwhile. Null if the view has no slot or the slot has no job.
std::shared_ptr<Job> job_of(WebKitWebView* view) {
  auto* slot = static_cast<Slot*>(g_object_get_data(G_OBJECT(view), "belvaren-slot"));
  return slot ? slot->job : nullptr;
}

Slot* slot_of(WebKitWebView* view) { return static_cast<Slot*>(g_object_get_data(G_OBJECT(view), "belvaren-slot")); }

// Builds a view with its own content manager and hidden window. The caller must give it a job,
// because the new slot is not put in the idle list.
Slot* make_slot() {
  Engine& e = engine();
  // Counted at once and subtracted in destroy_slot, so start_waiting sees the right total on its
  // next round.
  ++e.live;
  auto* slot = new Slot();
  slot->ucm = webkit_user_content_manager_new();
  webkit_user_content_manager_add_script(slot->ucm, e.script);
  if (e.fonts_sheet) webkit_user_content_manager_add_style_sheet(slot->ucm, e.fonts_sheet);
  // Connected before the handler is registered, so no message can arrive without a receiver.
  g_signal_connect(slot->ucm, (std::string("script-message-received::") + kMessageHandler).c_str(),
                   G_CALLBACK(on_script_message), slot);
  webkit_user_content_manager_register_script_message_handler(slot->ucm, kMessageHandler);

  WebKitSettings* settings = webkit_settings_new();
  webkit_settings_set_enable_javascript(settings, TRUE);
  webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
  webkit_settings_set_enable_html5_local_storage(settings, FALSE);
  webkit_settings_set_enable_html5_database(settings, FALSE);
  webkit_settings_set_enable_page_cache(settings, FALSE);
  webkit_settings_set_enable_developer_extras(settings, FALSE);
  webkit_settings_set_enable_webgl(settings, FALSE);
  webkit_settings_set_enable_webaudio(settings, FALSE);
  webkit_settings_set_enable_media_stream(settings, FALSE);
  webkit_settings_set_enable_media(settings, FALSE);
  webkit_settings_set_allow_file_access_from_file_urls(settings, FALSE);
  webkit_settings_set_allow_universal_access_from_file_urls(settings, FALSE);
  webkit_settings_set_default_charset(settings, "utf-8");
  // Without this WebKit leaves background colours and images out of the PDF.
  webkit_settings_set_print_backgrounds(settings, TRUE);
  webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  // Generic families resolve to the program's faces, never to the machine's.
  if (!font_table().empty()) {
    webkit_settings_set_default_font_family(settings, kSerifFamily);
    webkit_settings_set_serif_font_family(settings, kSerifFamily);
    webkit_settings_set_sans_serif_font_family(settings, kSerifFamily);
    webkit_settings_set_cursive_font_family(settings, kSerifFamily);
    webkit_settings_set_fantasy_font_family(settings, kSerifFamily);
    webkit_settings_set_pictograph_font_family(settings, kSerifFamily);
    webkit_settings_set_monospace_font_family(settings, kMonoFamily);
  }

  // The context and the content manager can only be given at construction, hence g_object_new.
  slot->view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", e.context, "user-content-manager",
                                            slot->ucm, "settings", settings, nullptr));
  g_object_unref(settings);
  // Set before the signals are connected, since their handlers look the slot up here.
  g_object_set_data(G_OBJECT(slot->view), "belvaren-slot", slot);
  g_signal_connect(slot->view, "load-changed", G_CALLBACK(on_load_changed), nullptr);
  g_signal_connect(slot->view, "load-failed", G_CALLBACK(on_load_failed), nullptr);
  g_signal_connect(slot->view, "web-process-terminated", G_CALLBACK(on_web_process_terminated), nullptr);
  g_signal_connect(slot->view, "decide-policy", G_CALLBACK(on_decide_policy), nullptr);
  g_signal_connect(slot->view, "create", G_CALLBACK(on_create), nullptr);
  g_signal_connect(slot->view, "print", G_CALLBACK(on_print_request), nullptr);
  g_signal_connect(slot->view, "permission-request", G_CALLBACK(on_permission_request), nullptr);
  g_signal_connect(slot->view, "script-dialog", G_CALLBACK(on_script_dialog), nullptr);

  // Off screen but mapped, so timers and layout run as on a visible page (A4 at 96 dpi).
  slot->window = gtk_offscreen_window_new();
  // 210 mm / 25.4 x 96 is about 794 pixels, and 297 mm / 25.4 x 96 about 1123.
  gtk_window_set_default_size(GTK_WINDOW(slot->window), 794, 1123);
  gtk_container_add(GTK_CONTAINER(slot->window), GTK_WIDGET(slot->view));
  gtk_widget_show_all(slot->window);
  return slot;
}

// Runs one warm-up job and comes back here through its then callback. It stops, and calls
// prepared, when the attempts are used up, when enough views exist, or when a real job is waiting
// and should not have to compete.
void warm_next(std::shared_ptr<WarmUp> warm) {
  Engine& e = engine();
  if (warm->left == 0 || e.live >= kWarmViews || !e.waiting.empty()) {
    if (warm->prepared) warm->prepared();
    return;
  }
  // Counted before the attempt, so a failing one is used up too and the chain ends after at most
  // two.
  --warm->left;
  auto job = new_job(kWarmUpPage, "{}", {});
  job->warm_up = true;
  job->then = [warm] {
    // The next round waits for a low-priority idle moment, after more urgent main loop work. The
    // destroy callback frees the heap copy of the shared pointer.
    g_idle_add_full(
        G_PRIORITY_LOW,
        [](gpointer p) -> gboolean {
          warm_next(*static_cast<std::shared_ptr<WarmUp>*>(p));
          return G_SOURCE_REMOVE;
        },
        new std::shared_ptr<WarmUp>(warm), [](gpointer p) { delete static_cast<std::shared_ptr<WarmUp>*>(p); });
  };
  job->mark = std::chrono::steady_clock::now();
  // Always a new view: taking an idle one would warm the same web process twice.
  start_on(make_slot(), job);
}

}  // namespace belvaren::gtk::typesetting
