#pragma once
// The board's pages (bit values; a page mask ORs them) and the page controller's command codes.
namespace board {

enum BoardPage : unsigned {
    PageHome = 1,
    PageSignChoice = 2,
    PageHoroscope = 4,
    PageNote = 8,
    PageBirthdayList = 16,
    PageBirthdayEdit = 32,
};
inline constexpr unsigned kAllPages = 127;  // bit 64 is in several masks; no page uses it

// What a hotspot's command code does.
enum BoardCommand : int {
    CmdWebPage = 1,
    CmdTray = 2,
    CmdAbout = 3,
    CmdSendToFriend = 4,
    CmdHomeSaving = 5,
    CmdBirthdayList = 6,
    CmdHoroscopeNow = 7,
    CmdHome = 8,
    CmdSignChoice = 9,
    CmdFirstSign = 10,
    CmdLastSign = 21,
    CmdNewNote = 22,
    CmdHomeFromNote = 23,
    CmdNewBirthday = 24,
    CmdBirthdaysBlinking = 25,
    CmdSaveBirthday = 26,
    CmdEditBirthday = 27,
    CmdDeleteBirthday = 28,
    CmdPuzzle = 29,
};

// The board's window region (RGNDATA resource).
inline constexpr int kBoardRegionId = 115;

// Board window command identifiers (WM_COMMAND).
enum BoardCommandId : unsigned {
    ID_TOPMOST = 105,
    ID_TRAY = 106,
    ID_WEBPAGE = 107,
    ID_AUTOSTART = 109,
    ID_SEND_TO_FRIEND = 133,
    ID_ABOUT = 134,
    ID_SIGN_CHOICE = 148,
    ID_NEW_BIRTHDAY = 149,
    ID_NEW_NOTE = 150,
    ID_HOME = 151,
    ID_SOUND = 152,
    ID_NO_INTERNET = 156,
    ID_UPDATE_HOROSCOPE = 158,
    ID_PUZZLE = 168,
    ID_PUZZLE_SHOWING = 169,
    ID_APP_EXIT = 57665,
    // Taken and dropped: answered as handled so that they never reach a default handler.
    // 1000 is the first control id of the program's templates, 1003 the link the About box
    // keeps hidden; no control of the board sends either.
    ID_QUIET_FIRST_CONTROL = 1000,
    ID_QUIET_HIDDEN_LINK = 1003,
};

// Controls of the board.
enum BoardControlId : int {
    IDC_HYPERLINK = 1002,
    IDC_BIRTHDAY_LIST = 1008,
    IDC_ENTRY_TEXT = 1009,
    IDC_REMINDER_PERIOD = 1017,
    IDC_NAME = 1020,
    IDC_DAY = 1022,
    IDC_MONTH = 1023,
    IDC_YEAR = 1024,
};

// Board timers.
enum BoardTimer : unsigned {
    TIMER_STATUS = 10,
    TIMER_FEEDS = 11,
    TIMER_PICTURES = 12,
    TIMER_REMINDERS = 13,
    TIMER_HOROSCOPE_REFRESH = 21,
    TIMER_TICKER = 22,
    TIMER_BLINK = 23,
    TIMER_TICKER_MESSAGE = 24,
};

}  // namespace board
