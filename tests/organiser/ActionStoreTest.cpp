/*
 * Tests the organiser's XML-backed stores of entries, notes and birthday timers, against their
 * data files. A CActionEntry carries an escaped text, a date, window coordinates and counters. Add
 * assigns ids and DeleteById removes them, with lookups through an index. Save writes through an
 * atomic temp-file-and-rename, while Load and LoadOrStartEmpty read, or take a tree parsed early
 * at start-up. A damaged, oversized or unreadable file is moved aside under a ".damaged-" name and
 * reported in a message box. Each test starts from an emptied program folder and a fixed clock, so
 * file names and time suffixes are predictable.
 */
#include "app/ErrorReport.h"
#include "organiser/Action.h"
#include "organiser/ActionText.h"
#include "organiser/EarlyParse.h"
#include "organiser/XML2_Reader.h"
#include "platform/AtomicFile.h"
#include "platform/Clock.h"
#include "platform/Paths.h"
#include "platform/TextCodec.h"
#include "tests/support/MessageBoxRecorder.h"
#include "tests/support/TestEnv.h"
#include "tests/support/WriteGate.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <thread>
#include <type_traits>

using namespace organiser;
using platform::COleDateTime;

namespace {

// Every saved file begins with this declaration and CRLF; byte-exact checks prepend it.
const std::string kDecl = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n";

// Each test starts without data files and with a known clock.
class StoreTest : public ::testing::Test {
protected:
    // The data file paths are removed by name as well as by emptying the program folder, since a
    // path may lie elsewhere (see the read-only folder test).
    void SetUp() override {
        for (const char* name : {"Notes", "Timer", "Weather"})
            std::filesystem::remove(CActionDocument::DataFilePath(name));
        for (auto& e : std::filesystem::directory_iterator(testenv::ProgramFolder()))
            std::filesystem::remove_all(e.path());
        // A fixed clock makes default dates and the time suffix of set-aside copies predictable.
        platform::Clock::Set(std::chrono::system_clock::from_time_t(1154700000));  // August 2006
    }
    void TearDown() override {
        platform::Clock::Reset();
        // Resetting the write hook keeps a failing-write test from leaking into the next one.
        platform::SetAtomicWriteHookForTesting(nullptr);
    }

    // Sorted so the directory listing can be compared with a fixed vector.
    static std::vector<std::string> FilesBeside() {
        std::vector<std::string> names;
        for (auto& e : std::filesystem::directory_iterator(testenv::ProgramFolder()))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

// Comment and name are joined with the "_name_" separator that Comment() and Name() split again;
// kind 1 marks a timer entry.
CActionEntry Birthday(const std::string& comment, const std::string& name, int y, int m, int d, int notify, int yearC) {
    CActionEntry e;
    e.SetText(comment + "_name_" + name);
    e.date = COleDateTime(y, m, d, 0, 0, 0);
    e.notify = notify;
    e.yearC = yearC;
    e.kind = 1;
    return e;
}

// Coordinates default to -1, the value written for a window without a position.
CActionEntry Note(const std::string& text, int x = -1, int y = -1) {
    CActionEntry e;
    e.SetText(text);
    e.wndX = x;
    e.wndY = y;
    e.kind = 2;
    return e;
}

// A store without entries gives an empty list before Next is ever called. Otherwise Next fills e
// until it returns false, yielding entries in file order.
std::vector<CActionEntry> Walk(CAction& store) {
    std::vector<CActionEntry> all;
    if (!store.HasEntries()) return all;
    CActionEntry e;
    while (store.Next(e)) all.push_back(e);
    return all;
}

}  // namespace

TEST_F(StoreTest, StoresAndFileNames) {
    CActionNotes notes;
    CActionTimer timer;
    EXPECT_EQ(notes.GetType(), 2);
    EXPECT_EQ(timer.GetType(), 1);
    // A store's file is the program folder plus a fixed prefix and the store name.
    EXPECT_EQ(notes.Path(), testenv::ProgramFolder() + "LumoDeskly_Notes");
    EXPECT_EQ(timer.Path(), testenv::ProgramFolder() + "LumoDeskly_Timer");
    EXPECT_EQ(CActionDocument("Weather").Path(), testenv::ProgramFolder() + "LumoDeskly_Weather");
}

TEST_F(StoreTest, ReadOnlyProgramFolderPutsDataIntoTheUserDataFolder) {
    // The folder test needs permissions that are enforced, so it reruns as an unprivileged
    // process. In the parent the call returns the rerun's result, which must be 0, and in the
    // rerun it returns a negative value, so the test body runs.
    if (int rerun = testenv::RerunCurrentTestUnprivileged(); rerun >= 0) {
        EXPECT_EQ(rerun, 0);
        return;
    }
    std::string readOnly = testenv::MakeTempDir("ro");
    ::chmod(readOnly.c_str(), 0500);
    platform::OverrideModuleFolder(readOnly);
    CActionNotes notes;
    // The path is chosen when the store is constructed: restoring the folder afterwards does not
    // move it back.
    platform::OverrideModuleFolder(testenv::ProgramFolder());
    EXPECT_EQ(notes.Path(), testenv::Root() + "data/LumoDeskly/LumoDeskly_Notes");
    // Adds a copy of a temporary note; the store does not keep the pointer.
    notes.Add(*std::make_unique<CActionEntry>(Note("x")));
    EXPECT_TRUE(notes.Save());
    EXPECT_TRUE(platform::FileExists(notes.Path()));
    EXPECT_TRUE(notes.DeleteFile());
}

TEST_F(StoreTest, EmptyStoreFile) {
    CActionNotes notes;
    // A missing file is not damage: Load succeeds with an empty store and shows no box.
    ASSERT_TRUE(notes.Load());  // no file: an empty store
    EXPECT_FALSE(notes.HasEntries());
    ASSERT_TRUE(notes.Save());
    // An empty store serializes to a self-closing root after the declaration.
    EXPECT_EQ(testenv::ReadFile(notes.Path()), kDecl + "<DATABASE/>");
    EXPECT_TRUE(notes.DeleteFile());
    // The second delete reports false, since there is no file left.
    EXPECT_FALSE(notes.DeleteFile());
}

TEST_F(StoreTest, WorkedExamplesByteForByte) {
    CActionTimer timer;
    CActionEntry anna = Birthday("likes jazz", "Anna", 1980, 3, 15, 1440, 2006);
    ASSERT_TRUE(timer.Add(anna));
    // A new entry without an id gets 1 in an empty store, written back into the caller's entry.
    EXPECT_EQ(anna.id, 1);
    ASSERT_TRUE(timer.Save());
    // Attributes come out in alphabetical order, the date keeps only its day part, and timer
    // entries carry notify.
    EXPECT_EQ(testenv::ReadFile(timer.Path()),
              kDecl + "<DATABASE><ENTRY _id_=\"1\" date=\"03/15/1980\" notify=\"1440\" text=\"likes jazz_name_Anna\" "
                      "wndX=\"-1\" wndY=\"-1\" yearC=\"2006\"/></DATABASE>");

    CActionNotes notes;
    CActionEntry note = Note("Buy milk\r\n2 bottles", 120, 80);
    note.date = COleDateTime(2006, 8, 4, 14, 30, 0);
    ASSERT_TRUE(notes.Add(note));
    ASSERT_TRUE(notes.Save());
    // Notes have no notify attribute, CRLF is stored as _BR_, and an unset yearC is written as 0.
    EXPECT_EQ(testenv::ReadFile(notes.Path()),
              kDecl + "<DATABASE><ENTRY _id_=\"1\" date=\"08/04/2006\" text=\"Buy milk_BR_2 bottles\" wndX=\"120\" "
                      "wndY=\"80\" yearC=\"0\"/></DATABASE>");
}

TEST_F(StoreTest, LoadGivesBackWhatWasSaved) {
    {
        CActionTimer timer;
        // notify 0 is still written as an attribute rather than left out.
        CActionEntry a = Birthday("likes jazz", "Anna", 1980, 3, 15, 0, 2006);  // notify 0 is written
        CActionEntry b = Birthday("", "Bert", 1975, 12, 1, 20160, 0);
        b.wndX = 300;
        b.wndY = -5;
        timer.Add(a);
        timer.Add(b);
        ASSERT_TRUE(timer.Save());
    }
    EXPECT_NE(testenv::ReadFile(CActionDocument::DataFilePath("Timer")).find("notify=\"0\""), std::string::npos);
    CActionTimer timer;
    ASSERT_TRUE(timer.Load());
    auto all = Walk(timer);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].id, 1);
    EXPECT_EQ(all[0].Comment(), "likes jazz");
    EXPECT_EQ(all[0].Name(), "Anna");
    EXPECT_EQ(all[0].DateText(), "03/15/1980");
    EXPECT_EQ(all[0].notify, 0);
    EXPECT_EQ(all[0].yearC, 2006);
    // kind is set by the helpers only; a loaded entry keeps its default of 0.
    EXPECT_EQ(all[0].kind, 0);  // a read leaves kind and store alone
    EXPECT_EQ(all[1].id, 2);
    EXPECT_EQ(all[1].wndX, 300);
    EXPECT_EQ(all[1].wndY, -5);
    EXPECT_EQ(all[1].notify, 20160);
    EXPECT_EQ(all[1].date.GetHour(), 0);

