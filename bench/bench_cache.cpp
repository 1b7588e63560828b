// Message cache: a large upsert batch, one page read from a big table, and
// the per-conversation purge, each as a whole command call through the dispatcher.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "db/cache_ops.hpp"
#include "db/queries.hpp"
#include "lib/command_table.hpp"
#include "support/test_app.hpp"

namespace {

using belvaren::Json;
namespace db = belvaren::db;
namespace test = belvaren::test;

struct Cache {
  test::TempDir dir;
  test::TestApp app{dir.path()};
  std::shared_ptr<db::DbState> state;

  Cache() {
    auto c = db::open_database((dir.path() / db::kDatabaseFile).string());
    if (!c) throw std::runtime_error(c.error());
    state = std::make_shared<db::DbState>(std::move(c).value());
    if (auto st = db::init_schema(*state); !st) throw std::runtime_error(st.error());
    app.state().manage(state);
  }

  Json call(const std::string& name, Json args) {
    auto out = test::call(app, name, std::move(args));
    if (!out.ok) throw std::runtime_error(name + ": " + out.error());
    return out.value;
  }
};

std::string conv_id(int c) {
  return "conv-" + std::to_string(c);
}

// A message as the page would send it, with a sender object and a few optional fields.
Json message_json(const std::string& id, const std::string& conversation, int n) {
  char created[40];
  std::snprintf(created, sizeof created, "2024-01-%02dT%02d:%02d:%02d.%03d+00:00", 1 + (n / 86400) % 28,
                (n / 3600) % 24, (n / 60) % 60, n % 60, n % 1000);
  return Json{{"id", id},
              {"conversationId", conversation},
              {"senderId", "user-" + std::to_string(n % 40)},
              {"sender", {{"name", "Enseignant " + std::to_string(n % 40)}, {"id", "user-" + std::to_string(n % 40)}}},
              {"content", "Bonjour, voici le message numéro " + std::to_string(n)},
              {"type", "TEXT"},
              {"fileSize", nullptr},
              {"readCount", n % 7},
              {"reactionCount", 0},
              {"reactionsSummary", nullptr},
              {"isEdited", false},
              {"isDeleted", false},
              {"createdAt", created}};
}

void add_conversations(Cache& cache, int count) {
  Json list = Json::array();
  for (int c = 0; c < count; ++c)
    list.push_back({{"id", conv_id(c)},
                    {"type", "GROUP"},
                    {"unreadCount", 0},
                    {"isPinned", false},
                    {"isMuted", false},
                    {"isArchived", false},
                    {"participants", Json::array({"a", "b"})},
                    {"createdAt", "2024-01-01T00:00:00+00:00"},
                    {"updatedAt", "2024-01-01T00:00:00+00:00"}});
  cache.call("cache_upsert_conversations", {{"conversations", list}});
}

// A batch of `n` new messages of one round over 20 conversations, timestamps
// repeating from round to round as a resync's would.
Json round_batch(int round, int n) {
  Json batch = Json::array();
  for (int i = 0; i < n; ++i)
    batch.push_back(message_json("msg-" + std::to_string(round) + "-" + std::to_string(i), conv_id(i % 20), i));
  return batch;
}

// `total` messages spread evenly over `conversations`, in batches of 10,000.
void fill_messages(Cache& cache, int conversations, int total) {
  for (int start = 0; start < total; start += 10000) {
    Json batch = Json::array();
    for (int n = start; n < std::min(total, start + 10000); ++n)
      batch.push_back(message_json("msg-" + std::to_string(n), conv_id(n % conversations), n));
    cache.call("cache_upsert_messages", {{"messages", batch}});
  }
}

// Calls of `n` messages a call, new ids each call or the same ids replaced;
// with `until_copied`, each timed until the log is copied back as well.
void upsert_calls(benchmark::State& state, int n, bool replace, bool until_copied) {
  Cache cache;
  add_conversations(cache, 20);
  auto batch_args = [&](int round) { return Json{{"messages", round_batch(round, n)}}; };
  int round = 0;
  const Json stored = batch_args(round);
  if (replace) cache.call("cache_upsert_messages", stored);
  for (auto _ : state) {
    // A page call's arguments arrive freshly parsed; building them is not timed.
    state.PauseTiming();
    Json args = replace ? stored : batch_args(++round);
    state.ResumeTiming();
    benchmark::DoNotOptimize(cache.call("cache_upsert_messages", std::move(args)));
    if (until_copied) cache.state->wait_for_checkpoint();
  }
  state.SetItemsProcessed(state.iterations() * n);
  state.SetLabel(replace ? "messages/s, every id already stored" : "messages/s, new ids");
}

// Arg 0: batch size; arg 1: 1 to replace the same ids every run, 0 for new ids each run.
void BM_UpsertMessagesOneCall(benchmark::State& state) {
  upsert_calls(state, static_cast<int>(state.range(0)), state.range(1) != 0, false);
}
BENCHMARK(BM_UpsertMessagesOneCall)
    ->Args({1000, 0})
    ->Args({10000, 0})
    ->Args({10000, 1})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// BM_UpsertMessagesOneCall/10000/0 timed until the log has also been copied
// back into the database file: the call answers before that copy, which runs
// on a thread of its own.
void BM_UpsertMessagesOneCallThenCheckpoint(benchmark::State& state) {
  upsert_calls(state, 10000, false, true);
}
BENCHMARK(BM_UpsertMessagesOneCallThenCheckpoint)->UseRealTime()->Unit(benchmark::kMillisecond);

// EXPLAIN QUERY PLAN of the page read, as one line.
std::string page_plan(Cache& cache, bool cursor) {
  auto r = cache.state->with_connection([&](sqlite3* conn) -> belvaren::Result<std::string> {
    std::string sql = "EXPLAIN QUERY PLAN SELECT id FROM messages WHERE conversation_id = ?1";
    sql += cursor ? " AND created_at < ?2 ORDER BY created_at DESC LIMIT ?3" : " ORDER BY created_at DESC LIMIT ?2";
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(conn, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK)
      return belvaren::err(db::last_error(conn));
    std::string plan;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
      if (!plan.empty()) plan += "; ";
      plan += reinterpret_cast<const char*>(sqlite3_column_text(stmt, 3));
    }
    sqlite3_finalize(stmt);
    return plan;
  });
  return r ? *r : r.error();
}

