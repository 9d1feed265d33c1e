#include "tests/online/TestHttpServer.h"

#include <chrono>

#include <stdexcept>

namespace testhttp {

std::string Base64(const std::string& in) {
    static const char table[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    size_t i = 0;
    // Each full group of three bytes forms 24 bits that give four 6-bit table indexes; a leftover
    // of one or two bytes is padded with "==" or "=".
    for (; i + 2 < in.size(); i += 3) {
        unsigned v = (unsigned char)in[i] << 16 | (unsigned char)in[i + 1] << 8 | (unsigned char)in[i + 2];
        out += table[v >> 18];
        out += table[(v >> 12) & 63];
        out += table[(v >> 6) & 63];
        out += table[v & 63];
    }
    if (i + 1 == in.size()) {
        unsigned v = (unsigned char)in[i] << 16;
        out += table[v >> 18];
        out += table[(v >> 12) & 63];
        out += "==";
    } else if (i + 2 == in.size()) {
        unsigned v = (unsigned char)in[i] << 16 | (unsigned char)in[i + 1] << 8;
        out += table[v >> 18];
        out += table[(v >> 12) & 63];
        out += table[(v >> 6) & 63];
        out += '=';
    }
    return out;
}

std::string BasicAuthorization(const std::string& user, const std::string& password) {
    return "Basic " + Base64(user + ":" + password);
}

TestHttpServer::TestHttpServer() {
    // Short waits keep Stop() quick when a client has gone away mid-request.
    server_.set_keep_alive_timeout(1);
    server_.set_read_timeout(1, 0);
    server_.set_write_timeout(1, 0);
    // Every request is logged before the authentication check, so rejected ones appear in
    // Requests() but are never counted in served_.
    server_.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
        SeenRequest seen{req.path, {}};
        for (const auto& [name, value] : req.headers) seen.headers[name] = value;
        std::lock_guard lock(mutex_);
        requests_.push_back(seen);
        // An empty expectedAuth_ means RequireBasicAuth was not called, so no request is
        // challenged.
        if (!expectedAuth_.empty() && req.get_header_value("Authorization") != expectedAuth_) {
            res.status = 401;
            res.set_header("WWW-Authenticate", "Basic realm=\"test\"");
            res.set_content("<HTML>denied</HTML>", "text/html");
            return httplib::Server::HandlerResponse::Handled;
        }
        ++served_[req.path];
        return httplib::Server::HandlerResponse::Unhandled;
    });
}

TestHttpServer::~TestHttpServer() { Stop(); }

void TestHttpServer::RequireBasicAuth(const std::string& user, const std::string& password) {
    expectedAuth_ = BasicAuthorization(user, password);
}

void TestHttpServer::Start() {
    // bind_to_any_port lets the system choose a free port, which Url() then uses.
    port_ = server_.bind_to_any_port("127.0.0.1");
    if (port_ <= 0) throw std::runtime_error("cannot bind a loopback port");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // stop() is a no-op until the accept loop runs.
    for (int i = 0; i < 5000 && !server_.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void TestHttpServer::Stop() {
    // The thread is joinable only after Start, so Stop without Start, or a second Stop, does
    // nothing.
    if (thread_.joinable()) {
        server_.stop();
        thread_.join();
    }
}

std::string TestHttpServer::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

std::vector<SeenRequest> TestHttpServer::Requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

void TestHttpServer::ServeTrickle(const std::string& path, char piece, Trickle& state) {
    server_.Get(path, [piece, &state](const httplib::Request&, httplib::Response& res) {
        res.set_chunked_content_provider("text/plain", [piece, &state](size_t, httplib::DataSink& sink) {
            for (int i = 0; i < 200 && !state.stop; ++i) {
                // A failed write or a sink no longer writable means the client closed the
                // connection, which is recorded and ends the answer.
                if (!sink.write(&piece, 1) || !sink.is_writable()) {
                    state.clientGone = true;
                    return false;
                }
                state.firstPieceSent = true;
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
            sink.done();
            return true;
        });
    });
}

int TestHttpServer::CountServed(const std::string& path) const {
    std::lock_guard lock(mutex_);
    auto it = served_.find(path);
    // A path never served, or one whose every request was rejected, counts 0.
    return it == served_.end() ? 0 : it->second;
}

}  // namespace testhttp