    ASSERT_TRUE(timer.HasEntries());
    std::string comment, date = "unchanged", name;
    // NextForList splits the text into comment and name and formats the date as day.month.year; it
    // returns null at the end.
    ASSERT_NE(timer.NextForList(comment, date, name), nullptr);
    EXPECT_EQ(comment, "likes jazz");
    EXPECT_EQ(name, "Anna");
    EXPECT_EQ(date, "15.03.1980");
    ASSERT_NE(timer.NextForList(comment, date, name), nullptr);
    EXPECT_EQ(comment, "");
    EXPECT_EQ(name, "Bert");
    EXPECT_EQ(timer.NextForList(comment, date, name), nullptr);
}

TEST_F(StoreTest, NotesHaveNoNotifyAndKeepOptionalValuesWhenMissing) {
    CActionNotes notes;
    CActionEntry n = Note("hello");
    notes.Add(n);
    // Serializing an in-memory root shows which attributes a note writes without touching the
    // file.
    std::string written = CActionDocument::Serialize(*notes.Root());
    EXPECT_EQ(written.find("notify"), std::string::npos);

    testenv::WriteFile(notes.Path(), kDecl + "<DATABASE><ENTRY _id_=\"4\" date=\"1/2/2003\" text=\"t\" wndX=\" 7\" "
                                             "wndY=\"x\"/></DATABASE>");
    ASSERT_TRUE(notes.Load());
    CActionEntry e;
    // Preset values reveal whether a missing attribute overwrites the field: they must survive the
    // load.
    e.notify = 33;
    e.yearC = 1999;
    ASSERT_TRUE(notes.FindById(4, e));
    EXPECT_EQ(e.notify, 33);
    EXPECT_EQ(e.yearC, 1999);
    // A leading blank is skipped when reading a number; "x" reads as 0.
    EXPECT_EQ(e.wndX, 7);
    EXPECT_EQ(e.wndY, 0);  // text without numerals reads as 0
    // Single-digit month and day come back zero-padded.
    EXPECT_EQ(e.DateText(), "01/02/2003");
}

