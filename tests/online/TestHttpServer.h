#pragma once
// An HTTP server inside the test process, on 127.0.0.1 and a port of its choosing.
#include <httplib.h>

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testhttp {

std::string Base64(const std::string& in);
// The Authorization value for Basic authentication.
std::string BasicAuthorization(const std::string& user, const std::string& password);

struct SeenRequest {
    std::string path;
    std::map<std::string, std::string> headers;  // last value of each header
};

// A transfer still running when the test ends it: the state of a trickling answer.
struct Trickle {
    std::atomic<bool> firstPieceSent{false};
    std::atomic<bool> clientGone{false};  // the server saw the connection close
    std::atomic<bool> stop{false};        // ends the answer early
};

class TestHttpServer {
public:
    TestHttpServer();
    ~TestHttpServer();

    // Register handlers before Start().
    httplib::Server& Server() { return server_; }
    // Requests without this Basic authentication get 401 with a challenge.
    void RequireBasicAuth(const std::string& user, const std::string& password);
    // `path` answers one byte (`piece`) every 50 ms, for ten seconds at the most.
    void ServeTrickle(const std::string& path, char piece, Trickle& state);
    void Start();
    void Stop();

    int Port() const { return port_; }
    std::string Url(const std::string& path) const;
    std::vector<SeenRequest> Requests() const;
    // Requests for `path` that passed authentication (or all, without it).
    int CountServed(const std::string& path) const;

private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    std::string expectedAuth_;
    mutable std::mutex mutex_;
    std::vector<SeenRequest> requests_;
    std::map<std::string, int> served_;
};

}  // namespace testhttp
