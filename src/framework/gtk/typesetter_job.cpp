// A report card's job from its posting to its PDF: the stages, the time
// limit, the settle step and the handshake with the waiting thread.
#include <glib/gstdio.h>

#include "framework/gtk/main_loop.hpp"
#include "framework/gtk/typesetter_parts.hpp"
#include "lib/random_text.hpp"

namespace belvaren::gtk::typesetting {

namespace {

// Guards latest_timings, which finish writes and last_job_timings may read from another thread.
std::mutex timings_mutex;
JobTimings latest_timings;

void record_timings(const JobTimings& t) {
  std::lock_guard lock(timings_mutex);
  latest_timings = t;
}

void on_settled(GObject* source, GAsyncResult* result, gpointer data) {
  // Takes over the reference that begin_settle put on the heap and frees the holder at once, so
  // every return below is covered.
  auto job = *static_cast<std::shared_ptr<Job>*>(data);
  delete static_cast<std::shared_ptr<Job>*>(data);
  GError* error = nullptr;
  JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), result, &error);
  std::string settled_token;
  if (value && jsc_value_is_string(value)) {
    gchar* t = jsc_value_to_string(value);
    settled_token = t;
    g_free(t);
  }
  if (value) g_object_unref(value);
  // The call cannot be cancelled, so it may return after a timeout has already finished the job;
  // its result is then released and ignored.
  if (job->stage != Job::Stage::Settling) {
    g_clear_error(&error);
    return;
  }
  if (error) {
    job->errors.push_back(error->message ? error->message : "the template did not settle");
    g_clear_error(&error);
  } else if (settled_token != job->token) {
    job->errors.push_back("the template left its page");
  }
  if (!job->errors.empty()) {
    finish(job, err(join_lines(kCompileHeading, job->errors)));
    return;
  }
  start_print(job);
}

gboolean on_timeout(gpointer data) {
  auto job = *static_cast<std::shared_ptr<Job>*>(data);
  // Returning G_SOURCE_REMOVE ends this source, so the id is cleared first to keep finish from
  // removing it a second time.
  job->timeout_id = 0;
  if (Slot* slot = job->slot) {
    slot->healthy = false;  // its document is in an unknown state
    webkit_web_view_stop_loading(slot->view);
  }
  const std::string why = "the template did not finish within " + std::to_string(kJobTimeoutSeconds) + " seconds";
  if (job->stage == Job::Stage::Printing) finish(job, err(join_lines(kExportHeading, {why})));
  else fail_compile(job, why);
  return G_SOURCE_REMOVE;
}

void start_job(const std::shared_ptr<Job>& job) {
  {
    // Set under the mutex so that a waiting compile cannot miss the wake-up between testing
    // accepted and going to sleep.
    std::lock_guard lock(job->mutex);
    job->accepted = true;
  }
  job->cv.notify_all();
  job->mark = std::chrono::steady_clock::now();
  engine().waiting.push_back(job);
  start_waiting();
}

}  // namespace

double since(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
}

// With kExportHeading and the one message "x" this gives "PDF export errors:", then "Error: x" on
// the next line.
std::string join_lines(const char* heading, const std::vector<std::string>& messages) {
  std::string text = heading;
  for (const auto& m : messages) text += "\nError: " + m;
  return text;
}

// The single end of a job: the first call wins and later ones return at the stage check. Callers
// must pass a reference of their own, not slot->job, which is cleared on the way.
void finish(const std::shared_ptr<Job>& job, Result<Bytes> outcome) {
  if (job->stage == Job::Stage::Done) return;
  job->stage = Job::Stage::Done;
  if (job->timeout_id) {
    g_source_remove(job->timeout_id);
    job->timeout_id = 0;
  }
  if (!job->pdf_path.empty()) {
    g_unlink(job->pdf_path.c_str());
    job->pdf_path.clear();
  }
  if (Slot* slot = job->slot) {
    // Both links are cut before the slot is released, so it carries no trace of this job when it
    // can be taken again.
    job->slot = nullptr;
    slot->job = nullptr;
    release_slot(slot);
  }
  job->timings.total_ms = since(job->started);
  if (!job->warm_up) record_timings(job->timings);
  // Runs before the lock is taken, so the callback may itself lock job->mutex.
  if (job->warm_up && job->then) job->then();
  std::lock_guard lock(job->mutex);
  // The outcome is stored before done is set, both under the mutex: whoever sees done finds an
  // outcome to take.
  job->outcome.emplace(std::move(outcome));
  job->done = true;
  job->cv.notify_all();
}

// The message goes after errors already collected for the job, so the answer lists them all.
void fail_compile(const std::shared_ptr<Job>& job, std::string message) {
  job->errors.push_back(std::move(message));
  finish(job, err(join_lines(kCompileHeading, job->errors)));
}