TEST_F(StoreTest, IdsAreReusedAfterTheLargestIsDeleted) {
    CActionNotes notes;
    for (int id : {1, 2, 5}) {
        CActionEntry e = Note("n" + std::to_string(id));
        e.id = id;
        ASSERT_TRUE(notes.Add(e));
        // An explicit id is kept as given when it is free.
        EXPECT_EQ(e.id, id);
    }
    CActionEntry added = Note("new");
    notes.Add(added);
    // An automatic id is the largest present plus one: 5 + 1 = 6, not the first gap at 3.
    EXPECT_EQ(added.id, 6);
    EXPECT_TRUE(notes.DeleteById(6));
    EXPECT_FALSE(notes.DeleteById(6));
    CActionEntry again = Note("again");
    notes.Add(again);
    // Once 6 is gone, the largest is 5 again, so the next automatic id is 6 once more.
    EXPECT_EQ(again.id, 6);

    CActionEntry found;
    // Id 0 is never found; it stands for "no id yet" when adding.
    EXPECT_FALSE(notes.FindById(0, found));
    EXPECT_FALSE(notes.FindById(3, found));
    ASSERT_TRUE(notes.FindById(2, found));
    EXPECT_EQ(found.DisplayText(), "n2");
    // Four entries: 1, 2, 5 and the re-added 6.
    EXPECT_EQ(notes.EntryCount(), 4);
}

TEST_F(StoreTest, ChangedEntryMovesToTheEnd) {
    CActionNotes notes;
    CActionEntry a = Note("a"), b = Note("b");
    notes.Add(a);
    notes.Add(b);
    a.wndX = 50;
    // An update is a delete plus an add with the same id, which appends the entry.
    ASSERT_TRUE(notes.DeleteById(a.id));
    ASSERT_TRUE(notes.Add(a));
    auto all = Walk(notes);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].DisplayText(), "b");
    EXPECT_EQ(all[1].DisplayText(), "a");
    // The id set before the delete survives the re-add.
    EXPECT_EQ(all[1].id, 1);
    EXPECT_EQ(all[1].wndX, 50);
}

TEST_F(StoreTest, TextEscaping) {
    struct Case {
        const char* display;
        const char* stored;
    } cases[] = {
        {"Tom & Jerry\r\n<3", "Tom *amp; Jerry_BR_*lt;3"},
        {"a 'b' \"c\" >", "a *apos;b*apos; *quot;c*quot; *gt;"},
        {"one\ntwo", "one\ntwo"},  // a bare line feed is not a line break pair
        {"&lt;", "*amp;lt;"},
        {"", ""},
    };
    for (const auto& c : cases) {
        CActionEntry e;
        e.SetText(c.display);
        EXPECT_EQ(e.text, c.stored) << c.display;
        EXPECT_EQ(e.DisplayText(), c.display) << c.display;
    }
    // Texts that already hold the private forms are shown decoded.
    CActionEntry e;
    e.text = "x *lt; y_BR_z";
    EXPECT_EQ(e.DisplayText(), "x < y\r\nz");
    // Each character is checked on its own, with no line break involved.
    EXPECT_EQ(EscapeText("&'<>\""), "*amp;*apos;*lt;*gt;*quot;");
    EXPECT_EQ(UnescapeText("*amp;*apos;*lt;*gt;*quot;"), "&'<>\"");
}

TEST(EntryText, FilterAndExtract) {
    // Letters of any language stay; control characters other than line breaks go.
    const std::string letters = "caf\xC3\xA9 Gr\xC3\xBC\xC3\x9F"
                                "e \xC3\xA7 \xE2\x82\xAC \xC2\x85 \xE2\x80\xA8 \xF0\x9F\x98\x80";
    // Multi-byte UTF-8 sequences are all kept, even the two-byte form of a C1 control and the line
    // separator.
    EXPECT_EQ(FilterText(letters, '\0'), letters);
    // Tab, other ASCII controls and DEL each become the given replacement character.
    EXPECT_EQ(FilterText("a\tb\x01"
                         "c\x7F"
                         "d\x1B",
                         '?'),
              "a?b?c?d?");
    // With '\0' as the replacement, control bytes are dropped; CR and LF stay.
    EXPECT_EQ(FilterText("plain\r\n\x01\x1F", '\0'), "plain\r\n");
    // FilterText does not expand the stored line-break marker.
    EXPECT_EQ(FilterText("one_BR_two", '\0'), "one_BR_two");
    struct Case {
        const char* text;
        int n;
        const char* part;
    } cases[] = {
        {"likes jazz_name_Anna", 0, "likes jazz"},
        {"likes jazz_name_Anna", 1, "Anna"},
        {"no separator", 0, "no separator"},
        {"no separator", 1, ""},
        {"a_name_b_name_c", 2, "c"},
        {"a_name_b_name_c", 3, ""},
        {"_name_", 0, ""},
        {"_name_", 1, ""},
    };
    // Parts count from 0; asking past the last part gives an empty string, as does an empty part.
    for (const auto& c : cases) EXPECT_EQ(ExtractPart(c.text, "_name_", c.n), c.part) << c.text << " " << c.n;
    CActionEntry e;
    e.SetText("only a comment");
    EXPECT_EQ(e.Comment(), "only a comment");
    // Text without the separator is all comment, and the name is empty.
    EXPECT_EQ(e.Name(), "");
}

// What the user typed comes back from the file as the same characters, whatever the language.
TEST_F(StoreTest, TypedLettersOfEveryLanguageSurviveStoreAndLoad) {
    const char* words[] = {"\xC4\x8D"
                           "esky",
                           "za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87", "\xE4\xB8\xAD\xE6\x96\x87", "Fran\xC3\xA7oise",
                           "Gr\xC3\xBC\xC3\x9F"
                           "e \xE2\x82\xAC 5\r\nline two"};
    std::vector<std::int32_t> ids;
    {
        CActionNotes notes;
        for (const char* word : words) {
            // As a note window hands it over: the widget's text as bytes, then filtered.
            CActionEntry e = Note(FilterText(platform::FromQString(QString::fromUtf8(word)), '\0'));
            ASSERT_TRUE(notes.Add(e));
            ids.push_back(e.id);
        }
        ASSERT_TRUE(notes.Save());
    }
    CActionNotes reloaded;
    ASSERT_TRUE(reloaded.Load());
    for (std::size_t i = 0; i < ids.size(); ++i) {
        CActionEntry e;
        ASSERT_TRUE(reloaded.FindById(ids[i], e));
        // The comparison is made as QString, so byte-level changes that decode to the same
        // characters would still pass.
        EXPECT_EQ(platform::ToQString(e.DisplayText()), QString::fromUtf8(words[i])) << words[i];
    }
}

