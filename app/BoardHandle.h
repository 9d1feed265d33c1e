#pragma once
// The board's window handle, set by the board when it is created and cleared when it goes;
// timer procedures, the organiser and the feeds reach the board through it.
#include "platform/Types.h"

#include <atomic>

namespace app {
inline std::atomic<platform::HWND> g_hBoardWnd{platform::kNoWindow};
}  // namespace app