void BM_GetMessagesPage(benchmark::State& state) {
  static std::unique_ptr<Cache> cache;  // filled once for every variant
  const int total = 200000, conversations = 200;
  if (!cache) {
    cache = std::make_unique<Cache>();
    add_conversations(*cache, conversations);
    fill_messages(*cache, conversations, total);
  }
  const bool cursor = state.range(0) != 0;
  Json args = {{"conversationId", conv_id(7)}, {"limit", 50}};
  if (cursor) args["beforeCursor"] = "2024-01-02T00:00:00.000+00:00";
  std::string plan = page_plan(*cache, cursor);
  if (plan.find("idx_messages_conversation") == std::string::npos) state.SkipWithError(("plan: " + plan).c_str());
  std::size_t rows = 0;
  for (auto _ : state) rows = cache->call("cache_get_messages", args).size();
  state.SetLabel(std::to_string(rows) + " rows of " + std::to_string(total) + "; plan: " + plan);
}
BENCHMARK(BM_GetMessagesPage)->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_PurgeOldMessages(benchmark::State& state) {
  const int total = 200000, conversations = 200;
  const int keep = static_cast<int>(state.range(0));
  Cache cache;
  add_conversations(cache, conversations);
  Json deleted;
  for (auto _ : state) {
    state.PauseTiming();
    fill_messages(cache, conversations, total);
    state.ResumeTiming();
    deleted = cache.call("cache_purge_old_messages", {{"keepPerConversation", keep}});
  }
  state.SetLabel("deleted " + deleted.dump() + " of " + std::to_string(total));
}
BENCHMARK(BM_PurgeOldMessages)->Arg(100)->Arg(1000)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);

// The store alone: the same batch as BM_UpsertMessagesOneCall/10000/0 without
// argument decoding, to tell the SQL part of the command from the rest.
void BM_UpsertMessagesStoreOnly(benchmark::State& state) {
  Cache cache;
  add_conversations(cache, 20);
  int round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto batch = db::records_from_json<db::CachedMessage>(round_batch(++round, 10000)).value();
    state.ResumeTiming();
    auto st = db::upsert_messages(*cache.state, batch);
    if (!st) state.SkipWithError(st.error().c_str());
  }
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_UpsertMessagesStoreOnly)->UseRealTime()->Unit(benchmark::kMillisecond);

// The command's argument decoding alone (JSON objects to records), the other
// part of BM_UpsertMessagesOneCall/10000/0: the row decodes without running.
void BM_UpsertMessagesDecodeOnly(benchmark::State& state) {
  Cache cache;
  const belvaren::cmd::CommandRow* row = belvaren::find_command("cache_upsert_messages");
  const belvaren::Payload args = Json{{"messages", round_batch(0, 10000)}};
  for (auto _ : state) {
    auto thunk = row->prepare(cache.app, args);
    if (!thunk) state.SkipWithError(thunk.error().c_str());
    // Dropping the records is not part of the decoding.
    state.PauseTiming();
    thunk = belvaren::err("dropped");
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_UpsertMessagesDecodeOnly)->UseRealTime()->Unit(benchmark::kMillisecond);
}  // namespace
