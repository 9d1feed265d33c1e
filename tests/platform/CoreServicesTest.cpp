/*
 * Checks the platform layer's small services one at a time: a seeded random generator with fixed
 * output, locale-to-language-id mapping read from the environment, UTF-8, UTF-16 and Windows-1252
 * conversion, a key-value profile store, the program's data and temp folders, atomic file
 * replacement and bounded reads, a settable clock and the message box fallback. Expected paths are
 * built from testenv::Root() and testenv::ProgramFolder(), the isolated folders the test
 * environment provides. Tests that install a hook, override the module folder, swap the message
 * box handler or freeze the clock put the default back before they end, because later tests share
 * that process-wide state.
 */
#include "platform/AtomicFile.h"
#include "platform/Clock.h"
#include "platform/CrtRandom.h"
#include "platform/Language.h"
#include "platform/MessageBox.h"
#include "platform/Paths.h"
#include "platform/Profile.h"
#include "platform/TextCodec.h"
#include "tests/support/TestEnv.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>
#include <thread>
#include <vector>

// Pinning the exact first three values after seeding with 1 catches any change to the generator's
// formula. Reseeding with 12345 then shows that the seed alone decides the sequence, whatever was
// drawn before.
TEST(CrtRandom, MatchesTheRuntimeSequence) {
    platform::SeedRandom(1);
    EXPECT_EQ(platform::Random(), 41);
    EXPECT_EQ(platform::Random(), 18467);
    EXPECT_EQ(platform::Random(), 6334);
    platform::SeedRandom(12345);
    int a = platform::Random();
    platform::SeedRandom(12345);
    EXPECT_EQ(platform::Random(), a);
}

TEST(Language, LocaleToWindowsLanguageId) {
    // Region matters as well as language: de_DE and de_CH give different ids, while a bare "de"
    // falls back to the same id as de_DE. A codeset or modifier such as ".ISO-8859-1" or "@euro"
    // does not block a match, and unknown locales such as C, POSIX and xx_YY all give 1033.
    struct Case {
        const char* locale;
        int id;
    } cases[] = {{"de_DE.UTF-8", 1031}, {"de_CH.UTF-8", 2055}, {"de_AT", 3079},       {"de_LU.ISO-8859-1", 4103},
                 {"de_LI", 5127},       {"de", 1031},          {"fr_FR.UTF-8", 1036}, {"fr_CH", 4108},
                 {"en_US.UTF-8", 1033}, {"en_GB", 2057},       {"C", 1033},           {"POSIX", 1033},
                 {"C.UTF-8", 1033},     {"xx_YY", 1033},       {"nl_BE@euro", 2067},  {"pt_BR", 1046}};
    for (const auto& c : cases) EXPECT_EQ(platform::WindowsLanguageIdFromLocale(c.locale), c.id) << c.locale;
}

// ScopedEnv sets a variable only for its own scope, so the inner block's variables disappear at
// its closing brace. With only LANG set, the French id is returned. LC_MESSAGES then overrides
// LANG and turns UserLanguage from 2 to 1, and LC_ALL overrides both and turns it back to 2.
TEST(Language, EnvironmentOrderAndUserLanguage) {
    testenv::ScopedEnv lang("LANG", "fr_FR.UTF-8");
    EXPECT_EQ(platform::UserDefaultUILanguage(), 1036);
    EXPECT_EQ(platform::UserLanguage(), 2);
    {
        testenv::ScopedEnv messages("LC_MESSAGES", "de_AT.UTF-8");
        EXPECT_EQ(platform::UserDefaultUILanguage(), 3079);
        EXPECT_EQ(platform::UserLanguage(), 1);
        testenv::ScopedEnv all("LC_ALL", "en_US.UTF-8");
        EXPECT_EQ(platform::UserLanguage(), 2);
    }
}

