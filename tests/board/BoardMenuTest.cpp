/*
 * Checks how BuildBoardMenu and BuildTrayMenu turn a BoardMenuState into menu items: which
 * commands appear, in what order, for each page, with what texts, images and check marks, and
 * which texts a German user gets once the common pairs are registered. The helpers flatten a menu
 * into command numbers, with 0 for each separator, so a whole layout can be compared as one
 * vector.
 */
#include "board/BoardMenu.h"

#include "app/Translator.h"
#include "board/BoardPage.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

using namespace board;

namespace {

// A separator becomes 0, the same marker the expected lists use, so a separator's place is checked
// along with the commands.
std::vector<unsigned> Commands(const std::vector<BoardMenuItem>& items) {
    std::vector<unsigned> out;
    for (const auto& i : items) out.push_back(i.separator ? 0 : i.command);
    return out;
}

// Returns the first non-separator item carrying the command, or nullptr when the menu lacks it.
const BoardMenuItem* Find(const std::vector<BoardMenuItem>& items, unsigned command) {
    for (const auto& i : items)
        if (!i.separator && i.command == command) return &i;
    return nullptr;
}

}  // namespace

TEST(BoardMenu, ContentFollowsThePage) {
    // Every page's menu shares this head and tail, and only the middle differs; e.g. PageHoroscope
    // gives {ID_APP_EXIT, ID_TRAY, 0, ID_UPDATE_HOROSCOPE, ID_HOME, 0, ID_WEBPAGE, ...}.
    const std::vector<unsigned> head = {ID_APP_EXIT, ID_TRAY, 0};
    const std::vector<unsigned> tail = {0, ID_WEBPAGE, ID_SEND_TO_FRIEND, 0, ID_SOUND, ID_TOPMOST, ID_AUTOSTART,
                                        0, ID_ABOUT};
    struct Case {
        BoardPage page;
        std::vector<unsigned> middle;
    } cases[] = {
        {PageHome, {ID_PUZZLE_SHOWING, ID_NEW_NOTE, ID_NEW_BIRTHDAY, ID_SIGN_CHOICE}},
        {PageHoroscope, {ID_UPDATE_HOROSCOPE, ID_HOME}},
        {PageSignChoice, {ID_HOME}},
        {PageNote, {ID_HOME}},
        {PageBirthdayList, {ID_HOME}},
        {PageBirthdayEdit, {ID_HOME}},
    };
    // Each state is default apart from the page, and whole vectors are compared, so order, extra
    // items and separators all count.
    for (const auto& c : cases) {
        BoardMenuState state;
        state.page = c.page;
        std::vector<unsigned> expected = head;
        expected.insert(expected.end(), c.middle.begin(), c.middle.end());
        expected.insert(expected.end(), tail.begin(), tail.end());
        // Streaming the page names the failing case.
        EXPECT_EQ(Commands(BuildBoardMenu(state)), expected) << c.page;
    }
}

// An image of -1 means no image: a toggle that is on shows kImageCheck, and one that is off shows
// -1, as sound and topMost show here.
TEST(BoardMenu, TextsImagesAndCheckMarks) {
    BoardMenuState state;
    state.sound = true;
    state.topMost = false;
    state.autostart = true;
    auto items = BuildBoardMenu(state);
    EXPECT_EQ(Find(items, ID_APP_EXIT)->text, "E&xit");
    EXPECT_EQ(Find(items, ID_APP_EXIT)->image, kImageExit);
    EXPECT_EQ(Find(items, ID_TRAY)->text, "&Minimize");
    EXPECT_EQ(Find(items, ID_TRAY)->image, kImageMinimise);
    EXPECT_EQ(Find(items, ID_WEBPAGE)->text, "Lumo Deskly 1.0 on the web");
    EXPECT_EQ(Find(items, ID_WEBPAGE)->image, kImageWeb);
    EXPECT_EQ(Find(items, ID_SEND_TO_FRIEND)->image, kImageSend);
    EXPECT_EQ(Find(items, ID_ABOUT)->text, "About Lumo Deskly 1.0...");
    EXPECT_EQ(Find(items, ID_ABOUT)->image, kImageAbout);
    EXPECT_EQ(Find(items, ID_SOUND)->image, kImageCheck);
    EXPECT_EQ(Find(items, ID_TOPMOST)->image, -1);
    EXPECT_EQ(Find(items, ID_AUTOSTART)->image, kImageCheck);
    EXPECT_EQ(Find(items, ID_PUZZLE_SHOWING)->image, -1);

    // Hiding the board turns the ID_TRAY item from Minimize into Maximize.
    state.boardVisible = false;
    EXPECT_EQ(Find(BuildBoardMenu(state), ID_TRAY)->text, "&Maximize");
}

