// Printing a settled page to PDF through the engine's print operation.
#include <glib/gstdio.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "framework/gtk/typesetter_parts.hpp"
#include "framework/paths.hpp"
#include "lib/os_error.hpp"

namespace belvaren::gtk::typesetting {

namespace {

Result<Bytes> read_whole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return err("cannot open the printed file");
  Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return bytes;
}

// Only records the message. WebKit emits "finished" after "failed", so the job is ended and the
// memory released in on_print_finished alone.
void on_print_failed(WebKitPrintOperation*, GError* error, gpointer data) {
  auto* job = static_cast<std::shared_ptr<Job>*>(data);
  (*job)->export_errors.push_back(error && error->message ? error->message : "printing failed");
}

void on_print_finished(WebKitPrintOperation* op, gpointer data) {
  auto job = *static_cast<std::shared_ptr<Job>*>(data);
  // Both handlers share this data pointer, so they are disconnected before it is deleted. The
  // local copy of the shared pointer keeps the job alive for the rest of the function.
  g_signal_handlers_disconnect_matched(op, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, data);
  delete static_cast<std::shared_ptr<Job>*>(data);
  g_object_unref(op);
  // The job can end while the operation still runs, for instance when its web process dies. The
  // operation is released all the same, but the outcome already given stands.
  if (job->stage != Job::Stage::Printing) return;
  if (!job->export_errors.empty()) {
    finish(job, err(join_lines(kExportHeading, job->export_errors)));
    return;
  }
  auto bytes = read_whole(job->pdf_path);
  if (!bytes) {
    finish(job, err(join_lines(kExportHeading, {bytes.error()})));
    return;
  }
  // The size test comes first because begin() + 5 would run past the end of a shorter file.
  if (bytes->size() < 5 || std::string(bytes->begin(), bytes->begin() + 5) != "%PDF-") {
    finish(job, err(join_lines(kExportHeading, {"the web engine wrote no PDF"})));
    return;
  }
  job->timings.print_ms = since(job->mark);
  finish(job, std::move(bytes).value());
}

// GTK names its file printer in the user's language ("Imprimer dans un
// fichier" in French), and the engine finds the printer by that name: ask
// GTK's own catalogue rather than assume English.
const char* file_printer_name() { return g_dgettext("gtk30", "Print to File"); }

}  // namespace

// Starts an asynchronous print into a temporary file. The job ends later in on_print_finished,
// which reads that file back, or here at once if the file cannot be created.
void start_print(const std::shared_ptr<Job>& job) {
  job->stage = Job::Stage::Printing;
  job->timings.settle_ms = since(job->mark);
  job->mark = std::chrono::steady_clock::now();
  // In the program's own temporary folder, like every other temporary file.
  std::string name = (paths::temp_dir() / "belvaren-bulletin-XXXXXX.pdf").string();
  // The 4 is the length of ".pdf", the part after the X's. The call replaces the six X's inside
  // name itself and creates the file, which reserves the name.
  int fd = ::mkstemps(name.data(), 4);
  if (fd < 0) {
    finish(job, err(join_lines(kExportHeading, {"cannot create a temporary file: " + errno_message(errno)})));
    return;
  }
  // The print operation writes through the URI, so the descriptor is not needed.
  close(fd);
  job->pdf_path = name;
  gchar* uri = g_filename_to_uri(name.c_str(), nullptr, nullptr);

  GtkPrintSettings* settings = gtk_print_settings_new();
  gtk_print_settings_set_printer(settings, file_printer_name());
  gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
  gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_URI, uri);
  g_free(uri);
  GtkPaperSize* a4 = gtk_paper_size_new(GTK_PAPER_NAME_A4);
  gtk_print_settings_set_paper_size(settings, a4);
  gtk_print_settings_set_orientation(settings, GTK_PAGE_ORIENTATION_PORTRAIT);
  GtkPageSetup* page = gtk_page_setup_new();
  gtk_page_setup_set_paper_size(page, a4);
  gtk_page_setup_set_orientation(page, GTK_PAGE_ORIENTATION_PORTRAIT);
  // With no margins in the page setup, the page can fill the whole 210 x 297 mm sheet.
  gtk_page_setup_set_top_margin(page, 0, GTK_UNIT_MM);
  gtk_page_setup_set_bottom_margin(page, 0, GTK_UNIT_MM);
  gtk_page_setup_set_left_margin(page, 0, GTK_UNIT_MM);
  gtk_page_setup_set_right_margin(page, 0, GTK_UNIT_MM);
  gtk_paper_size_free(a4);

  WebKitPrintOperation* op = webkit_print_operation_new(job->slot->view);
  webkit_print_operation_set_print_settings(op, settings);
  webkit_print_operation_set_page_setup(op, page);
  g_object_unref(settings);
  g_object_unref(page);
  // One heap copy serves both handlers and keeps the job alive until "finished" deletes it.
  auto* ref = new std::shared_ptr<Job>(job);
  g_signal_connect(op, "failed", G_CALLBACK(on_print_failed), ref);
  g_signal_connect(op, "finished", G_CALLBACK(on_print_finished), ref);
  webkit_print_operation_print(op);
}

}  // namespace belvaren::gtk::typesetting