TEST(TextCodec, MemoryHoldsUtf8Only) {
    // Text that looks like Windows-1252 bytes followed by a UTF-8 run is still UTF-8: "Ã¤" stays
    // two letters and never becomes "ä".
    const QString mixed = QString::fromUtf8("\xC3\x83\xC2\xA4 Gr\xC3\xBC\xC3\x9F\xE2\x80\x9C \xF0\x9F\x98\x80");
    // FromQString and ToQString must be exact inverses on valid UTF-8, so the bytes come through
    // unchanged whatever single-byte encoding they might resemble.
    EXPECT_EQ(platform::FromQString(mixed), "\xC3\x83\xC2\xA4 Gr\xC3\xBC\xC3\x9F\xE2\x80\x9C \xF0\x9F\x98\x80");
    EXPECT_EQ(platform::ToQString(platform::FromQString(mixed)), mixed);
    // Bytes that are no UTF-8 never turn into other letters.
    EXPECT_EQ(platform::ToQString("Gr\xFC"
                                  "e"),
              QString::fromUtf8("Gr\xEF\xBF\xBD"
                                "e"));
    // An unpaired surrogate from a widget becomes U+FFFD, so memory stays valid UTF-8.
    const QChar lone[] = {QChar('a'), QChar(char16_t(0xD800)), QChar('b')};
    // QString(lone, 3) holds a high surrogate with nothing after it to pair with. The replacement
    // takes exactly one slot, so 'a' and 'b' keep their places on either side.
    EXPECT_EQ(platform::FromQString(QString(lone, 3)), "a\xEF\xBF\xBD"
                                                       "b");
}

TEST(TextCodec, Windows1252AtTheEdge) {
    // Every byte 0x80 to 0xFF: to UTF-8 and back to the same byte.
    for (int b = 0x80; b <= 0xFF; ++b) {
        // Each byte is converted on its own, and streaming b into the message names the exact
        // value that failed.
        const std::string byte(1, static_cast<char>(b));
        const std::string utf8 = platform::Windows1252ToUtf8(byte);
        EXPECT_TRUE(platform::IsValidUtf8(utf8)) << b;
        std::string back;
        // Success comes back as the return value and the text goes into back. ASSERT stops this
        // round before comparing whenever the conversion reports failure.
        ASSERT_TRUE(platform::Utf8ToWindows1252(utf8, back)) << b;
        EXPECT_EQ(back, byte) << b;
    }
    EXPECT_EQ(platform::Windows1252ToUtf8("\x80 \x85 \x93"
                                          "a\x94 \xDF"),
              "\xE2\x82\xAC \xE2\x80\xA6 \xE2\x80\x9C"
              "a\xE2\x80\x9D \xC3\x9F");
    std::string out;
    EXPECT_FALSE(platform::Utf8ToWindows1252("\xE4\xB8\xAD", out));  // 中 has no byte
    // The news feed's encoding: Windows-1252 in which a valid UTF-8 run stands for itself.
    EXPECT_EQ(platform::FeedTextToUtf8("Gr\xC3\xBC\xC3\x9F"
                                       "e"),
              "Gr\xC3\xBC\xC3\x9F"
              "e");
    // Each piece of one input is judged on its own, so valid multi-byte runs and stray single
    // bytes can sit side by side.
    EXPECT_EQ(platform::FeedTextToUtf8("\xC3\xA4 \xFC \x93"
                                       "a\x94"),
              "\xC3\xA4 \xC3\xBC \xE2\x80\x9C"
              "a\xE2\x80\x9D");
}

TEST(TextCodec, Utf16RoundTrip) {
    // The text includes a character outside the Basic Multilingual Plane, which must become a
    // surrogate pair, and a combining mark, which must stay a separate code unit with no
    // normalisation.
    const std::string text = "a\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80\xCC\x81";
    const std::u16string wide = platform::Utf8ToUtf16(text);
    EXPECT_EQ(wide, u"a\u00E4\u20AC\U0001F600\u0301");
    EXPECT_EQ(platform::Utf16ToUtf8(wide), text);
    // A lone low surrogate going the other way becomes a replacement character, as in the QString
    // test.
    EXPECT_EQ(platform::Utf16ToUtf8(u"x\xDC00y"), "x\xEF\xBF\xBDy");
}

