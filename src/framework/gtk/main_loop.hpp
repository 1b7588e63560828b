#pragma once
// Work handed to the GTK main thread.
#include <functional>

namespace belvaren::gtk {

// Queues `fn` on the default main context. Always queued, never run in place:
// a thread that could acquire the idle default context must not run GTK code itself.
void post_to_main(std::function<void()> fn);

}  // namespace belvaren::gtk
