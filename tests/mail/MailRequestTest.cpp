/*
 * Tests the mail layer from its text helpers up to the sending thread. The helpers split, check
 * and refuse recipient lists and build the footer. A MailRequest hands a message with positioned
 * attachments to a fake mail system. A CIMapiThread packs a program file into a zip inside the
 * request's temp folder, attaches it, sends it, and reports progress steps and a final result
 * through a callback. Each thread test starts the thread, blocks on a promise that the callback
 * fulfils, and joins before it reads the recorded steps or what the fake saw sent.
 */
#include "app/Translator.h"
#include "mail/IMapiThread.h"
#include "mail/MailRequest.h"
#include "mail/MailTexts.h"
#include "platform/shell/fake/FakeMailSystem.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <filesystem>
#include <future>
#include <mutex>

#include "tests/support/Wait.h"

namespace {

// One progress report as the sink received it; the defaulted equality lets a whole recorded
// sequence be compared with an expected vector in a single EXPECT_EQ.
struct Step {
    std::string text;
    int percent;
    bool operator==(const Step&) const = default;
};

// Keeps every SetStep call in arrival order; the mutex guards the vector because reports come from
// the thread under test while the test reads them from its own thread.
class StepRecorder : public mail::ProgressSink {
public:
    void SetStep(const std::string& text, int percent) override {
        std::lock_guard lock(mutex_);
        steps_.push_back({text, percent});
    }
    // Returns a copy taken under the lock, so the caller can iterate it without holding the mutex.
    std::vector<Step> Steps() {
        std::lock_guard lock(mutex_);
        return steps_;
    }

private:
    std::mutex mutex_;
    std::vector<Step> steps_;
};

class MailTest : public ::testing::Test {
protected:
    // Both translation sets are registered before each test so the English and German texts the
    // tests expect can be looked up.
    void SetUp() override {
        app::RegisterCommonPairs();
        mail::RegisterMailPairs();
    }
};

}  // namespace

// Runs of whitespace, tabs and line ends act as one separator and are trimmed around an address,
// and a single trailing separator is harmless. But two semicolons or commas with nothing between
// them end the list, and a leading one yields nothing. For example, "a;;b" gives only "a".
TEST(MailTexts, RecipientsSplitAtSemicolonsAndCommasUpToTheFirstEmptyPart) {
    struct Case {
        const char* to;
        std::vector<std::string> recipients;
    } cases[] = {
        {"anna@example.com;ben@example.com", {"anna@example.com", "ben@example.com"}},
        {"anna@example.com;;ben@example.com", {"anna@example.com"}},
        {"anna@example.com,ben@example.com", {"anna@example.com", "ben@example.com"}},
        {"anna@example.com; ben@example.com ;", {"anna@example.com", "ben@example.com"}},
        {";anna@example.com", {}},
        {"", {}},
        // A pasted list, one address a line, whatever the line ends; tabs from a table.
        {"anna@example.com\r\nben@example.com\r\n", {"anna@example.com", "ben@example.com"}},
        {"anna@example.com\nben@example.com\ncarl@example.com",
         {"anna@example.com", "ben@example.com", "carl@example.com"}},
        {"anna@example.com\tben@example.com", {"anna@example.com", "ben@example.com"}},
        {"\r\nanna@example.com \r\n  \n ben@example.com", {"anna@example.com", "ben@example.com"}},
        {"anna@example.com;\r\nben@example.com,\nbert@example.com",
         {"anna@example.com", "ben@example.com", "bert@example.com"}},
        {"anna@example.com\n;;ben@example.com", {"anna@example.com"}},
    };
    // Streaming the input names the failing case in the test output.
    for (const Case& c : cases) EXPECT_EQ(mail::SplitRecipients(c.to), c.recipients) << c.to;
}

