#pragma once
// The typesetter's parts share these: a job's state, the view it runs in and
// the engine that owns the views. Main thread only, except a job's
// completion handshake.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "framework/gtk/typesetter.hpp"

namespace belvaren::gtk::typesetting {

using Bytes = std::vector<std::uint8_t>;

// A template that never settles must not hold its caller forever.
constexpr unsigned kJobTimeoutSeconds = 60;
// Idle web views kept warm for the next job.
constexpr std::size_t kWarmViews = 2;
// Web views (each its own web process) at once; further jobs wait for one.
constexpr std::size_t kMaxViews = 4;
// How long a posted job may wait for the main loop to take it, and for its answer.
constexpr unsigned kAcceptSeconds = 30;
constexpr unsigned kSettleBoundSeconds = 600;

struct Slot;

struct Job {
  std::string main_source;
  std::shared_ptr<const std::string> data;
  std::filesystem::path root;
  std::string token;
  std::string main_uri;

  // Main thread.
  enum class Stage { Queued, Loading, Settling, Printing, Done } stage = Stage::Queued;
  bool warm_up = false;  // a preparation job: nobody waits for it
  JobTimings timings;
  std::chrono::steady_clock::time_point mark;
  Slot* slot = nullptr;
  std::vector<std::string> errors;
  std::vector<std::string> export_errors;
  guint timeout_id = 0;
  std::string pdf_path;
  std::chrono::steady_clock::time_point started;
  std::function<void()> then;  // warm-up jobs: what comes next

  // Completion, read by the waiting thread.
  std::mutex mutex;
  std::condition_variable cv;
  bool accepted = false;  // the main loop has taken the job
  bool done = false;
  std::optional<Result<Bytes>> outcome;
};

struct Slot {
  GtkWidget* window = nullptr;
  WebKitWebView* view = nullptr;
  WebKitUserContentManager* ucm = nullptr;
  std::shared_ptr<Job> job;
  bool healthy = true;
  bool parking = false;
};

struct Engine {
  WebKitWebContext* context = nullptr;
  WebKitUserScript* script = nullptr;
  WebKitUserStyleSheet* fonts_sheet = nullptr;
  std::vector<Slot*> idle;
  std::size_t parking = 0;
  std::size_t live = 0;  // views in existence: busy, parking or idle
  // Jobs that wait for a view, in arrival order.
  std::deque<std::shared_ptr<Job>> waiting;
};

// The engine: its web context, shared script and style sheet, and the views.
Engine& engine();

// --- jobs (typesetter_job.cpp)
double since(std::chrono::steady_clock::time_point t);
// "heading\nError: a\nError: b".
std::string join_lines(const char* heading, const std::vector<std::string>& messages);
std::shared_ptr<Job> new_job(const std::string& main_source, const std::string& json_data,
                             const std::filesystem::path& templates_dir);
// Ends the job once (later calls do nothing): its view goes back, the waiter wakes.
void finish(const std::shared_ptr<Job>& job, Result<Bytes> outcome);
void fail_compile(const std::shared_ptr<Job>& job, std::string message);
// The time limit runs from here: a job waiting for a view is not late.
void start_on(Slot* slot, const std::shared_ptr<Job>& job);
// The page has loaded: wait for its fonts, images and the template's own work.
void begin_settle(const std::shared_ptr<Job>& job);

// --- views (typesetter_views.cpp)
Slot* make_slot();
Slot* slot_of(WebKitWebView* view);
std::shared_ptr<Job> job_of(WebKitWebView* view);
// Hands the slot back (later, outside any of its own signal handlers). A kept
// view first parks on about:blank, so that nothing of the old document can
// still load when the next job starts.
void release_slot(Slot* slot);
// Waiting jobs take idle views, or new ones while there is room.
void start_waiting();

// Warms one view after another, each on a web process of its own, up to
// the warm count and never more often than that (a failing engine stops it).
struct WarmUp {
  std::function<void()> prepared;
  std::size_t left = kWarmViews;
};
void warm_next(std::shared_ptr<WarmUp> warm);

// --- printing (typesetter_print.cpp)
void start_print(const std::shared_ptr<Job>& job);

// --- the private scheme (typesetter_scheme.cpp)
void on_scheme_request(WebKitURISchemeRequest* request, gpointer);

}  // namespace belvaren::gtk::typesetting