void begin_settle(const std::shared_ptr<Job>& job) {
  job->stage = Job::Stage::Settling;
  job->timings.load_ms = since(job->mark);
  job->mark = std::chrono::steady_clock::now();
  // Runs in the page's own script world, where window.__belvarenSettle is visible, and awaits its
  // promise. The heap copy of the pointer keeps the job alive until on_settled frees it.
  webkit_web_view_call_async_javascript_function(job->slot->view, "return await window.__belvarenSettle();", -1,
                                                 nullptr, nullptr, nullptr, nullptr, on_settled,
                                                 new std::shared_ptr<Job>(job));
}

void start_on(Slot* slot, const std::shared_ptr<Job>& job) {
  slot->job = job;
  job->slot = slot;
  job->stage = Job::Stage::Loading;
  job->timings.queue_ms = since(job->mark);
  job->started = job->mark = std::chrono::steady_clock::now();
  // The limit starts when a view is taken, so time spent queueing does not count against it. GLib
  // deletes the pointer copy when the source goes, whether it fired or was removed.
  job->timeout_id = g_timeout_add_seconds_full(
      G_PRIORITY_DEFAULT, kJobTimeoutSeconds, on_timeout, new std::shared_ptr<Job>(job),
      [](gpointer p) { delete static_cast<std::shared_ptr<Job>*>(p); });
  webkit_web_view_load_uri(slot->view, job->main_uri.c_str());
}

std::shared_ptr<Job> new_job(const std::string& main_source, const std::string& json_data,
                             const std::filesystem::path& templates_dir) {
  auto job = std::make_shared<Job>();
  job->main_source = main_source;
  job->data = std::make_shared<const std::string>(json_data);
  job->root = templates_dir;
  job->token = random_hex(24);
  job->main_uri = std::string(kBulletinScheme) + "://" + kBulletinHost + kMainSourcePath + "?job=" + job->token;
  return job;
}

}  // namespace belvaren::gtk::typesetting

namespace belvaren::gtk {

using namespace typesetting;

Result<std::vector<std::uint8_t>> WebTypesetter::compile(const std::string& main_source, const std::string& json_data,
                                                         const std::filesystem::path& templates_dir) {
  auto job = new_job(main_source, json_data, templates_dir);
  // Waiting on the condition variable here would block the very loop that has to run the job, so
  // this branch turns the loop itself until done is set.
  if (g_main_context_is_owner(g_main_context_default())) {
    // Called on the main thread itself: run the loop here until the job ends.
    start_job(job);
    while (!job->done) g_main_context_iteration(nullptr, TRUE);
  } else {
    post_to_main([job] { start_job(job); });
    std::unique_lock lock(job->mutex);
    // Giving up does not withdraw the job: the posted function holds its own reference and can
    // still run later, its outcome unread.
    if (!job->cv.wait_for(lock, std::chrono::seconds(kAcceptSeconds), [&] { return job->accepted; }))
      return err(join_lines(kCompileHeading, {"the web engine did not answer (is the main loop running?)"}));
    // Once taken, the job ends within its view's time limit after the jobs
    // ahead of it; the bound only keeps a stopped main loop from holding us.
    if (!job->cv.wait_for(lock, std::chrono::seconds(kSettleBoundSeconds), [&] { return job->done; }))
      return err(join_lines(kCompileHeading, {"the web engine did not answer (is the main loop running?)"}));
  }
  // The waiting branch's lock ended with its block, so locking again cannot deadlock. The outcome
  // is moved out, so it can be taken once.
  std::lock_guard lock(job->mutex);
  return std::move(*job->outcome);
}

JobTimings last_job_timings() {
  std::lock_guard lock(timings_mutex);
  return latest_timings;
}

}  // namespace belvaren::gtk

namespace belvaren {

void register_typesetter(AppHandle& app) {
  app.state().manage<Typesetter>(std::make_shared<gtk::WebTypesetter>());
}

void prepare_typesetter(std::function<void()> prepared) {
  auto warm = std::make_shared<gtk::WarmUp>();
  warm->prepared = std::move(prepared);
  // Runs once at low priority. The idle source owns the heap pointer and its destroy callback
  // deletes it, even if the source is removed before it ran.
  g_idle_add_full(
      G_PRIORITY_LOW,
      [](gpointer p) -> gboolean {
        gtk::warm_next(*static_cast<std::shared_ptr<gtk::WarmUp>*>(p));
        return G_SOURCE_REMOVE;
      },
      new std::shared_ptr<gtk::WarmUp>(std::move(warm)),
      [](gpointer p) { delete static_cast<std::shared_ptr<gtk::WarmUp>*>(p); });
}

}  // namespace belvaren