TEST(EntryText, DateTextOfInvalidAndNullDates) {
    CActionEntry e;
    // A default entry's date is the current time of the fixed clock.
    EXPECT_EQ(e.DateText(), COleDateTime::GetCurrentTime().Format("%m/%d/%Y"));
    e.date.SetStatus(COleDateTime::invalid);
    EXPECT_EQ(e.DateText(), "Invalid DateTime");
    e.date.SetStatus(COleDateTime::null);
    // A null date formats as an empty string, unlike the marker text for an invalid one.
    EXPECT_EQ(e.DateText(), "");
}

TEST_F(StoreTest, UnreadableEntryEndsTheWalk) {
    struct Case {
        const char* bad;
        const char* message;  // empty: no box
    } cases[] = {
        {"<ENTRY _id_=\"2\" date=\"1/1/2000\" text=\"b\" wndY=\"0\"/>", "Attribute not found: [wndX] in element: "},
        {"<ENTRY _id_=\"2\" date=\"1/1/2000\" wndX=\"0\" wndY=\"0\"/>", "Attribute not found: [text] in element: "},
        {"<ENTRY _id_=\"2\" date=\"Invalid DateTime\" text=\"b\" wndX=\"0\" wndY=\"0\"/>", ""},
        {"<ENTRY _id_=\"2\" date=\"\" text=\"b\" wndX=\"0\" wndY=\"0\"/>", ""},
        {"<ENTRY/>", ""},
        {"<OTHER _id_=\"2\" date=\"1/1/2000\" text=\"b\" wndX=\"0\" wndY=\"0\"/>", ""},
    };
    // Each case is the same three-entry file with a bad middle entry; the walk must stop at it.
    for (const auto& c : cases) {
        CActionNotes notes;
        testenv::WriteFile(notes.Path(),
                           kDecl + "<DATABASE><ENTRY _id_=\"1\" date=\"1/1/2000\" text=\"a\" wndX=\"0\" wndY=\"0\"/>" +
                               c.bad +
                               "<ENTRY _id_=\"3\" date=\"1/1/2000\" text=\"c\" wndX=\"0\" wndY=\"0\"/></DATABASE>");
        ASSERT_TRUE(notes.Load());
        MessageBoxRecorder boxes;
        auto all = Walk(notes);
        // Only the first entry is walked: the bad one ends the walk rather than being skipped.
        ASSERT_EQ(all.size(), 1u) << c.bad;
        EXPECT_EQ(all[0].DisplayText(), "a");
        // An empty message in the case means no box is expected.
        if (*c.message) {
            ASSERT_EQ(boxes.Boxes().size(), 1u) << c.bad;
            EXPECT_EQ(boxes.Boxes()[0].text, c.message);
            EXPECT_EQ(boxes.Boxes()[0].caption, "Exception");
        } else {
            EXPECT_TRUE(boxes.Boxes().empty()) << c.bad;
        }
        CActionEntry e;
        // FindById still reaches entries after the bad one; only the walk stops.
        EXPECT_TRUE(notes.FindById(3, e));  // the entries behind it are still there
    }
}

// The stores' files parsed early, while the program starts: the load takes the tree once,
// and reads the file itself whenever it is no longer the one parsed.
TEST_F(StoreTest, AnEarlyParseIsTakenOnceAndOnlyWhileItsFileIsUnchanged) {
    CActionNotes notes;
    const std::string first =
        kDecl + "<DATABASE><ENTRY _id_=\"1\" date=\"08/04/2006\" text=\"early\" wndX=\"1\" wndY=\"2\"/></DATABASE>";
    const std::string second =
        kDecl + "<DATABASE><ENTRY _id_=\"7\" date=\"08/04/2006\" text=\"later\" wndX=\"3\" wndY=\"4\"/></DATABASE>";
    struct Case {
        const char* what;
        std::function<void()> afterTheParse;
        const char* loaded;
    } cases[] = {
        {"unchanged", [] {}, "early"},
        {"replaced by a save", [&] { ASSERT_TRUE(platform::WriteFileAtomically(notes.Path(), second)); }, "later"},
        {"written over in place",
         [&] {
             // The in-place overwrite must not share the parse's modification time, or the change
             // could go unseen.
             std::this_thread::sleep_for(std::chrono::milliseconds(20));  // a time of its own
             testenv::WriteFile(notes.Path(), second);
         },
         "later"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testenv::WriteFile(notes.Path(), first);
        StartEarlyParse({notes.Path()});
        // Waits for the parse to end, so afterTheParse changes the file only afterwards.
        FinishEarlyParse();  // the file changes only after it was parsed
        std::unique_ptr<XML2_Element> root;
        if (std::string(c.loaded) == "early") {
            // Taken once: a second load reads the file.
            ASSERT_TRUE(TakeEarlyParse(notes.Path(), root));
            ASSERT_NE(root, nullptr);
            // A second take of the same path fails: the tree is handed out once.
            EXPECT_FALSE(TakeEarlyParse(notes.Path(), root));
            // Restarted because the take above used up the tree the load is meant to get.
            StartEarlyParse({notes.Path()});
        }
        c.afterTheParse();
        // The load uses the early tree only if the file is the one that was parsed; otherwise it
        // reads the file.
        ASSERT_TRUE(notes.LoadOrStartEmpty());
        const std::vector<CActionEntry> entries = Walk(notes);
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].text, c.loaded);
    }

    // No file when the parse started, one by the load: the load reads it.
    std::filesystem::remove(notes.Path());
    StartEarlyParse({notes.Path()});
    std::unique_ptr<XML2_Element> none;
    // No file at parse time means no tree to take.
    EXPECT_FALSE(TakeEarlyParse(notes.Path(), none));
    testenv::WriteFile(notes.Path(), second);
    StartEarlyParse({notes.Path()});
    // The file written after the parse started is read by the load.
    ASSERT_TRUE(notes.LoadOrStartEmpty());
    EXPECT_EQ(Walk(notes).size(), 1u);
}

