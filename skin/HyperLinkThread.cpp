/*
 * Turns a link into an address, checks it, and opens it on a detached thread that owns its
 * CHyperLinkThread. Run resolves an address without a scheme against the content server setting.
 * It refuses addresses over kMaxLinkLength or ones platform::IsOpenableAddress rejects, then asks
 * the shell to open the address or to run the given program with it. A result of 32 or less falls
 * back to the desktop's web-page program. If the result is still 32 or less, it beeps and shows
 * the reason from HyperLinkErrorReason.
 */
#include "skin/HyperLinkThread.h"

#include "app/Settings.h"
#include "platform/MessageBox.h"
#include "platform/shell/ShellServices.h"

#include <QApplication>
#include <QMetaObject>
#include <QUrl>

#include <cctype>
#include <thread>
#include <vector>

namespace skin {
namespace {

bool HasScheme(const std::string& url) {
    // A scheme is a letter, then letters, digits, '+', '-' or '.' up to the first colon.
    // "mailto:x" passes with its colon at 6; "/a:b" fails on its first character, and a leading
    // colon fails at once.
    std::size_t colon = url.find(':');
    if (colon == std::string::npos || colon == 0) return false;
    if (!std::isalpha(static_cast<unsigned char>(url[0]))) return false;
    for (std::size_t i = 1; i < colon; ++i) {
        unsigned char c = static_cast<unsigned char>(url[i]);
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return false;
    }
    return true;
}

void Beep() {
    // Run is on a worker thread, so the beep is queued to the application object and sounds on
    // that object's thread.
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(
            app, [] { QApplication::beep(); }, Qt::QueuedConnection);
}

}  // namespace

std::string HyperLinkErrorReason(int code) {
    switch (code) {
        case 0: return "The operating system is out\nof memory or resources.";
        case 2: return "The specified file was not found.";
        case 3: return "The specified path was not found.";
        case 5: return "The operating system denied\naccess to the specified file.";
        case 8: return "There was not enough memory to complete the operation.";
        case 11: return "The .EXE file is invalid\n(non-Win32 .EXE or error in .EXE image).";
        case 26: return "A sharing violation occurred. ";
        case 27: return "The filename association is\nincomplete or invalid.";
        case 28: return "The DDE transaction could not\nbe completed because the request timed out.";
        case 29: return "The DDE transaction failed.";
        case 30:
            return "The DDE transaction could not\nbe completed because other DDE transactions\nwere being processed.";
        case 31: return "There is no application associated\nwith the given filename extension.";
        case 32: return "The specified dynamic-link library was not found.";
        case kLinkTooLong: return "The address is too long to be opened.";
        default: return "Unknown Error (" + std::to_string(code) + ") occurred.";
    }
}

std::string ResolveLinkAddress(const std::string& url) {
    // Empty addresses and addresses with a scheme pass unchanged. So does any address when either
    // the server setting or the address is not a valid URL.
    if (url.empty() || HasScheme(url)) return url;
    QUrl base(QString::fromStdString(settings::Read(settings::kContentServer)));
    QUrl relative(QString::fromUtf8(url.data(), static_cast<qsizetype>(url.size())));
    if (!base.isValid() || !relative.isValid()) return url;
    return base.resolved(relative).toString(QUrl::FullyEncoded).toStdString();
}

CHyperLinkThread::CHyperLinkThread(std::string url, std::string program, std::shared_ptr<platform::ShellOpen> shell)
    : url_(std::move(url)), program_(std::move(program)), shell_(shell ? std::move(shell) : platform::ShellOpener()) {}

void CHyperLinkThread::Start(std::string url, std::string program) {
    // The thread owns its object: nothing else reaches it, and it goes when the run ends.
    std::thread([thread = std::make_unique<CHyperLinkThread>(std::move(url), std::move(program))] {
        thread->Run();
    }).detach();
}

int CHyperLinkThread::Run() {
    const std::string address = platform::MailtoWithoutExtras(ResolveLinkAddress(url_));
    int result;
    if (address.size() > kMaxLinkLength) {
        result = kLinkTooLong;
    } else if (!platform::IsOpenableAddress(address)) {
        // Only web and mail addresses leave the program; nothing else is started.
        result = platform::SE_ERR_ACCESSDENIED;
    } else {
        result = program_.empty() ? shell_->OpenUrl(address) : shell_->Run({program_, address});
        if (result <= 32) result = OpenWithWebPageHandler(address, result);
    }
    // kLinkTooLong (−1) and the refusal also lie at or below 32, so they skip the fallback but
    // still get the beep and the message.
    if (result <= 32) {
        Beep();
        platform::AfxMessageBox("Can't open link:\n\n" + HyperLinkErrorReason(result), platform::MB_ICONEXCLAMATION);
    }
    return result;
}

int CHyperLinkThread::OpenWithWebPageHandler(const std::string& address, int shellResult) {
    std::string commandLine;
    std::vector<std::string> words;
    if (!shell_->WebPageHandlerCommand(commandLine) || !platform::SplitExecLine(commandLine, words)) return shellResult;
    // The program's own arguments up to where the address goes, then the address alone.
    std::vector<std::string> argv;
    // Example: "prog %c -new <address placeholder> -y" gives prog, -new and the address. %c is
    // dropped, and so is everything after the placeholder. With the placeholder first, argv stays
    // empty and the shell's failure stands.
    for (const std::string& word : words) {
        if (platform::IsAddressPlaceholder(word)) break;
        if (word.size() == 2 && word[0] == '%') continue;  // other field codes have no value here
        argv.push_back(word);
    }
    if (argv.empty()) return shellResult;
    argv.push_back(address);
    return shell_->Run(argv);
}

}  // namespace skin
