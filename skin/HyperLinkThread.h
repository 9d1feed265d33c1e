#pragma once
// Opening a link on a short-lived worker thread, so that a slow browser start never blocks
// a window. When the desktop cannot open the address, the default web-page program is
// started with it; a failure is reported in a message box with a readable reason.
#include <cstddef>
#include <memory>
#include <string>

namespace platform {
class ShellOpen;
}

namespace skin {

// An address longer than this is never handed to another program (argument and address
// limits of browsers and mail programs lie well below what a feed can carry).
constexpr std::size_t kMaxLinkLength = 32768;
// The result for such an address: not one of the shell's codes.
constexpr int kLinkTooLong = -1;

// The reason text for an opening result of 32 or less.
std::string HyperLinkErrorReason(int code);

// An address without a scheme (the ticker's links) is taken relative to the content server.
std::string ResolveLinkAddress(const std::string& url);

class CHyperLinkThread {
public:
    // `shell` null: the process's shell opener.
    CHyperLinkThread(std::string url, std::string program, std::shared_ptr<platform::ShellOpen> shell = nullptr);

    // Runs the opening on its own thread; the thread object is gone when it ends.
    static void Start(std::string url, std::string program = {});

    // The opening itself: the final result (above 32 on success).
    int Run();

private:
    int OpenWithWebPageHandler(const std::string& address, int shellResult);

    std::string url_;
    std::string program_;
    std::shared_ptr<platform::ShellOpen> shell_;
};

}  // namespace skin
