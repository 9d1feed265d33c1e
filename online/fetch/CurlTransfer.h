#pragma once
// One HTTP GET with libcurl, run inside the fetch helper: connection retries with a back-off,
// an overall deadline, a bound on the body, credentials for the server's challenge.
#include "online/fetch/FetchProtocol.h"

namespace online::fetch {

// False when libcurl cannot be initialised.
bool CurlGlobalInit();
FetchAnswer CurlTransfer(const FetchRequest& request);

}  // namespace online::fetch
