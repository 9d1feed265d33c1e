#pragma once
// Opening addresses in the user's programs, in the terms of the shell's "open": a result
// above 32 is success, 32 or less is the reason it failed.
#include <string>
#include <vector>

namespace platform {

// Results, with the shell's numbering.
constexpr int SE_ERR_OOM = 0;
constexpr int SE_ERR_FNF = 2;
constexpr int SE_ERR_PNF = 3;
constexpr int SE_ERR_ACCESSDENIED = 5;
constexpr int SE_ERR_SHARE = 26;
constexpr int SE_ERR_ASSOCINCOMPLETE = 27;
constexpr int SE_ERR_NOASSOC = 31;
constexpr int kShellOpenSucceeded = 42;

class ShellOpen {
public:
    virtual ~ShellOpen() = default;

    // Opens an address in its default program.
    virtual int OpenUrl(const std::string& url) = 0;
    // The command line of the default program for web pages (a desktop entry's Exec
    // value); false when none is registered.
    virtual bool WebPageHandlerCommand(std::string& commandLine) = 0;
    // Starts a program with its arguments, without a shell in between.
    virtual int Run(const std::vector<std::string>& argv) = 0;
};

// Only these addresses are ever handed to another program: http and https with a host,
// and mailto.
bool IsOpenableAddress(const std::string& url);

// A mailto: address keeps only its recipients, subject and body: other fields (attach=,
// attachment=, ...) make some mail programs attach the user's files. Other addresses
// come back as they are.
std::string MailtoWithoutExtras(const std::string& url);

// Splits a desktop entry's Exec value into arguments (double quotes with the backslash
// escapes of that format); false when the quoting is broken.
bool SplitExecLine(const std::string& exec, std::vector<std::string>& argv);
// True for an argument that is one of Exec's file or address placeholders (%f %F %u %U).
bool IsAddressPlaceholder(const std::string& argument);

}  // namespace platform
