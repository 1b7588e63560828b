#pragma once
#include "framework/app.hpp"
#include "framework/result.hpp"

namespace belvaren {

// Prepares the data folder, the database and the two shared states, then focuses `main`.
Status setup(AppHandle& app);

}  // namespace belvaren