TEST(Profile, IntegersAndStringsBySectionAndKey) {
    // A missing key returns the caller's default unchanged.
    EXPECT_EQ(platform::GetProfileInt("CTest", "iMissing", 7), 7);
    EXPECT_EQ(platform::GetProfileString("CTest", "strMissing", "dflt"), "dflt");
    // Writes report success as a bool, and ASSERT keeps the reads from running against a store
    // that was never written.
    ASSERT_TRUE(platform::WriteProfileInt("CTest", "iValue", -5));
    ASSERT_TRUE(platform::WriteProfileString("CTest", "strValue",
                                             "Gr\xC3\xBC\xC3\x9F"
                                             "e \xE2\x82\xAC"));
    EXPECT_EQ(platform::GetProfileInt("CTest", "iValue", 0), -5);
    EXPECT_EQ(platform::GetProfileString("CTest", "strValue", ""), "Gr\xC3\xBC\xC3\x9F"
                                                                   "e \xE2\x82\xAC");
    // A text where an integer is expected reads as missing.
    ASSERT_TRUE(platform::WriteProfileString("CTest", "iText", "abc"));
    // iText holds "abc", which does not parse as a number, so the default 3 comes back rather than
    // 0.
    EXPECT_EQ(platform::GetProfileInt("CTest", "iText", 3), 3);
    // The store lives in the isolated config folder under Nerovia/<application name>.
    EXPECT_EQ(platform::ProfileFilePath(), testenv::Root() + "config/Nerovia/LumoDeskly.conf");
}

TEST(Paths, PrivateFoldersLiveInTheIsolatedHome) {
    std::string temp = platform::TempFolder();
    EXPECT_EQ(temp, testenv::Root() + "cache/LumoDeskly/");
    struct stat st {};
    ASSERT_EQ(::stat(temp.c_str(), &st), 0);
    // The temp folder must exist once TempFolder returns and be open only to its owner: its mode
    // masked with 0777 must be 0700.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // With the program folder testenv provides, data stays in that folder itself; the next two
    // tests show when it does not.
    EXPECT_EQ(platform::DataFolder(), testenv::ProgramFolder());
    EXPECT_EQ(platform::ApplicationName(), "LumoDeskly");
}

TEST(Paths, ReadOnlyProgramFolderSendsDataToTheUserDataFolder) {
    // Root ignores the 0500 mode and could still write the folder, so the helper reruns this test
    // without privileges. A non-negative result means this process only launched the rerun, and 0
    // is the rerun's success.
    if (int rerun = testenv::RerunCurrentTestUnprivileged(); rerun >= 0) {
        EXPECT_EQ(rerun, 0);
        return;
    }
    std::string readOnly = testenv::MakeTempDir("ro");
    ::chmod(readOnly.c_str(), 0500);
    // The module folder is process-wide, so the last line sets it back for later tests.
    platform::OverrideModuleFolder(readOnly);
    EXPECT_EQ(platform::DataFolder(), testenv::Root() + "data/LumoDeskly/");
    platform::OverrideModuleFolder(testenv::ProgramFolder());
}

TEST(Paths, SystemFoldersAreThosePackagesInstallInto) {
    struct Case {
        std::string folder;
        bool system;
    } cases[] = {
        {"/usr/bin/", true},
        {"/usr/local/bin", true},
        {"/usr", true},
        {"/opt/lumo/", true},
        {"/bin", true},
        {"/sbin/", true},
        {"/lib/x86_64-linux-gnu/lumodeskly", true},
        {"/lib64", true},
        {"/usrlocal/bin", false},
        {"/optional/", false},
        {"/home/anna/bin/", false},
        {"/tmp/build/bin", false},
        {"/usr/bin/../../home/anna", false},
        {"/home/anna/../../usr/bin", true},
    };
    // Folders are judged after ".." is resolved: the climb out of /usr/bin into a home folder is
    // not a system folder, and the climb back into /usr/bin is. Prefixes must match whole
    // components, so /usrlocal and /optional fail.
    for (const Case& c : cases) EXPECT_EQ(platform::IsSystemFolder(c.folder), c.system) << c.folder;
    // A link into a system folder leads there.
    const std::string links = testenv::MakeTempDir("links");
    // The symlink is followed, so links/bin resolves to /usr/bin and counts, while the folder
    // holding the link does not.
    std::filesystem::create_directory_symlink("/usr/bin", links + "bin");
    EXPECT_TRUE(platform::IsSystemFolder(links + "bin/"));
    EXPECT_FALSE(platform::IsSystemFolder(links));
}

