#pragma once
// Shows platform message boxes as real Qt dialogs.
namespace platform {
// Installs the handler; safe to call from the user-interface thread at start-up.
// Requests from other threads are shown on the user-interface thread and wait for the answer.
void InstallQtMessageBoxHandler();
}  // namespace platform