TEST_F(StoreTest, ADamagedFileParsedEarlyIsKeptAsideAndToldAsOnAnyLoad) {
    CActionTimer birthdays;
    const std::string damaged = kDecl + "<DATABASE><ENTRY _id_=\"1\" text=\"precious\"";
    testenv::WriteFile(birthdays.Path(), damaged);
    StartEarlyParse({birthdays.Path()});
    MessageBoxRecorder boxes;
    // The early parse path handles damage as a normal load does: the file is moved aside, the
    // store starts empty and one box is shown.
    EXPECT_FALSE(birthdays.LoadOrStartEmpty());
    EXPECT_FALSE(birthdays.HasEntries());
    EXPECT_FALSE(platform::FileExists(birthdays.Path()));
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    // The copy is named after the path plus ".damaged-" and the clock formatted as year, month,
    // day, then hour, minute, second.
    const std::string aside = birthdays.Path() + ".damaged-" + COleDateTime::GetCurrentTime().Format("%Y%m%d-%H%M%S");
    EXPECT_EQ(testenv::ReadFile(aside), damaged);
}

TEST_F(StoreTest, DamagedFileIsKeptAsideAndTheStoreStartsEmpty) {
    CActionNotes notes;
    const std::string damaged = kDecl + "<DATABASE><ENTRY _id_=\"1\" text=\"precious\"";
    testenv::WriteFile(notes.Path(), damaged);
    MessageBoxRecorder boxes;
    // LoadOrStartEmpty returns false on damage but leaves an empty DATABASE root, so the store is
    // usable at once.
    EXPECT_FALSE(notes.LoadOrStartEmpty());
    ASSERT_NE(notes.Root(), nullptr);
    EXPECT_EQ(notes.Root()->Name(), "DATABASE");
    EXPECT_FALSE(notes.HasEntries());
    EXPECT_FALSE(platform::FileExists(notes.Path()));

    const std::string aside = notes.Path() + ".damaged-" + COleDateTime::GetCurrentTime().Format("%Y%m%d-%H%M%S");
    EXPECT_EQ(testenv::ReadFile(aside), damaged);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    // The box names both the copy and the original path.
    EXPECT_NE(boxes.Boxes()[0].text.find(aside), std::string::npos);
    EXPECT_NE(boxes.Boxes()[0].text.find(notes.Path()), std::string::npos);

    // A second damaged file in the same second never replaces the first copy.
    testenv::WriteFile(notes.Path(), "garbage");
    // Plain Load, unlike LoadOrStartEmpty, leaves no root after damage.
    EXPECT_FALSE(notes.Load());
    EXPECT_EQ(notes.Root(), nullptr);
    EXPECT_EQ(testenv::ReadFile(aside), damaged);
    // The same second would give the same name, so "-2" is appended and the first copy stays.
    EXPECT_EQ(testenv::ReadFile(aside + "-2"), "garbage");
    EXPECT_EQ(boxes.Boxes().size(), 2u);

    // New entries go into a new file.
    notes.StartEmpty();
    CActionEntry e = Note("fresh");
    notes.Add(e);
    ASSERT_TRUE(notes.Save());
    EXPECT_TRUE(notes.Load());
    EXPECT_EQ(Walk(notes).size(), 1u);
}

// The damage box runs an event loop: whatever reads the store meanwhile sees the entries it
// held, whole, and the store is emptied only after the box. Also when the damaged file gave
// entries before its damage: they are gone with the failed read, and nothing points to them.
TEST_F(StoreTest, WhileTheDamageBoxIsOpenTheStoreStillHoldsItsEntriesWhole) {
    const std::string damaged[] = {
        "garbage",
        kDecl + "<DATABASE><ENTRY _id_=\"1\" date=\"1/1/2000\" text=\"read\" wndX=\"0\" wndY=\"0\"/>"
                "<ENTRY _id_=\"9\" date=\"1/1/2000\" text=\"read too\" wndX=\"0\" wndY=\"0\"/><ENTRY _id_=\"",
    };
    for (const std::string& content : damaged) {
        CActionNotes notes;
        notes.StartEmpty();
        CActionEntry kept = Note("kept");
        CActionEntry other = Note("other");
        notes.Add(kept);
        notes.Add(other);
        ASSERT_TRUE(notes.Save());
        ASSERT_TRUE(notes.Load());
        testenv::WriteFile(notes.Path(), content);
        int boxes = 0;
        // The handler runs while the box is open; what it sees is the state other readers would
        // meet during the box's event loop.
        auto previous = platform::SetMessageBoxHandler([&](const platform::MessageBoxRequest&) {
            ++boxes;
            // The walk and the count must agree, so the store is not half-replaced at this point.
            EXPECT_EQ(static_cast<int>(Walk(notes).size()), notes.EntryCount());
            EXPECT_EQ(notes.EntryCount(), 2);
            CActionEntry found;
            EXPECT_TRUE(notes.FindById(kept.id, found));
            EXPECT_EQ(found.DisplayText(), "kept");
            // Id 9 was read from the damaged file before its damage, yet it must not show up.
            EXPECT_FALSE(notes.FindById(9, found));
            return platform::IDOK;
        });
        EXPECT_FALSE(notes.Load());
        platform::SetMessageBoxHandler(previous);
        EXPECT_EQ(boxes, 1);
        // Only after the box does the store drop to no root and zero entries.
        EXPECT_EQ(notes.Root(), nullptr);
        EXPECT_EQ(notes.EntryCount(), 0);
        CActionEntry found;
        EXPECT_FALSE(notes.FindById(kept.id, found));
        EXPECT_FALSE(notes.FindById(9, found));
    }
}

