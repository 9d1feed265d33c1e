/*
 * Routes message boxes through one replaceable handler and keeps a default caption, both guarded
 * by one mutex. MessageBox copies the handler under the lock and calls the copy outside it. A
 * handler may therefore install another handler or show a box itself without blocking on the
 * non-recursive mutex.
 */
#include "platform/MessageBox.h"

#include "platform/Paths.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace platform {
namespace {

std::mutex g_mutex;
MessageBoxHandler g_handler;
std::string g_caption;

}  // namespace

MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler) {
    std::lock_guard lock(g_mutex);
    // Swapping leaves the old handler in the parameter, which is returned once the lock is
    // released.
    std::swap(g_handler, handler);
    return handler;
}

int DefaultMessageBoxResult(UINT style) {
    switch (style & MB_TYPEMASK) {
        case MB_OKCANCEL: return IDCANCEL;
        case MB_YESNO: return IDNO;
        case MB_YESNOCANCEL: return IDCANCEL;
        default: return IDOK;
    }
}

int MessageBox(HWND owner, const std::string& text, const std::string& caption, UINT style) {
    MessageBoxRequest request{owner, text, caption, style};
    MessageBoxHandler handler;
    {
        std::lock_guard lock(g_mutex);
        handler = g_handler;
    }
    if (handler) return handler(request);
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    // Nobody was asked: a question must not be taken as consent ("delete this note?").
    return DefaultMessageBoxResult(style);
}

int AfxMessageBox(const std::string& text, UINT style) {
    return MessageBox(kNoWindow, text, DefaultMessageBoxCaption(), style);
}

void SetDefaultMessageBoxCaption(const std::string& caption) {
    std::lock_guard lock(g_mutex);
    g_caption = caption;
}

std::string DefaultMessageBoxCaption() {
    std::lock_guard lock(g_mutex);
    // An empty stored caption falls back to the program's name.
    return g_caption.empty() ? ApplicationName() : g_caption;
}

}  // namespace platform
