/*
 * Maps string-table ids to English texts, shows them in message boxes and builds the unknown-error
 * report. Each box passes its English text through Tr, so the shown language follows the user's UI
 * language.
 */
#include "app/ErrorReport.h"

#include "app/AppTitle.h"
#include "app/Translator.h"
#include "platform/MessageBox.h"

namespace app {

bool LoadStringText(int id, std::string& out) {
    switch (id) {
        case IDS_NO_NAME:
            out = "You did not specify a name. Specify a name or delete text in textbox to proceed.";
            break;
        case IDS_UNHANDLED_EXCEPTION: out = "An unhandled exception occurred."; break;
        case IDS_WRITE_ERROR: out = "Error while writing data to hard disk."; break;
        case IDS_DELETE_NOTE: out = "Do you want to delete this note permanently?"; break;
        case IDS_HIDE_NOTICE: out = "Do you want to hide this notice until next year?"; break;
        case IDS_NAME_PLACEHOLDER: out = "<Name>"; break;
        case IDS_COMMENT_PLACEHOLDER: out = "<Comment>"; break;
        // An unknown id returns false and leaves out as it was.
        default: return false;
    }
    return true;
}

bool ShowStringMessage(int id, const char*, int) {
    ShowStringMessage(id, platform::MB_ICONINFORMATION | platform::MB_OK);
    return false;
}

int ShowStringMessage(int id, platform::UINT style) {
    std::string text;
    // The result is not checked, so an unknown id still shows a box, unlike
    // ShowStringMessageIfExists.
    LoadStringText(id, text);
    return platform::AfxMessageBox(Tr(text), style);
}

int ShowStringMessageIfExists(int id, platform::UINT style) {
    std::string text;
    if (!LoadStringText(id, text)) return -1;
    return platform::AfxMessageBox(Tr(text), style);
}

std::string UnknownErrorText(const char* file, int line) {
    // A null file name is shown as nothing, and the line is printed as a decimal number.
    return std::string("An unknown error occurred! Please report this to the manufacturer at:\n\t") + kMakerAddress +
           "\n\n\tFile: " + (file ? file : "") + "\n\tLine: " + std::to_string(line);
}

bool ReportUnknownError(const char* file, int line) {
    platform::AfxMessageBox(UnknownErrorText(file, line), platform::MB_ICONINFORMATION | platform::MB_OK);
    // Returning false lets a caller return this call's result directly.
    return false;
}

}  // namespace app
