#pragma once
// Statements of the cache commands. Each takes the DbState lock for the whole
// of its database work; every value reaches SQL through a bound parameter.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "db/queries.hpp"
#include "db/records.hpp"
#include "framework/json.hpp"
#include "framework/result.hpp"

namespace belvaren::db {

// RFC 3339 in UTC with "+00:00" and 0, 3, 6 or 9 fraction digits as the time needs.
Result<std::string> rfc3339_utc(std::chrono::system_clock::time_point t);

Result<std::vector<CachedConversation>> get_conversations(DbState& state);
Status upsert_conversations(DbState& state, const std::vector<CachedConversation>& conversations);

// A negative limit sets no bound; a cursor (the empty text included) keeps
// only messages whose created_at sorts strictly below it.
Result<std::vector<CachedMessage>> get_messages(DbState& state, const std::string& conversation_id, std::int32_t limit,
                                                const std::optional<std::string>& before_cursor);
Result<std::int64_t> purge_old_messages(DbState& state, std::int32_t keep_per_conversation);

Status upsert_messages(DbState& state, const std::vector<CachedMessage>& messages);
// `updates` must be an object; only keys of the fixed field table are used.
Status update_message(DbState& state, const std::string& message_id, const Json& updates);

Result<std::optional<SyncState>> get_sync_state(DbState& state, const std::string& conversation_id);
Status set_sync_state(DbState& state, const SyncState& sync_state);

Status queue_pending_message(DbState& state, const PendingMessage& message);
Result<std::vector<PendingMessage>> get_pending_messages(DbState& state,
                                                         const std::optional<std::string>& conversation_id);
Status update_pending_status(DbState& state, const std::string& temp_id, const std::string& status,
                             const std::optional<std::string>& error);
Status delete_pending_message(DbState& state, const std::string& temp_id);

Result<CacheStats> get_stats(DbState& state);
Status clear_all(DbState& state);
// Deletes least recently accessed media records until the recorded sizes fit
// within `max_size_bytes`; answers how many were deleted. Files stay on disk.
Result<std::int64_t> purge_media(DbState& state, std::int64_t max_size_bytes);

}  // namespace belvaren::db
