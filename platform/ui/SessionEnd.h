#pragma once
// The end of the user's session or a termination signal (SIGTERM, SIGHUP, SIGINT) runs
// one handler on the user-interface thread, so every way of ending saves the same way.
// Whatever dialog is open at that moment is closed first: a modal box never holds the
// program up, and no new box or dialog waits for an answer once the end has begun (one that
// opens then is closed again at once, as if cancelled).
#include <functional>

namespace platform {
void InstallSessionEndHandler(const std::function<void()>& onEnd);
// True once the end has begun.
bool SessionEnding();
// Begins the end now: closes every open modal dialog, then runs the handler. (What the
// signal and the session manager do; tests call it directly.)
void EndSession(const std::function<void()>& onEnd);
// Tests: the next test of the same program starts before any end.
void ResetSessionEndForTesting();
}  // namespace platform