TEST(BoardMenu, GermanUserGetsGermanTexts) {
    app::RegisterCommonPairs();
    testenv::GermanUser german;
    BoardMenuState state;
    auto items = BuildBoardMenu(state);
    EXPECT_EQ(Find(items, ID_APP_EXIT)->text, "&Beenden");
    EXPECT_EQ(Find(items, ID_PUZZLE_SHOWING)->text, "&Puzzle");  // no pair: English in both
    EXPECT_EQ(Find(items, ID_SIGN_CHOICE)->text, "&Horoskop");
    EXPECT_EQ(Find(items, ID_WEBPAGE)->text, "Lumo Deskly 1.0 im Netz");
    // The literal is split so that the 'b' after \xBC is not read as one more hex digit of the
    // escape.
    EXPECT_EQ(Find(items, ID_ABOUT)->text, "Info \xC3\xBC"
                                           "ber Lumo Deskly 1.0...");
    EXPECT_EQ(Find(items, ID_SOUND)->text, "&Kl\xC3\xA4nge abspielen");
    // The horoscope page brings in its own items, and the hidden board gives the Maximize text,
    // both from one build.
    state.page = PageHoroscope;
    state.boardVisible = false;
    items = BuildBoardMenu(state);
    EXPECT_EQ(Find(items, ID_UPDATE_HOROSCOPE)->text, "&Neue Horoskope holen");
    EXPECT_EQ(Find(items, ID_HOME)->text, "&Zu LumoDeskly");
    EXPECT_EQ(Find(items, ID_TRAY)->text, "&Maximieren");
}

// The tray icon's own menu: bring the board back, the toggles with their state, Exit, in
// the board menu's words and the user's language.
TEST(BoardMenu, TrayMenuHoldsTheBoardsItemsThatMakeSenseThere) {
    app::RegisterCommonPairs();
    struct Case {
        bool sound, topMost, autostart;
    } cases[] = {{false, true, false}, {true, false, true}};
    for (const Case& c : cases) {
        BoardMenuState state;
        state.page = PageHoroscope;
        state.boardVisible = false;
        state.sound = c.sound;
        state.topMost = c.topMost;
        state.autostart = c.autostart;
        const std::vector<platform::TrayMenuItem> items = BuildTrayMenu(state);
        // The tray layout leaves out the page items even on the horoscope page.
        const std::vector<unsigned> expected{ID_TRAY, 0, ID_SOUND, ID_TOPMOST, ID_AUTOSTART, 0, ID_APP_EXIT};
        std::vector<unsigned> commands;
        for (const auto& i : items) commands.push_back(i.separator ? 0 : i.command);
        // ASSERT stops the case here, so the fixed indexes below (0 tray, 2 sound, 3 topmost, 4
        // autostart, 6 exit) only run against this layout.
        ASSERT_EQ(commands, expected);
        EXPECT_EQ(items[0].text, "&Maximize");
        EXPECT_FALSE(items[0].checkable);
        EXPECT_EQ(items[2].text, "&Play sounds");
        EXPECT_TRUE(items[2].checkable && items[3].checkable && items[4].checkable);
        EXPECT_EQ(items[2].checked, c.sound);
        EXPECT_EQ(items[3].checked, c.topMost);
        EXPECT_EQ(items[4].checked, c.autostart);
        EXPECT_EQ(items[6].text, "E&xit");
        EXPECT_FALSE(items[6].checked);
    }
    // The German user is set only after the English cases, so only the final default-state build
    // with the board hidden is expected to give German texts.
    testenv::GermanUser german;
    BoardMenuState state;
    state.boardVisible = false;
    const std::vector<platform::TrayMenuItem> items = BuildTrayMenu(state);
    EXPECT_EQ(items[0].text, "&Maximieren");
    EXPECT_EQ(items.back().text, "&Beenden");
}
