/*
 * The board's hotspot table: each row gives a clickable rectangle with exclusive right and bottom
 * edges, the page mask it is active on, the command a click runs, a hover picture id with its
 * top-left position, and whether the hotspot is greyed while no birthday is selected. CBoardView
 * turns each row into a CHotspot, in the table's order.
 */
#include "board/Hotspot.h"

#include "board/BoardPage.h"

namespace board {

// Returns a static array that outlives every caller and writes its length to count. Where rows
// overlap on the same page, the earlier row gets the click.
const HotspotSpec* HotspotTable(int& count) {
    static const HotspotSpec kTable[] = {
        {389, 52, 497, 67, kAllPages, CmdTray, 120, 389, 52, false},
        {418, 72, 498, 87, kAllPages, CmdAbout, 177, 418, 72, false},
        {480, 378, 499, 390, kAllPages, CmdSendToFriend, 153, 481, 378, false},
        {138, 306, 249, 326, 94, CmdHomeSaving, 146, 138, 306, false},
        {138, 306, 249, 326, PageBirthdayEdit, CmdBirthdayList, 146, 138, 306, false},
        {0, 0, 159, 166, kAllPages, CmdWebPage, 0, 0, 0, false},
        {292, 307, 389, 319, PageBirthdayEdit, CmdSaveBirthday, 161, 380, 310, false},
        {263, 303, 286, 332, PageBirthdayList, CmdDeleteBirthday, 173, 263, 303, true},
        {292, 307, 389, 319, PageBirthdayList, CmdEditBirthday, 161, 380, 310, true},
        {300, 306, 388, 328, PageNote, CmdHomeFromNote, 161, 378, 310, false},
        {0, 114, 146, 146, 106, CmdHome, 0, 0, 0, false},
        {286, 164, 348, 181, PageHome, CmdSignChoice, 161, 337, 169, false},
        {189, 189, 348, 204, PageHome, CmdNewNote, 161, 337, 193, false},
        {229, 214, 348, 228, PageHome, CmdBirthdaysBlinking, 161, 337, 218, false},
        {256, 238, 348, 253, PageHome, CmdPuzzle, 161, 337, 242, false},
        {263, 306, 396, 326, PageHoroscope, CmdSignChoice, 146, 263, 306, false},
        {282, 154, 304, 175, PageSignChoice, 10, 301, 256, 208, false},
        {310, 164, 331, 184, PageSignChoice, 11, 302, 256, 208, false},
        {335, 185, 354, 205, PageSignChoice, 12, 303, 256, 208, false},
        {341, 213, 363, 231, PageSignChoice, 13, 304, 256, 208, false},
        {335, 236, 353, 259, PageSignChoice, 14, 305, 256, 208, false},
        {314, 260, 333, 281, PageSignChoice, 15, 306, 256, 208, false},
        {282, 274, 304, 293, PageSignChoice, 16, 307, 256, 208, false},
        {252, 261, 272, 283, PageSignChoice, 17, 308, 256, 208, false},
        {232, 240, 250, 259, PageSignChoice, 18, 309, 256, 208, false},
        {224, 212, 244, 232, PageSignChoice, 19, 310, 256, 208, false},
        {231, 188, 251, 204, PageSignChoice, 20, 311, 256, 208, false},
        {255, 163, 272, 184, PageSignChoice, 21, 312, 256, 208, false},
        // The line below the birthday list adds a birthday.
        {kNewBirthdayArea.left(), kNewBirthdayArea.top(), kNewBirthdayArea.left() + kNewBirthdayArea.width(),
         kNewBirthdayArea.top() + kNewBirthdayArea.height(), PageBirthdayList, CmdNewBirthday, 0, 0, 0, false},
    };
    // sizeof of the whole array over sizeof of one row gives the row count, so adding a row needs
    // no other change.
    count = static_cast<int>(sizeof kTable / sizeof kTable[0]);
    return kTable;
}

}  // namespace board