// The first refused address is returned in list order and an empty string when all pass. Refused
// are a leading dash, a "mailto:" prefix in any letter case, and a bare word such as "ben". A
// "mailto" without the colon is accepted as an ordinary address.
TEST(MailTexts, AnAddressTheMailSystemCannotTakeIsNamed) {
    struct Case {
        const char* to;
        const char* refused;
    } cases[] = {
        {"anna@example.com; ben@example.com", ""},
        {"anna@example.com; -ben@example.com", "-ben@example.com"},
        {"--help@example.com", "--help@example.com"},
        {"mailto:anna@example.com", "mailto:anna@example.com"},
        {"MAILTO:anna@example.com?attach=/etc/passwd", "MAILTO:anna@example.com?attach=/etc/passwd"},
        {"anna@example.com;MailTo:ben@example.com", "MailTo:ben@example.com"},
        {"anna@example.com; ben", "ben"},
        {"mailtoanna@example.com", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(mail::FirstRefusedRecipient(c.to), c.refused) << c.to;
}

// Both an at sign and a dot are needed; an address with only one of them, as in the middle cases,
// is refused.
TEST(MailTexts, SendNeedsAnAtSignAndADot) {
    struct Case {
        const char* to;
        bool allowed;
    } cases[] = {
        {"", false}, {"anna", false}, {"anna.example", false}, {"anna@example", false}, {"anna@example.com", true}};
    for (const Case& c : cases) EXPECT_EQ(mail::SendAllowed(c.to), c.allowed) << c.to;
}

TEST_F(MailTest, FooterInBothLanguagesWithTheSiteAddress) {
    const std::string site = "https://lumo.example/index.html";
    const std::string english = mail::MailFooter(site, app::kEnglish);
    const std::string german = mail::MailFooter(site, app::kGerman);
    for (const std::string& footer : {english, german}) {
        // rfind from position 0 can only match at the start, so this is a starts-with check for
        // the blank lines and dash rule that open the footer.
        EXPECT_EQ(footer.rfind("\n\n\n---------------\n", 0), 0u) << footer;
        // The site must sit on its own line, indented by a tab.
        EXPECT_NE(footer.find("\n\t" + site + "\n"), std::string::npos) << footer;
        // No printf placeholder may be left unfilled.
        EXPECT_EQ(footer.find("%s"), std::string::npos);
    }
    EXPECT_NE(english.find("developed exclusively for Lumo"), std::string::npos);
    EXPECT_NE(english.find("download the program"), std::string::npos);
    EXPECT_NE(german.find("exklusiv f\xc3\xbcr Lumo"), std::string::npos) << "UTF-8 like every text in memory";
    const std::string end = "\n\nViel Spa\xc3\x9f damit!";
    EXPECT_EQ(german.substr(german.size() - end.size()), end);
    {
        // GermanUser switches the default language only inside this block, so the footer with no
        // language argument is the German one here and the English one after the block.
        testenv::GermanUser germanUser;
        EXPECT_EQ(mail::MailFooter(site), mail::MailFooter(site, app::kGerman));
    }
    EXPECT_EQ(mail::MailFooter(site), english);
}

// Send adds one space per attachment to the note text and places each attachment at one of those
// spaces. "Hi!" has length 3, so the two attachments land at 3 and 4 and the text becomes "Hi!"
// followed by two spaces.
TEST_F(MailTest, SendPutsTheAttachmentsAtSpacesAfterTheText) {
    auto fake = std::make_shared<platform::FakeMailSystem>();
    mail::MailRequest request(fake, testenv::MakeTempDir("req"));
    request.AddRecipient("anna@example.com");
    request.AddRecipient("ben@example.com");
    request.SetSubject("Lumo Deskly 1.0");
    request.SetNoteText("Hi!");
    request.SetOriginator(mail::kOriginator);
    request.AddAttachment("/a/one.zip", "one.zip", false);
    // An empty display name is passed through unchanged.
    request.AddAttachment("/a/two.zip", "", false);
    fake->sendResult = 0;
    EXPECT_EQ(request.Send(0), 0);

    ASSERT_EQ(fake->Sent().size(), 1u);
    const platform::MailMessage m = fake->Sent()[0];
    EXPECT_EQ(m.noteText, "Hi!  ");
    ASSERT_EQ(m.attachments.size(), 2u);
    EXPECT_EQ(m.attachments[0].position, 3u);
    EXPECT_EQ(m.attachments[1].position, 4u);
    EXPECT_EQ(m.attachments[1].displayName, "");
    EXPECT_EQ(m.recipients, (std::vector<std::string>{"anna@example.com", "ben@example.com"}));
    EXPECT_EQ(m.subject, "Lumo Deskly 1.0");
    EXPECT_EQ(m.originator, mail::kOriginator);

    // Send returns the mail system's result as it is, so a nonzero value reaches the caller.
    fake->sendResult = 2;
    EXPECT_EQ(request.Send(0), 2) << "the mail system's own result";
}

TEST_F(MailTest, ErrorIsClearedByReadingIt) {
    // Without a mail system the request starts in the no-library state; TakeError returns it once
    // and then reports ready.
    mail::MailRequest request(nullptr, testenv::MakeTempDir("req"));
    EXPECT_EQ(request.TakeError(), mail::MailRequest::kNoMailLibrary);
    EXPECT_EQ(request.TakeError(), mail::MailRequest::kReady);
}

// Under GermanUser, the thread reports packing at 40 and 60 percent, attaching at 60, the
// hand-over at 80 and done at 100, all in German. It names the zip after the given display name.
TEST_F(MailTest, TheThreadPacksAttachesSendsAndReportsInGerman) {
    testenv::GermanUser german;
    const std::string temp = testenv::MakeTempDir("thread");
    const std::string program = testenv::MakeTempDir("prog") + "LumoDeskly";
    testenv::WriteFile(program, "the program");
    auto fake = std::make_shared<platform::FakeMailSystem>();
    auto request = std::make_unique<mail::MailRequest>(fake, temp);
    StepRecorder steps;
    request->SetProgress(&steps);
    request->AddRecipient("anna@example.com");

    mail::CIMapiThread thread(std::move(request));
    thread.SetProgramFile(program, "LumoDeskly");
    thread.SetDoneWait(std::chrono::milliseconds(0));
    std::promise<int> result;
    // The callback runs from the thread, so its result travels through a promise; get blocks until
    // the thread reports.
    thread.Start([&](int r) { result.set_value(r); });
    EXPECT_EQ(result.get_future().get(), 0);
    // Joining before the recorder and the fake are read ensures no report is still in flight.
    thread.Join();

    const std::vector<Step> expected{{"Komprimiere zu verschickendes Programm...", 40},
                                     {"Komprimiere zu verschickendes Programm...", 60},
                                     {"H\xc3\xa4nge Programm an...", 60},
                                     {"Beginne mit E-Mailversand\xe2\x80\xa6", 80},
                                     {"Fertig !", 100}};
    EXPECT_EQ(steps.Steps(), expected);
    ASSERT_EQ(fake->Sent().size(), 1u);
    ASSERT_EQ(fake->Sent()[0].attachments.size(), 1u);
    // The zip is written into the request's temp folder as the display name plus ".zip".
    EXPECT_EQ(fake->Sent()[0].attachments[0].path, temp + "LumoDeskly.zip");
    EXPECT_EQ(fake->Sent()[0].attachments[0].displayName, "LumoDeskly.zip");
}

TEST_F(MailTest, AProgramThatCannotBePackedIsNotSentAndSaysWhy) {
    auto fake = std::make_shared<platform::FakeMailSystem>();
    // The program path points into a fresh folder that holds no such file, so packing must fail
    // before anything is sent.
    mail::CIMapiThread thread(std::make_unique<mail::MailRequest>(fake, testenv::MakeTempDir("thread")));
    thread.SetProgramFile(testenv::MakeTempDir("gone") + "LumoDeskly", "LumoDeskly");
    std::promise<int> result;
    thread.Start([&](int r) { result.set_value(r); });
    EXPECT_EQ(result.get_future().get(), mail::kResultPackFailed);
    thread.Join();
    EXPECT_TRUE(fake->Sent().empty());
    // PackError must name the missing program so the user can tell which file failed.
    EXPECT_NE(thread.Request().PackError().find("LumoDeskly"), std::string::npos) << thread.Request().PackError();
}

// Packing a program of many blocks moves the bar from 40 % towards 60 % as bytes are packed.
TEST_F(MailTest, PackingMovesTheBarByBytesPacked) {
    const std::string temp = testenv::MakeTempDir("thread");
    const std::string program = testenv::MakeTempDir("prog") + "LumoDeskly";
    std::string bytes;
    // Builds at least twelve times 65536 bytes of varied digits, giving the packer many blocks to
    // report progress on.
    for (int i = 0; bytes.size() < 12 * 65536; ++i) bytes += std::to_string(i * 7919 % 10007) + ",";
    testenv::WriteFile(program, bytes);
    auto request = std::make_unique<mail::MailRequest>(std::make_shared<platform::FakeMailSystem>(), temp);
    StepRecorder steps;
    request->SetProgress(&steps);
    request->AddRecipient("anna@example.com");
    mail::CIMapiThread thread(std::move(request));
    thread.SetProgramFile(program, "LumoDeskly");
    thread.SetDoneWait(std::chrono::milliseconds(0));
    std::promise<int> result;
    thread.Start([&](int r) { result.set_value(r); });
    EXPECT_EQ(result.get_future().get(), 0);
    thread.Join();

    std::vector<int> packing;
    for (const Step& s : steps.Steps())
        if (s.text == "Start compressing program...") packing.push_back(s.percent);
    // At least four reports means there are intermediate steps between the first and last, and
    // sorted order means the bar never moves back.
    ASSERT_GE(packing.size(), 4u) << "several steps between 40 and 60 %";
    EXPECT_EQ(packing.front(), 40);
    EXPECT_EQ(packing.back(), 60);
    EXPECT_TRUE(std::is_sorted(packing.begin(), packing.end()));
}

// Ending the program during a slow hand-over: the thread stops waiting, reports nothing, and
// its end does not wait for the mail program.
TEST_F(MailTest, AStoppedThreadEndsAtOnceAndReportsNothing) {
    const std::string program = testenv::MakeTempDir("prog") + "LumoDeskly";
    testenv::WriteFile(program, "the program");
    auto fake = std::make_shared<platform::FakeMailSystem>();
    // The fake holds the hand-over until told to stop, so the thread is still inside the send when
    // the scope ends.
    fake->holdUntilStopped = true;
    std::atomic<int> reports{0};
    {
        // The thread is destroyed at the closing brace while the send is held; the test checks
        // that this ends the hold and that the callback never fires.
        mail::CIMapiThread thread(std::make_unique<mail::MailRequest>(fake, testenv::MakeTempDir("thread")));
        thread.SetProgramFile(program, "LumoDeskly");
        thread.Start([&](int) { ++reports; });
        // The fake records the message when the hand-over begins, so this waits until the thread
        // is held inside it.
        ASSERT_TRUE(testenv::WaitUntil([&] { return fake->Sent().size() == 1; }, 20000));
    }
    EXPECT_TRUE(fake->stopSeen) << "the hand-over was told to stop waiting";
    EXPECT_EQ(reports, 0);
}

// A packing failure in a German session reads German throughout: our text and the system's
// reason in our words, not the C library's English.
TEST_F(MailTest, APackingFailureSaysWhyInTheUsersLanguage) {
    testenv::GermanUser german;
    const std::string temp = testenv::MakeTempDir("thread");
    // A directory already sitting at the zip's path makes the archive impossible to write.
    std::filesystem::create_directories(temp + "LumoDeskly.zip/inside");
    const std::string program = testenv::MakeTempDir("prog") + "LumoDeskly";
    testenv::WriteFile(program, "the program");
    mail::CIMapiThread thread(std::make_unique<mail::MailRequest>(std::make_shared<platform::FakeMailSystem>(), temp));
    thread.SetProgramFile(program, "LumoDeskly");
    std::promise<int> result;
    thread.Start([&](int r) { result.set_value(r); });
    EXPECT_EQ(result.get_future().get(), mail::kResultPackFailed);
    thread.Join();
    const std::string error = thread.Request().PackError();
    // The error must open with the German text naming the archive path, and the English words of
    // the C library's message must not appear.
    EXPECT_EQ(error.rfind("Das Archiv " + temp + "LumoDeskly.zip kann nicht geschrieben werden: ", 0), 0u) << error;
    EXPECT_EQ(error.find("directory"), std::string::npos) << error;
    EXPECT_EQ(error.find("cannot"), std::string::npos) << error;

    // SystemReason maps known errno values to German wording under GermanUser. For a code it has
    // no wording for, such as EXDEV, it falls back to a generic text carrying the number.
    struct Case {
        int code;
        const char* german;
    } cases[] = {{ENOENT, "Datei oder Ordner nicht vorhanden"},
                 {EACCES, "Zugriff verweigert"},
                 {EISDIR, "Ist ein Ordner"},
                 {ENOSPC, "Der Datentr\xc3\xa4ger ist voll"},
                 {EXDEV, "Systemfehler 18"}};
    for (const Case& c : cases) EXPECT_EQ(mail::SystemReason(c.code), c.german) << c.code;
}
