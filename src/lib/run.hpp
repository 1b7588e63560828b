#pragma once
#include <cstddef>
#include <functional>

#include "config/app_context.hpp"
#include "framework/app_builder.hpp"

namespace belvaren {

inline constexpr std::size_t kContextStackSize = 8u * 1024u * 1024u;
// Name of the context-building thread (32 characters).
inline constexpr const char* kContextThreadName = "create the generated app context";

using ContextFactory = std::function<AppContext(AssetTable)>;
using Runner = std::function<Status(Builder, AppContext)>;

// Assembles the builder, builds the context on its own 8 MiB thread, runs.
// The seams (factory, runner, stack size) exist for the failure-path tests;
// the program uses the defaults.
int run(AssetTable assets, ContextFactory factory = build_app_context, Runner runner = run_application,
        std::size_t stack_size = kContextStackSize);

}  // namespace belvaren
