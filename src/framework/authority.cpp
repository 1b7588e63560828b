#include "framework/authority.hpp"

#include <string>

namespace belvaren {

Status Authority::check(std::string_view plugin, std::string_view command, std::string_view, bool) const {
  return err("Command plugin:" + std::string(plugin) + "|" + std::string(command) + " not allowed by ACL");
}

}  // namespace belvaren
