#pragma once
// Message boxes with the Win32 styles and results. The core layer calls these without
// knowing about widgets; the user interface installs the handler that shows a real box.
#include "platform/Types.h"

#include <functional>
#include <string>

namespace platform {

// Which button Enter presses (Win32's values): the first unless one of these says otherwise.
// A question whose Yes destroys something makes No the default.
constexpr UINT MB_DEFBUTTON1 = 0x00000000;
constexpr UINT MB_DEFBUTTON2 = 0x00000100;
constexpr UINT MB_DEFBUTTON3 = 0x00000200;
constexpr UINT MB_DEFMASK = 0x00000F00;

struct MessageBoxRequest {
    HWND owner = kNoWindow;
    std::string text;     // UTF-8
    std::string caption;  // UTF-8
    UINT style = MB_OK;
};

using MessageBoxHandler = std::function<int(const MessageBoxRequest&)>;

// Installs a handler and returns the previous one. Without a handler the text goes to
// stderr and the box answers as if closed without a choice (No to a question).
MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler);

int MessageBox(HWND owner, const std::string& text, const std::string& caption, UINT style);
// Captioned with the default caption (the application title once start-up set it).
int AfxMessageBox(const std::string& text, UINT style = MB_OK);
void SetDefaultMessageBoxCaption(const std::string& caption);
std::string DefaultMessageBoxCaption();

// The result a box gives when it is closed without a choice.
int DefaultMessageBoxResult(UINT style);

}  // namespace platform
