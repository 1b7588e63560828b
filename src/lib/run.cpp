/*
 * Starts the application: registers the plugins, the command dispatcher and the setup hook, builds
 * the context on a thread with the requested stack size, then passes builder and context to the
 * runner. A failure at any of these checked steps prints one line and exits with status 101.
 */
#include "lib/run.hpp"

#include <pthread.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <optional>

#include "lib/command_table.hpp"
#include "lib/setup.hpp"
#include "lib/os_error.hpp"

namespace belvaren {

namespace {

struct BuildJob {
  AssetTable assets;
  ContextFactory factory;
  std::optional<AppContext> context;
};

// An exception must not leave a thread's start function, as that would terminate the process. It
// is printed here instead, and the empty context tells run that the build failed.
void* build_context(void* arg) {
  auto* job = static_cast<BuildJob*>(arg);
  try {
    job->context.emplace(job->factory(job->assets));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "thread '%s' failed at %s\n", kContextThreadName, e.what());
  } catch (...) {
    std::fprintf(stderr, "thread '%s' failed\n", kContextThreadName);
  }
  return nullptr;
}

[[noreturn]] void fatal(const std::string& line) {
  std::fprintf(stderr, "%s\n", line.c_str());
  std::fflush(stdout);
  std::exit(101);
}

}  // namespace

int run(AssetTable assets, ContextFactory factory, Runner runner, std::size_t stack_size) {
  Builder builder;
  builder.plugin(make_opener_plugin(true));
  builder.plugin(make_http_plugin());
  builder.plugin(make_shell_plugin());
  builder.plugin(make_fs_plugin());
  builder.invoke_handler(dispatch_command);
  builder.setup(setup);

  BuildJob job{assets, std::move(factory), std::nullopt};
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  // The pthread calls return their error number rather than setting errno, so rc carries the first
  // failure to the message below.
  int rc = pthread_attr_setstacksize(&attr, stack_size);
  pthread_t thread{};
  if (rc == 0) rc = pthread_create(&thread, &attr, build_context, &job);
  pthread_attr_destroy(&attr);
  if (rc != 0) fatal(std::string("failed to spawn thread: unable to create thread with 8MiB stack: ") + errno_message(rc));
  // Linux limits a thread name to 15 characters plus the terminator and rejects longer ones.
  pthread_setname_np(thread, std::string(kContextThreadName).substr(0, 15).c_str());
  // The thread writes into job on this stack frame, so the context may be read only after the
  // join.
  pthread_join(thread, nullptr);
  if (!job.context) fatal("the generated application context failed during its creation");

  auto status = runner(std::move(builder), std::move(*job.context));
  if (!status) fatal("src/lib/run.cpp: running the application failed: " + status.error());
  return 0;
}

}  // namespace belvaren