TEST_F(StoreTest, DamagedFileMessageSpeaksGermanAndTheHoroscopeIsKeptAsideSilently) {
    {
        // The guard scope limits the German setting to this block.
        testenv::GermanUser german;
        CActionNotes notes;
        testenv::WriteFile(notes.Path(), "garbage");
        MessageBoxRecorder boxes;
        EXPECT_FALSE(notes.LoadOrStartEmpty());
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        // rfind at 0 checks that the text starts with the German message and the path.
        EXPECT_EQ(boxes.Boxes()[0].text.rfind("Die Datei\n\t" + notes.Path() + "\n\nkonnte nicht gelesen werden.", 0),
                  0u)
            << boxes.Boxes()[0].text;
    }
    // Silent damage notice: the file is still moved aside, but no box is shown.
    CActionDocument weather("Weather", CActionDocument::DamageNotice::Silent);
    testenv::WriteFile(weather.Path(), "garbage");
    MessageBoxRecorder boxes;
    EXPECT_FALSE(weather.LoadOrStartEmpty());
    EXPECT_TRUE(boxes.Boxes().empty());
    EXPECT_FALSE(platform::FileExists(weather.Path()));
    bool keptAside = false;
    // The copy's name carries a time suffix, so only its prefix is matched.
    for (const std::string& name : FilesBeside()) keptAside |= name.rfind("LumoDeskly_Weather.damaged-", 0) == 0;
    EXPECT_TRUE(keptAside);
}

TEST_F(StoreTest, LoadRemovesTemporaryFilesOfInterruptedSaves) {
    CActionNotes notes;
    CActionEntry e = Note("kept");
    notes.Add(e);
    ASSERT_TRUE(notes.Save());
    // What a save killed before its rename leaves behind.
    for (const char* suffix : {".tmp-Ab3dE9", ".tmp-zzzzzz"})
        testenv::WriteFile(notes.Path() + suffix, kDecl + "<DATA");
    // A temporary file of another name stays.
    testenv::WriteFile(testenv::ProgramFolder() + "unrelated.tmp-Ab3dE9", "x");
    CActionNotes reloaded;
    ASSERT_TRUE(reloaded.Load());
    EXPECT_EQ(FilesBeside(), (std::vector<std::string>{"LumoDeskly_Notes", "unrelated.tmp-Ab3dE9"}));
    EXPECT_EQ(Walk(reloaded).size(), 1u);
}

TEST_F(StoreTest, OversizedDataFileIsKeptAsideUnread) {
    CActionNotes notes;
    // kMaxFileSize spaces alone reach the bound, and the markup pushes the file past it.
    std::string huge = kDecl + "<DATABASE>" + std::string(XML2_Reader::kMaxFileSize, ' ') + "</DATABASE>";
    testenv::WriteFile(notes.Path(), huge);
    MessageBoxRecorder boxes;
    EXPECT_FALSE(notes.LoadOrStartEmpty());
    EXPECT_EQ(notes.EntryCount(), 0);
    // Two boxes: the size error, then the notice that the file was kept aside.
    ASSERT_EQ(boxes.Boxes().size(), 2u);
    EXPECT_NE(boxes.Boxes()[0].text.find("File too large"), std::string::npos);
    auto files = FilesBeside();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].rfind("LumoDeskly_Notes.damaged-", 0), 0u);
}

TEST_F(StoreTest, FileThatCannotBeReadIsReportedThenKeptAside) {
    if (int rerun = testenv::RerunCurrentTestUnprivileged(); rerun >= 0) {
        EXPECT_EQ(rerun, 0);
        return;
    }
    struct Case {
        const char* name;
        bool folder;  // a folder opens but cannot be read; otherwise a file without permissions
        const char* message;
    } cases[] = {
        {"Timer", true, "util.io.IOException: Could not read from file "},
        {"Notes", false, "uil.io.FileNotFoundException: "},
    };
    for (const auto& c : cases) {
        // SetUp runs again so each case starts from an emptied folder.
        SetUp();
        CActionDocument document(c.name);
        if (c.folder) {
            // A directory at the data path opens but cannot be read as a file.
            std::filesystem::create_directory(document.Path());
        } else {
            testenv::WriteFile(document.Path(), kDecl + "<DATABASE/>");
            ::chmod(document.Path().c_str(), 0);
        }
        MessageBoxRecorder boxes;
        EXPECT_FALSE(document.LoadOrStartEmpty());
        ASSERT_EQ(boxes.Boxes().size(), 2u) << c.name;
        // The first box is the read error with the path, captioned "Exception".
        EXPECT_EQ(boxes.Boxes()[0].text, c.message + document.Path());
        EXPECT_EQ(boxes.Boxes()[0].caption, "Exception");
        EXPECT_FALSE(platform::FileExists(document.Path()));
        auto files = FilesBeside();
        ASSERT_EQ(files.size(), 1u);
        EXPECT_EQ(files[0].rfind("LumoDeskly_" + std::string(c.name) + ".damaged-", 0), 0u);
        // The second box names the file the unreadable path was moved to.
        EXPECT_NE(boxes.Boxes()[1].text.find(files[0]), std::string::npos);
        ASSERT_NE(document.Root(), nullptr);
        // The store is left with an empty root, ready for new entries.
        EXPECT_EQ(document.Root()->childCount(), 0);
    }
}

TEST_F(StoreTest, InterruptedOrFailedSaveKeepsTheOldFile) {
    CActionNotes notes;
    CActionEntry a = Note("first");
    notes.Add(a);
    ASSERT_TRUE(notes.Save());
    const std::string before = testenv::ReadFile(notes.Path());

    CActionEntry b = Note("second");
    notes.Add(b);
    // Every atomic write now fails, as a save killed before its rename would.
    platform::SetAtomicWriteHookForTesting([](const std::string&) { return false; });
    MessageBoxRecorder boxes;
    EXPECT_FALSE(notes.Save());
    platform::SetAtomicWriteHookForTesting(nullptr);
    EXPECT_EQ(testenv::ReadFile(notes.Path()), before);
    // The failed save leaves no temporary file beside the store.
    EXPECT_EQ(FilesBeside(), std::vector<std::string>{"LumoDeskly_Notes"});  // no temporary file left
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    std::string text;
    app::LoadStringText(app::IDS_WRITE_ERROR, text);
    EXPECT_EQ(boxes.Boxes()[0].text, text);
    // The write error is shown with the information icon.
    EXPECT_EQ(boxes.Boxes()[0].style & platform::MB_ICONMASK, platform::MB_ICONINFORMATION);
    // The entries stay in memory and reach the file at the next save.
    EXPECT_EQ(notes.EntryCount(), 2);
    ASSERT_TRUE(notes.Save());
    CActionNotes reloaded;
    ASSERT_TRUE(reloaded.Load());
    EXPECT_EQ(Walk(reloaded).size(), 2u);
}

