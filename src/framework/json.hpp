#pragma once
#include <nlohmann/json.hpp>

namespace belvaren {
// Results keep their fields in the order they are written.
using Json = nlohmann::ordered_json;
}  // namespace belvaren