// An installed program keeps its data in the user's data folder even for a user who may
// write beside it (root): nothing appears in /usr/bin, and removing the package leaves none.
TEST(Paths, AProgramInASystemFolderKeepsItsDataWithTheUser) {
    platform::OverrideModuleFolder("/usr/bin");
    EXPECT_EQ(platform::DataFolder(), testenv::Root() + "data/LumoDeskly/");
    platform::OverrideModuleFolder(testenv::ProgramFolder());
    EXPECT_EQ(platform::DataFolder(), testenv::ProgramFolder());
}

TEST(AtomicFile, ReplacesWholeOrNotAtAll) {
    std::string dir = testenv::MakeTempDir("atomic");
    std::string path = dir + "data";
    ASSERT_TRUE(platform::WriteFileAtomically(path, "first"));
    EXPECT_EQ(testenv::ReadFile(path), "first");
    // The hook runs before the rename, and returning false interrupts the save there. The file
    // must still hold "first", and the error text names the point where the save stopped.
    platform::SetAtomicWriteHookForTesting([](const std::string&) { return false; });
    std::string error;
    EXPECT_FALSE(platform::WriteFileAtomically(path, "second", &error));
    platform::SetAtomicWriteHookForTesting(nullptr);
    EXPECT_EQ(testenv::ReadFile(path), "first");
    EXPECT_EQ(error, "interrupted before rename");
    // No temporary file is left behind.
    int files = 0;
    for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(dir)) ++files;
    EXPECT_EQ(files, 1);
    // A missing parent folder makes the write fail.
    EXPECT_FALSE(platform::WriteFileAtomically(dir + "missing/sub/file", "x", &error));
}

// Saving on one thread must never widen the permissions of a file another thread creates.
TEST(AtomicFile, NewFilesElsewhereKeepTheUmaskWhileSavesRun) {
    // On a memory file system saves are quick enough to meet the other thread's creations often.
    char shm[] = "/dev/shm/deskly-umask-XXXXXX";
    // mkdtemp fills in the XXXXXX in place. If /dev/shm cannot be used, the test falls back to an
    // ordinary temp folder and runs fewer rounds.
    const bool inMemory = ::mkdtemp(shm) != nullptr;
    std::string dir = inMemory ? std::string(shm) + "/" : testenv::MakeTempDir("umask");
    // Under umask 022 a creation asking for 0666 gets 0644. Any other mode seen by the probe means
    // the saver's umask reached this thread's creation.
    mode_t old = ::umask(022);
    std::atomic<bool> done{false};
    std::thread saver([&] {
        for (int i = 0; i < (inMemory ? 20000 : 300); ++i) {
            std::string path = dir + "saved";
            ::unlink(path.c_str());
            platform::WriteFileAtomically(path, "x");
        }
        done = true;
    });
    // The set gathers every mode the probe ever saw, so a single widened mode makes it differ from
    // {0644}.
    std::set<unsigned> modes;
    std::string probe = dir + "probe";
    while (!done) {
        int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        ASSERT_GE(fd, 0);
        struct stat st {};
        ::fstat(fd, &st);
        modes.insert(st.st_mode & 0777);
        ::close(fd);
        ::unlink(probe.c_str());
    }
    saver.join();
    struct stat st {};
    ASSERT_EQ(::stat((dir + "saved").c_str(), &st), 0);
    ::umask(old);
    if (inMemory) std::filesystem::remove_all(shm);
    EXPECT_EQ(modes, std::set<unsigned>{0644});
    // The saved file itself also gets 0644 under umask 022.
    EXPECT_EQ(st.st_mode & 0777, 0644u);
}

