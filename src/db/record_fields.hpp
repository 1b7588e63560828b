#pragma once
// The field tables of the cache's records, shared by their JSON form
// (records_json.cpp) and their stored form (records_sql.cpp).
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "db/records.hpp"

namespace belvaren::db::detail {

// --- field tables -----------------------------------------------------------
// One table per record drives every form: key, member, and through the
// member's type the field's kind. Non-optional members are the required fields.

template <class R>
using Member = std::variant<std::string R::*, std::optional<std::string> R::*, std::int32_t R::*,
                            std::optional<std::int32_t> R::*, std::optional<std::int64_t> R::*,
                            std::optional<double> R::*, bool R::*, Json R::*, std::optional<Json> R::*>;

template <class R>
struct Field {
  std::string_view key;
  Member<R> member;
};

template <class R>
struct Table;

template <>
struct Table<CachedConversation> {
  using R = CachedConversation;
  static constexpr std::string_view name = "CachedConversation";
  static inline const std::array<Field<R>, 13> fields{{
      {"id", &R::id},
      {"type", &R::type},
      {"name", &R::name},
      {"lastMessageAt", &R::last_message_at},
      {"lastMessageContent", &R::last_message_content},
      {"lastMessageSender", &R::last_message_sender},
      {"unreadCount", &R::unread_count},
      {"isPinned", &R::is_pinned},
      {"isMuted", &R::is_muted},
      {"isArchived", &R::is_archived},
      {"participants", &R::participants},
      {"createdAt", &R::created_at},
      {"updatedAt", &R::updated_at},
  }};
};

template <>
struct Table<CachedMessage> {
  using R = CachedMessage;
  static constexpr std::string_view name = "CachedMessage";
  static inline const std::array<Field<R>, 26> fields{{
      {"id", &R::id},
      {"conversationId", &R::conversation_id},
      {"senderId", &R::sender_id},
      {"sender", &R::sender},
      {"content", &R::content},
      {"type", &R::type},
      {"fileUrl", &R::file_url},
      {"fileName", &R::file_name},
      {"fileSize", &R::file_size},
      {"fileMimeType", &R::file_mime_type},
      {"thumbnailUrl", &R::thumbnail_url},
      {"fileWidth", &R::file_width},
      {"fileHeight", &R::file_height},
      {"fileDuration", &R::file_duration},
      {"fileDisplayMode", &R::file_display_mode},
      {"attachments", &R::attachments},
      {"replyToId", &R::reply_to_id},
      {"replyTo", &R::reply_to},
      {"readCount", &R::read_count},
      {"reactionCount", &R::reaction_count},
      {"reactionsSummary", &R::reactions_summary},
      {"isEdited", &R::is_edited},
      {"isDeleted", &R::is_deleted},
      {"createdAt", &R::created_at},
      {"localMediaPath", &R::local_media_path},
      {"localThumbnailPath", &R::local_thumbnail_path},
  }};
};

template <>
struct Table<PendingMessage> {
  using R = PendingMessage;
  static constexpr std::string_view name = "PendingMessage";
  static inline const std::array<Field<R>, 17> fields{{
      {"tempId", &R::temp_id},
      {"conversationId", &R::conversation_id},
      {"content", &R::content},
      {"type", &R::type},
      {"replyToId", &R::reply_to_id},
      {"localFilePath", &R::local_file_path},
      {"fileName", &R::file_name},
      {"fileMimeType", &R::file_mime_type},
      {"fileWidth", &R::file_width},
      {"fileHeight", &R::file_height},
      {"fileDuration", &R::file_duration},
      {"attachments", &R::attachments},
      {"caption", &R::caption},
      {"createdAt", &R::created_at},
      {"status", &R::status},
      {"retryCount", &R::retry_count},
      {"lastError", &R::last_error},
  }};
};

template <>
struct Table<SyncState> {
  using R = SyncState;
  static constexpr std::string_view name = "SyncState";
  static inline const std::array<Field<R>, 4> fields{{
      {"conversationId", &R::conversation_id},
      {"lastCursor", &R::last_cursor},
      {"lastSyncedAt", &R::last_synced_at},
      {"messageCount", &R::message_count},
  }};
};

template <class T>
struct is_opt : std::false_type {};
template <class T>
struct is_opt<std::optional<T>> : std::true_type {};

template <class R, class T>
constexpr bool required_member(T R::*) {
  return !is_opt<T>::value;
}

template <class R>
bool is_required(const Field<R>& f) {
  return std::visit([](auto mp) { return required_member(mp); }, f.member);
}

// Position of the field named `key`, looked for from `hint` on: members
// that arrive in field order are found at the first comparison.
template <class R>
std::optional<std::size_t> find_field(std::string_view key, std::size_t hint) {
  const auto& fields = Table<R>::fields;
  const std::size_t n = fields.size();
  for (std::size_t k = 0, i = hint < n ? hint : 0; k < n; ++k, i = i + 1 < n ? i + 1 : 0)
    if (fields[i].key == key) return i;
  return std::nullopt;
}

// Compact JSON text with object keys in byte order, as stored; valid until
// the thread's next call ("null" for a value that cannot be written).
const std::string& write_json_text(const Json& value);

}  // namespace belvaren::db::detail
