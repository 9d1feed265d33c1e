/*
 * Runs one HTTP GET through a libcurl easy handle set up from a FetchRequest and turns the outcome
 * into a FetchAnswer. OnWrite receives the body through a TransferContext it shares with
 * CurlTransfer. It keeps only the bytes of a 200 response and stops the transfer once they would
 * pass the limit. The transfer is repeated only after connection or name-resolution failures, with
 * a fixed back-off, and each attempt's timeout is whatever is left of one overall deadline.
 * CurlGlobalInit is meant to run before the first transfer, as libcurl's global setup requires.
 */
#include "online/fetch/CurlTransfer.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>

namespace online::fetch {
namespace {

// Reaches OnWrite through CURLOPT_WRITEDATA. curl is kept so the callback can ask for the response
// code, and tooLarge lets CurlTransfer tell a size cut from other write failures.
struct TransferContext {
    CURL* curl = nullptr;
    std::string body;
    std::size_t maxBody = 0;
    bool tooLarge = false;
};

size_t OnWrite(char* data, size_t size, size_t count, void* user) {
    auto* ctx = static_cast<TransferContext*>(user);
    const size_t total = size * count;
    long code = 0;
    curl_easy_getinfo(ctx->curl, CURLINFO_RESPONSE_CODE, &code);
    // Bodies of authentication challenges, redirects and errors are not kept.
    if (code != 200) return total;
    // The free room is maxBody minus the stored size, clamped at zero, so nothing can overflow.
    // With maxBody 100, 90 bytes stored and a 20-byte chunk, the room is 10 and the transfer ends.
    if (total > ctx->maxBody - std::min(ctx->maxBody, ctx->body.size())) {
        ctx->tooLarge = true;
        return 0;  // ends the transfer
    }
    ctx->body.append(data, total);
    return total;
}

bool IsConnectFailure(CURLcode rc) {
    // Only failures where no request reached a server are retried; a timeout, a size breach or an
    // HTTP error status ends the loop at once.
    return rc == CURLE_COULDNT_CONNECT || rc == CURLE_COULDNT_RESOLVE_HOST || rc == CURLE_COULDNT_RESOLVE_PROXY;
}

// Loopback never goes through a proxy; other proxy settings come from the environment.
std::string NoProxyList() {
    const char* env = std::getenv("no_proxy");
    if (!env || !*env) env = std::getenv("NO_PROXY");
    std::string list = env && *env ? std::string(env) + "," : std::string();
    return list + "localhost,127.0.0.1,::1";
}

struct CurlCleanup {
    void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};
struct SlistCleanup {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

}  // namespace

bool CurlGlobalInit() { return curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; }

FetchAnswer CurlTransfer(const FetchRequest& request) {
    FetchAnswer out;
    std::unique_ptr<CURL, CurlCleanup> handle(curl_easy_init());
    CURL* curl = handle.get();
    if (!curl) {
        out.error = curl_easy_strerror(CURLE_OUT_OF_MEMORY);
        return out;
    }
    const auto maxBody = static_cast<std::size_t>(request.maxBodySize);
    const std::chrono::milliseconds deadline(request.deadlineMs);
    const std::chrono::milliseconds backoff(request.backoffMs);
    TransferContext ctx;
    ctx.curl = curl;
    ctx.maxBody = maxBody;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    const std::string noProxy = NoProxyList();
    curl_slist* headers = nullptr;
    // No cache anywhere on the way: always the server's current file.
    headers = curl_slist_append(headers, "Accept: text/*, image/*");
    headers = curl_slist_append(headers, "Cache-Control: no-cache");
    headers = curl_slist_append(headers, "Pragma: no-cache");
    std::unique_ptr<curl_slist, SlistCleanup> headerList(headers);

    curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
    // Both the first URL and every redirect target are limited to http and https, so a Location
    // pointing at any other scheme fails the transfer.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_NOPROXY, noProxy.c_str());
    curl_easy_setopt(curl, CURLOPT_USERAGENT, request.agent.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, static_cast<long>(request.connectTimeoutSeconds));
    // With a limit of 1 byte per second, a connection that delivers nothing for
    // lowSpeedTimeSeconds is abandoned even when the deadline is far off.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, static_cast<long>(request.lowSpeedTimeSeconds));
    // A declared length over the limit fails before the body comes.
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maxBody));
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &OnWrite);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &ctx);
    if (!request.userName.empty() || !request.password.empty()) {
        // Credentials answer the server's challenge; they never follow a redirect elsewhere.
        curl_easy_setopt(curl, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BASIC | CURLAUTH_DIGEST));
        if (!request.userName.empty()) curl_easy_setopt(curl, CURLOPT_USERNAME, request.userName.c_str());
        if (!request.password.empty()) curl_easy_setopt(curl, CURLOPT_PASSWORD, request.password.c_str());
    }

    using Clock = std::chrono::steady_clock;
    const Clock::time_point end = Clock::now() + deadline;
    auto remaining = [&] { return std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()); };
    CURLcode rc = CURLE_OK;
    for (std::int64_t attempt = 0;; ++attempt) {
        // Each attempt starts with no body and no error text, so nothing from a failed attempt
        // leaks into the result.
        ctx.body.clear();
        errorBuffer[0] = '\0';
        // The timeout is the time left to the deadline, never below 1 ms, because 0 means no
        // timeout to libcurl. Example: a 10000 ms deadline, a first attempt failing after 3000 ms
        // and a 1000 ms back-off leave the second attempt about 6000 ms.
        curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(std::max<long long>(1, remaining().count())));
        rc = curl_easy_perform(curl);
        if (!IsConnectFailure(rc) || attempt >= request.retries) break;
        // No wait is started that would use up the deadline; rc then keeps the connection failure,
        // and curl's text for it is reported.
        if (remaining() <= backoff) break;
        // The board ends this process when it cancels, so the wait needs no wake-up.
        std::this_thread::sleep_for(backoff);
    }

    // Tested before rc, because a transfer ended by OnWrite reports a generic write error whose
    // text would not mention the limit.
    if (ctx.tooLarge || rc == CURLE_FILESIZE_EXCEEDED) {
        out.error = TooLargeText(maxBody);
    } else if (rc == CURLE_OPERATION_TIMEDOUT && remaining() < std::chrono::milliseconds(250)) {
        // curl's own clock may end the transfer a moment before ours says the deadline is
        // reached; either way the answer took too long.
        out.error = DeadlineText(request.deadlineMs);
    } else if (rc != CURLE_OK) {
        out.error = ControlCharactersToBlanks(errorBuffer[0] ? errorBuffer : curl_easy_strerror(rc));
    } else {
        long code = 0;
        if (curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &code) != CURLE_OK) {
            out.error = curl_easy_strerror(CURLE_BAD_FUNCTION_ARGUMENT);
        } else if (code != 200) {
            // After followed redirects this is the final status; a 404, say, becomes
            // "HttpQueryInfo returned [404]".
            char text[64];
            std::snprintf(text, sizeof text, "HttpQueryInfo returned [%ld]", code);
            out.error = text;
        } else {
            out.ok = true;
            out.body = std::move(ctx.body);
        }
    }
    return out;
}

}  // namespace online::fetch