TEST(AtomicFile, StaleTemporaryFilesGoButNotOneBeingWritten) {
    std::string dir = testenv::MakeTempDir("stale");
    std::string path = dir + "LumoDeskly_Notes";
    for (const char* name : {"LumoDeskly_Notes.tmp-a1B2c3", "LumoDeskly_Notes.tmp-zzzzzz",
                             "LumoDeskly_Notes.tmp-long123", "LumoDeskly_Timer.tmp-a1B2c3", "LumoDeskly_Notes"})
        testenv::WriteFile(dir + name, "x");
    // Only the target's own name plus ".tmp-" and exactly six characters count as leftovers. The
    // two six-character ones go, while the longer suffix and the other file's temporary file stay,
    // so the count is 2.
    EXPECT_EQ(platform::RemoveStaleTemporaryFiles(path), 2);
    std::set<std::string> left;
    for (auto& e : std::filesystem::directory_iterator(dir)) left.insert(e.path().filename().string());
    EXPECT_EQ(left, (std::set<std::string>{"LumoDeskly_Notes", "LumoDeskly_Notes.tmp-long123",
                                           "LumoDeskly_Timer.tmp-a1B2c3"}));

    // A save in progress keeps its temporary file.
    bool keptWhileWriting = false;
    // The hook runs mid-save, while the temporary file exists. A cleanup at that moment must leave
    // it in place, and returning true lets the save complete.
    platform::SetAtomicWriteHookForTesting([&](const std::string& temp) {
        platform::RemoveStaleTemporaryFiles(path);
        keptWhileWriting = platform::FileExists(temp);
        return true;
    });
    EXPECT_TRUE(platform::WriteFileAtomically(path, "saved"));
    platform::SetAtomicWriteHookForTesting(nullptr);
    EXPECT_TRUE(keptWhileWriting);
    EXPECT_EQ(testenv::ReadFile(path), "saved");
}

// The rename reaches the disk only when the folder is flushed after it.
TEST(AtomicFile, FolderIsFlushedAfterTheRename) {
    std::string dir = testenv::MakeTempDir("flush");
    std::string path = dir + "data";
    std::vector<std::string> flushed;
    std::string contentWhenFlushed;
    platform::SetFolderFlushObserverForTesting([&](const std::string& folder) {
        flushed.push_back(folder);
        contentWhenFlushed = testenv::ReadFile(path);
    });
    ASSERT_TRUE(platform::WriteFileAtomically(path, "new"));
    platform::SetFolderFlushObserverForTesting(nullptr);
    // The observer gets the folder without its trailing slash. Reading the file inside the
    // observer proves the rename had already happened when the flush was asked for.
    EXPECT_EQ(flushed, std::vector<std::string>{dir.substr(0, dir.size() - 1)});
    EXPECT_EQ(contentWhenFlushed, "new");
}

TEST(AtomicFile, ReadIsBounded) {
    std::string path = testenv::MakeTempDir("bounded") + "big";
    testenv::WriteFile(path, std::string(200000, 'a'));
    std::string out = "old";
    // The limit is inclusive: a 200000-byte file fails with a limit of 199999 and passes with
    // 200000. A refused read empties out instead of leaving "old" in it.
    EXPECT_FALSE(platform::ReadWholeFile(path, out, 199999));
    EXPECT_TRUE(out.empty());
    ASSERT_TRUE(platform::ReadWholeFile(path, out, 200000));
    EXPECT_EQ(out.size(), 200000u);
}

