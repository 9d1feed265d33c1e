#pragma once
// The end of the user's session or a termination signal (SIGTERM, SIGHUP, SIGINT) runs
// one handler on the user-interface thread, so every way of ending saves the same way.
#include <functional>

namespace platform {
void InstallSessionEndHandler(std::function<void()> onEnd);
}  // namespace platform
