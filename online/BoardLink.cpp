/*
 * Default BoardExists: true while the global board window handle is set.
 */
#include "online/BoardLink.h"

#include "app/BoardHandle.h"

namespace online {

bool BoardLink::BoardExists() const { return app::g_hBoardWnd.load() != platform::kNoWindow; }

}  // namespace online