// A path from a file or the network may name anything: what is no regular file is refused
// at once, through a symlink too, and a read never waits for a writer that never comes.
TEST(AtomicFile, ReadRefusesWhatIsNoRegularFileWithoutWaiting) {
    const std::string dir = testenv::MakeTempDir("special");
    const std::string fifo = dir + "fifo";
    // Opening a FIFO for reading blocks until a writer appears, so the kind of file must be
    // checked without waiting on that open.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string folder = dir + "folder";
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    const std::string plain = dir + "plain";
    testenv::WriteFile(plain, "bytes");
    struct Case {
        std::string target;
        bool accepted;
    };
    // /dev/zero never ends and /dev/null is a device, so both are refused just like the FIFO and
    // the folder.
    const Case cases[] = {{fifo, false}, {folder, false}, {"/dev/zero", false}, {"/dev/null", false}, {plain, true}};
    int n = 0;
    for (const Case& c : cases) {
        const std::string link = dir + "link" + std::to_string(n++);
        ASSERT_EQ(::symlink(c.target.c_str(), link.c_str()), 0);
        // Each target is tried both directly and through its symlink.
        for (const std::string& path : {c.target, link}) {
            SCOPED_TRACE(path);
            std::string out = "old", why;
            // Every refusal empties out and gives the same reason text, whatever kind of object
            // was named.
            EXPECT_EQ(platform::ReadWholeFile(path, out, 1 << 20, &why), c.accepted);
            EXPECT_EQ(out, c.accepted ? "bytes" : "");
            EXPECT_EQ(why, c.accepted ? "" : "it is not a file");
            const int fd = platform::OpenRegularFile(path, 1 << 20);
            EXPECT_EQ(fd >= 0, c.accepted);
            if (fd >= 0)
                ::close(fd);
            else
                EXPECT_EQ(errno, EINVAL);
        }
    }
    std::string out, why;
    EXPECT_FALSE(platform::ReadWholeFile(dir + "missing", out, 1 << 20, &why));
    // A missing file gives the system's own message for ENOENT rather than the "not a file" text.
    EXPECT_EQ(why, std::strerror(ENOENT));
    EXPECT_FALSE(platform::ReadWholeFile(plain, out, 4, &why));
    EXPECT_EQ(why, "the file is too large");
    // A refusal for size gives -1 with errno EFBIG, which is distinct from the EINVAL given for
    // the wrong kind of file.
    EXPECT_EQ(platform::OpenRegularFile(plain, 4), -1);
    EXPECT_EQ(errno, EFBIG);
}

TEST(Clock, FrozenClockCanBeSetAndAdvanced) {
    using namespace std::chrono;
    auto t = system_clock::from_time_t(1700000000);
    // Set freezes the clock at a time point. Time then returns whole seconds, and Advance moves
    // the frozen value by exactly 90.
    platform::Clock::Set(t);
    EXPECT_EQ(platform::Clock::Time(), 1700000000);
    platform::Clock::Advance(seconds(90));
    EXPECT_EQ(platform::Clock::Time(), 1700000090);
    platform::Clock::Reset();
    EXPECT_FALSE(platform::Clock::IsFrozen());
}

// With nobody to ask, a question is never taken as consent.
TEST(MessageBoxes, WithoutAHandlerAQuestionAnswersNo) {
    // SetMessageBoxHandler returns the handler it replaces, and the end of the test puts that
    // handler back.
    auto previous = platform::SetMessageBoxHandler(nullptr);
    struct Case {
        platform::UINT style;
        int answer;
    } cases[] = {
        {platform::MB_YESNO | platform::MB_ICONQUESTION, platform::IDNO},
        {platform::MB_YESNOCANCEL, platform::IDCANCEL},
        {platform::MB_OKCANCEL, platform::IDCANCEL},
        {platform::MB_OK, platform::IDOK},
    };
    // Where cancel is offered it is chosen, a yes/no box answers no, and an OK-only box answers
    // OK, its only choice.
    for (const auto& c : cases) EXPECT_EQ(platform::AfxMessageBox("Delete this note?", c.style), c.answer) << c.style;
    platform::SetMessageBoxHandler(previous);
}
