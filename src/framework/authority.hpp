#pragma once
// Checks page calls of plug-in commands against the grant table.
#include <string_view>

#include "framework/result.hpp"

namespace belvaren {

class Authority {
 public:
  // Allowed, or "Command {key} not allowed by ACL" (key "plugin:<plugin>|<command>").
  // `local_origin`: the page was loaded from the application's own page protocol.
  Status check(std::string_view plugin, std::string_view command, std::string_view window_label,
               bool local_origin) const;
};

}  // namespace belvaren