TEST_F(StoreTest, IndexFollowsManyChangesAndLoads) {
    CActionNotes notes;
    std::map<int, std::string> model;
    std::mt19937 rng(7);
    for (int step = 0; step < 3000; ++step) {
        // Two of three operations add and one deletes; an empty model always adds.
        int op = static_cast<int>(rng() % 3);
        if (op < 2 || model.empty()) {
            CActionEntry e = Note("t" + std::to_string(step));
            // About one add in four asks for its own id in 1..5000; a taken id skips the step.
            if (rng() % 4 == 0) e.id = static_cast<int>(rng() % 5000) + 1;
            if (model.count(e.id)) continue;
            notes.Add(e);
            ASSERT_EQ(model.count(e.id), 0u);
            model[e.id] = e.text;
        } else {
            auto it = model.begin();
            std::advance(it, static_cast<long>(rng() % model.size()));
            ASSERT_TRUE(notes.DeleteById(it->first));
            model.erase(it);
        }
    }
    ASSERT_EQ(notes.EntryCount(), static_cast<int>(model.size()));
    for (const auto& [id, text] : model) {
        CActionEntry e;
        ASSERT_TRUE(notes.FindById(id, e)) << id;
        EXPECT_EQ(e.text, text);
    }
    // Only the store changes its tree, so its index cannot fall behind.
    static_assert(std::is_same_v<decltype(notes.Root()), const XML2_Element*>);
    CActionEntry e;
    // A load replaces what the index knew.
    int someId = model.begin()->first;
    ASSERT_TRUE(notes.Save());
    testenv::WriteFile(
        notes.Path(),
        kDecl + "<DATABASE><ENTRY _id_=\"424242\" date=\"1/1/2000\" text=\"x\" wndX=\"0\" wndY=\"0\"/></DATABASE>");
    // A load rebuilds the index from the new file, dropping every id the old one held.
    ASSERT_TRUE(notes.Load());
    EXPECT_FALSE(notes.FindById(someId, e));
    EXPECT_TRUE(notes.FindById(424242, e));
    EXPECT_EQ(notes.EntryCount(), 1);
    CActionEntry next = Note("next");
    notes.Add(next);
    // Automatic ids continue from the largest loaded id: 424242 + 1.
    EXPECT_EQ(next.id, 424243);

    // Duplicate ids in a file: the first wins, and after deleting it the next one is found.
    testenv::WriteFile(notes.Path(),
                       kDecl + "<DATABASE><ENTRY _id_=\"1\" date=\"1/1/2000\" text=\"a\" wndX=\"0\" wndY=\"0\"/>"
                               "<ENTRY _id_=\"1\" date=\"1/1/2000\" text=\"b\" wndX=\"0\" wndY=\"0\"/></DATABASE>");
    ASSERT_TRUE(notes.Load());
    ASSERT_TRUE(notes.FindById(1, e));
    EXPECT_EQ(e.text, "a");
    ASSERT_TRUE(notes.DeleteById(1));
    // Deleting id 1 removes only the first match, so lookup then finds the second.
    ASSERT_TRUE(notes.FindById(1, e));
    EXPECT_EQ(e.text, "b");
}

// The store against the plainest model of it: a list in file order where a deletion takes
// out the first entry with the id and an addition appends. Checked at random moments, so
// that several deletions pile up between two looks at the tree.
TEST_F(StoreTest, DeletesAndAddsKeepFileOrderAndIdsAsAListWould) {
    struct Item {
        int id;
        std::string text;
    };
    std::vector<Item> model;
    // Automatic ids follow the largest id present plus one, and 1 when the model is empty.
    auto largestPlusOne = [&] {
        std::uint32_t largest = 0;
        for (const Item& i : model) largest = std::max(largest, static_cast<std::uint32_t>(i.id));
        return static_cast<int>(largest + 1u);
    };
    auto expectSame = [&](CAction& store, const std::string& where) {
        auto all = Walk(store);
        ASSERT_EQ(all.size(), model.size()) << where;
        for (std::size_t i = 0; i < all.size(); ++i) {
            EXPECT_EQ(all[i].id, model[i].id) << where << " at " << i;
            EXPECT_EQ(all[i].text, model[i].text) << where << " at " << i;
        }
        EXPECT_EQ(store.EntryCount(), static_cast<int>(model.size())) << where;
    };

    CActionNotes notes;
    std::mt19937 rng(11);
    for (int step = 0; step < 4000; ++step) {
        // Four in ten add, four in ten look up and delete with half of those re-adding, and two in
        // ten delete an id that cannot exist.
        const unsigned op = rng() % 10;
        if (op < 4 || model.empty()) {
            CActionEntry e = Note("a" + std::to_string(step));
            // Now and then an id of its own, which may repeat one that is there (odd files).
            if (rng() % 5 == 0) e.id = static_cast<int>(rng() % 300) + 1;
            // An explicit id is kept even when it repeats one present; otherwise the largest plus
            // one is expected.
            const int expected = e.id != 0 ? e.id : largestPlusOne();
            ASSERT_TRUE(notes.Add(e));
            ASSERT_EQ(e.id, expected) << step;
            model.push_back({e.id, e.text});
        } else if (op < 8) {
            // What a window does when its note changed: delete, then add with the same id.
            const Item picked = model[rng() % model.size()];
            CActionEntry e;
            ASSERT_TRUE(notes.FindById(picked.id, e)) << step;
            ASSERT_EQ(e.text,
                      std::find_if(model.begin(), model.end(), [&](const Item& i) { return i.id == picked.id; })->text);
            ASSERT_TRUE(notes.DeleteById(picked.id));
            model.erase(std::find_if(model.begin(), model.end(), [&](const Item& i) { return i.id == picked.id; }));
            // Op 4 or 5 re-adds the entry, which moves it to the end like a changed note.
            if (op < 6) {
                e.SetText("moved" + std::to_string(step));
                ASSERT_TRUE(notes.Add(e));
                ASSERT_EQ(e.id, picked.id);
                model.push_back({e.id, e.text});
            }
        } else {
            // Ids at or above the largest plus one are never present, so the delete must fail.
            const int missing = largestPlusOne() + static_cast<int>(rng() % 5);
            EXPECT_FALSE(notes.DeleteById(missing));
        }
        // Checked at about one step in forty, so several deletions can build up between two walks.
        if (rng() % 40 == 0) expectSame(notes, "step " + std::to_string(step));
        // A failed ASSERT inside expectSame returns only from the lambda, so the loop stops here.
        if (HasFatalFailure()) return;
    }
    expectSame(notes, "end");

    // A shutdown where every note moved: each is deleted and added back in table order.
    std::vector<Item> before = model;
    for (const Item& item : before) {
        CActionEntry e;
        ASSERT_TRUE(notes.FindById(item.id, e));
        e.wndX += 1;
        ASSERT_TRUE(notes.DeleteById(item.id));
        ASSERT_TRUE(notes.Add(e));
        ASSERT_EQ(e.id, item.id);
        model.erase(std::find_if(model.begin(), model.end(), [&](const Item& i) { return i.id == item.id; }));
        model.push_back({e.id, e.text});
    }
    ASSERT_TRUE(notes.Save());
    CActionNotes reread;
    ASSERT_TRUE(reread.Load());
    expectSame(reread, "after the shutdown save");
    expectSame(notes, "in memory after the save");
    // The file holds exactly what the tree renders: no deleted entry slipped through.
    EXPECT_EQ(testenv::ReadFile(notes.Path()), CActionDocument::Serialize(*notes.Root()));
}

