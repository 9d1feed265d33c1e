// A content server for development and tests: serves a content folder on 127.0.0.1 with
// HTTP Basic authentication, the way the program's content server answers.
//
//   content-server [--port N] [--content DIR] [--user NAME] [--credential TEXT] [--trickle MS] [--as-is]
//
// Port 0 (the default) lets the system choose. The first line on stdout is the base
// address, e.g. "http://127.0.0.1:8080". The user is the host name part of the address
// the program is configured with ("127.0.0.1" by default); the credential defaults to the
// program's built-in one. The horoscope feed is dated today at each request, unless --as-is
// serves every file as it is, as any web server does (tools/refresh-horoscope.sh then keeps
// the date current). With
// --trickle every body is sent one byte each MS milliseconds, like a stalling proxy.
#include "app/Settings.h"

#include <httplib.h>

#include <pthread.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <thread>

namespace fs = std::filesystem;

namespace {

std::string Base64(const std::string& in) {
    static const char table[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    unsigned value = 0;
    int bits = -6;
    for (unsigned char c : in) {
        value = (value << 8) + c;
        bits += 8;
        while (bits >= 0) {
            out += table[(value >> bits) & 0x3F];
            bits -= 6;
        }
    }
    if (bits > -6) out += table[((value << 8) >> (bits + 8)) & 0x3F];
    while (out.size() % 4) out += '=';
    return out;
}

// Comparison that takes as long for a near miss as for a far one.
bool SameSecret(const std::string& a, const std::string& b) {
    unsigned diff = a.size() ^ b.size();
    for (size_t i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i]) ^ static_cast<unsigned char>(b[i % (b.size() ? b.size() : 1)]);
    return diff == 0;
}

std::string ContentType(const fs::path& path) {
    static const std::map<std::string, std::string> types = {
        {".xml", "text/xml"},   {".txt", "text/plain"},  {".html", "text/html"}, {".htm", "text/html"},
        {".jpg", "image/jpeg"}, {".jpeg", "image/jpeg"}, {".png", "image/png"},  {".css", "text/css"}};
    auto it = types.find(path.extension().string());
    return it == types.end() ? "application/octet-stream" : it->second;
}

bool ReadFile(const fs::path& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    out = s.str();
    return true;
}

// Only files inside the content folder; no dot segments, no links out of it.
bool Resolve(const fs::path& root, const std::string& requestPath, fs::path& out) {
    if (requestPath.empty() || requestPath[0] != '/' || requestPath.find('\0') != std::string::npos) return false;
    fs::path relative = fs::path(requestPath.substr(1)).lexically_normal();
    if (relative.empty() || relative == ".") relative = "index.html";
    for (const auto& part : relative)
        if (part == "..") return false;
    std::error_code ec;
    fs::path full = fs::weakly_canonical(root / relative, ec);
    if (ec) return false;
    auto [rootEnd, fullIt] = std::mismatch(root.begin(), root.end(), full.begin(), full.end());
    if (rootEnd != root.end()) return false;
    if (fs::is_directory(full, ec)) full /= "index.html";
    if (!fs::is_regular_file(full, ec)) return false;
    out = full;
    return true;
}

std::string Today() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    return std::to_string(tm.tm_mon + 1) + "/" + std::to_string(tm.tm_mday) + "/" + std::to_string(tm.tm_year + 1900);
}

int Usage() {
    std::cerr << "usage: content-server [--port N] [--content DIR] [--user NAME] [--credential TEXT] [--trickle MS] "
                 "[--as-is]\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    int port = 0;
    fs::path content = fs::path(DESKLY_CONTENT_FOLDER);
    std::string user = "127.0.0.1";
    std::string credential = settings::kContentCredential.defaultValue;
    int trickleMs = 0;
    bool asIs = false;
    std::atomic<bool> stopping{false};
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--as-is") {
            asIs = true;
            continue;
        }
        if (i + 1 >= argc) return Usage();
        std::string value = argv[++i];
        if (arg == "--port")
            port = std::atoi(value.c_str());
        else if (arg == "--content")
            content = value;
        else if (arg == "--user")
            user = value;
        else if (arg == "--credential")
            credential = value;
        else if (arg == "--trickle")
            trickleMs = std::max(1, std::atoi(value.c_str()));
        else
            return Usage();
    }
    std::error_code ec;
    content = fs::canonical(content, ec);
    if (ec || !fs::is_directory(content)) {
        std::cerr << "content-server: no content folder " << content << "\n";
        return 1;
    }

    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);  // the server threads inherit the mask

    const std::string expected = "Basic " + Base64(user + ":" + credential);
    httplib::Server server;
    server.set_keep_alive_timeout(1);
    server.set_pre_routing_handler([&](const httplib::Request& req, httplib::Response& res) {
        if (!SameSecret(req.get_header_value("Authorization"), expected)) {
            res.status = 401;
            res.set_header("WWW-Authenticate", "Basic realm=\"Deskly\"");
            res.set_content("<HTML><BODY>Authorization required</BODY></HTML>", "text/html");
            return httplib::Server::HandlerResponse::Handled;
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });
    server.Get(R"(/.*)", [&](const httplib::Request& req, httplib::Response& res) {
        fs::path file;
        std::string body;
        if (!Resolve(content, req.path, file) || !ReadFile(file, body)) {
            res.status = 404;
            res.set_content("<HTML><BODY>Not found</BODY></HTML>", "text/html");
            return;
        }
        if (req.path == "/Deskly/horoscpe.xml" && !asIs)
            body = std::regex_replace(body, std::regex("<DATE>[^<]*</DATE>"), "<DATE>" + Today() + "</DATE>");
        res.set_header("Cache-Control", "no-cache");
        if (trickleMs > 0) {
            auto shared = std::make_shared<const std::string>(std::move(body));
            res.set_chunked_content_provider(ContentType(file),
                                             [shared, trickleMs, &stopping](size_t offset, httplib::DataSink& sink) {
                                                 if (stopping) return false;
                                                 if (offset >= shared->size()) {
                                                     sink.done();
                                                     return true;
                                                 }
                                                 if (!sink.write(shared->data() + offset, 1)) return false;
                                                 std::this_thread::sleep_for(std::chrono::milliseconds(trickleMs));
                                                 return true;
                                             });
            return;
        }
        res.set_content(body, ContentType(file).c_str());
    });

    const int bound =
        port == 0 ? server.bind_to_any_port("127.0.0.1") : (server.bind_to_port("127.0.0.1", port) ? port : -1);
    if (bound <= 0) {
        std::cerr << "content-server: cannot listen on 127.0.0.1:" << port << "\n";
        return 1;
    }
    std::cout << "http://127.0.0.1:" << bound << std::endl;
    std::thread listener([&] { server.listen_after_bind(); });
    int signal = 0;
    sigwait(&stopSignals, &signal);
    while (!server.is_running() && listener.joinable()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    stopping = true;
    server.stop();
    listener.join();
    return 0;
}