// Deleting the entry with the largest id makes its id free again, also when other
// deletions are still waiting to leave the tree.
TEST_F(StoreTest, LargestIdIsFreedByItsDeletionAmongPendingOnes) {
    CActionNotes notes;
    for (int i = 0; i < 6; ++i) {
        CActionEntry e = Note("n" + std::to_string(i));
        notes.Add(e);
    }
    // Ids 1 to 6 exist; deleting 2, 6 and 5 leaves 4 as the largest, so the next automatic id is
    // 5.
    for (int id : {2, 6, 5}) ASSERT_TRUE(notes.DeleteById(id));
    CActionEntry a = Note("a");
    notes.Add(a);
    EXPECT_EQ(a.id, 5);
    ASSERT_TRUE(notes.DeleteById(5));
    ASSERT_TRUE(notes.DeleteById(4));
    CActionEntry b = Note("b");
    notes.Add(b);
    // After deleting 5 and 4 the largest is 3, so the next id is 4.
    EXPECT_EQ(b.id, 4);
    std::vector<int> ids;
    for (const CActionEntry& e : Walk(notes)) ids.push_back(e.id);
    EXPECT_EQ(ids, (std::vector<int>{1, 3, 4}));
}

// A save handed to the store's worker lands before anything the store does with its file
// afterwards: a later save, a deletion.
TEST_F(StoreTest, BackgroundSavesLandBeforeLaterSavesAndDeletions) {
    CActionNotes notes;
    CActionEntry a = Note("first");
    notes.Add(a);
    ASSERT_TRUE(notes.Save());
    struct Case {
        const char* name;
        std::function<void()> then;
        bool fileAfter;
        const char* textAfter;
    } cases[] = {
        {"save", [&] { ASSERT_TRUE(notes.Save()); }, true, "third"},
        {"delete", [&] { EXPECT_TRUE(notes.DeleteFile()); }, false, ""},
    };
    for (const Case& c : cases) {
        // The gate holds each atomic write until it is opened.
        testenv::WriteGate gate;
        CActionEntry e;
        ASSERT_TRUE(notes.FindById(a.id, e));
        e.SetText("second");
        ASSERT_TRUE(notes.DeleteById(a.id));
        notes.Add(e);
        notes.SaveInBackground();
        // Waits until the background save of "second" is held at the gate.
        ASSERT_TRUE(gate.WaitHolding(1)) << c.name;
        e.SetText("third");
        ASSERT_TRUE(notes.DeleteById(a.id));
        notes.Add(e);
        std::atomic<bool> going{false};
        // The gate opens only once the main thread has started then(), so then() runs while the
        // earlier save is still held and must wait behind it.
        std::thread opener([&] {
            testenv::WaitUntil([&] { return going.load(); });
            gate.Open();
        });
        going = true;
        c.then();
        opener.join();
        // Waits for the worker before looking at the file.
        notes.FinishBackgroundSaves();
        EXPECT_EQ(platform::FileExists(notes.Path()), c.fileAfter) << c.name;
        if (c.fileAfter) {
            // The last write holds "third", so the held save of "second" did not land after it.
            EXPECT_NE(testenv::ReadFile(notes.Path()).find(std::string("text=\"") + c.textAfter + "\""),
                      std::string::npos)
                << c.name;
        }
    }
}

TEST_F(StoreTest, BirthdayNamesOutsideLatin1SurviveRepeatedSaves) {
    // Names are stored unfiltered: a Latin-1 letter, one beyond it and the euro sign.
    const std::string name = "Fran\xC3\xA7oise \xC5\x81ucja \xE2\x82\xAC";
    const std::string afterLoad = name;
    {
        CActionTimer timer;
        CActionEntry e = Birthday("", name, 1990, 6, 1, 0, 0);
        timer.Add(e);
        ASSERT_TRUE(timer.Save());
    }
    // Three load-and-save rounds: a name that changed on any pass would differ by the end.
    for (int round = 0; round < 3; ++round) {
        CActionTimer timer;
        ASSERT_TRUE(timer.Load());
        auto all = Walk(timer);
        ASSERT_EQ(all.size(), 1u);
        EXPECT_EQ(all[0].Name(), afterLoad) << round;
        ASSERT_TRUE(timer.Save());
    }
}
