#include "app/Translator.h"
#include "mail/IMapiThread.h"
#include "mail/MailRequest.h"
#include "mail/MailTexts.h"
#include "platform/shell/fake/FakeMailSystem.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <future>
#include <mutex>

namespace {

struct Step {
    std::string text;
    int percent;
    bool operator==(const Step&) const = default;
};

class StepRecorder : public mail::ProgressSink {
public:
    void SetStep(const std::string& text, int percent) override {
        std::lock_guard lock(mutex_);
        steps_.push_back({text, percent});
    }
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
    void SetUp() override {
        app::RegisterCommonPairs();
        mail::RegisterMailPairs();
    }
};

}  // namespace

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
    };
    for (const Case& c : cases) EXPECT_EQ(mail::SplitRecipients(c.to), c.recipients) << c.to;
}

TEST(MailTexts, SendNeedsAnAtSignAndADot) {
    struct Case {
        const char* to;
        bool allowed;
    } cases[] = {{"", false}, {"anna", false}, {"anna.example", false}, {"anna@example", false}, {"anna@example.com", true}};
    for (const Case& c : cases) EXPECT_EQ(mail::SendAllowed(c.to), c.allowed) << c.to;
}

TEST_F(MailTest, FooterInBothLanguagesWithTheSiteAddress) {
    const std::string site = "https://lumo.example/index.html";
    const std::string english = mail::MailFooter(site, app::kEnglish);
    const std::string german = mail::MailFooter(site, app::kGerman);
    for (const std::string& footer : {english, german}) {
        EXPECT_EQ(footer.rfind("\n\n\n---------------\n", 0), 0u) << footer;
        EXPECT_NE(footer.find("\n\t" + site + "\n"), std::string::npos) << footer;
        EXPECT_EQ(footer.find("%s"), std::string::npos);
    }
    EXPECT_NE(english.find("developed exclusively for Lumo"), std::string::npos);
    EXPECT_NE(english.find("download the program"), std::string::npos);
    EXPECT_NE(german.find("exklusiv f\xfcr Lumo"), std::string::npos) << "Windows-1252 like every core text";
    EXPECT_EQ(german.substr(german.size() - 18), "\n\nViel Spa\xdf damit!");
    {
        testenv::GermanUser german;
        EXPECT_EQ(mail::MailFooter(site), mail::MailFooter(site, app::kGerman));
    }
    EXPECT_EQ(mail::MailFooter(site), english);
}

TEST_F(MailTest, SendPutsTheAttachmentsAtSpacesAfterTheText) {
    auto fake = std::make_shared<platform::FakeMailSystem>();
    mail::MailRequest request(fake, testenv::MakeTempDir("req"));
    request.AddRecipient("anna@example.com");
    request.AddRecipient("ben@example.com");
    request.SetSubject("Lumo Deskly 1.0");
    request.SetNoteText("Hi!");
    request.SetOriginator(mail::kOriginator);
    request.AddAttachment("/a/one.zip", "one.zip", false);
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

    fake->sendResult = 2;
    EXPECT_EQ(request.Send(0), 2) << "the mail system's own result";
}

TEST_F(MailTest, ErrorIsClearedByReadingIt) {
    mail::MailRequest request(nullptr, testenv::MakeTempDir("req"));
    EXPECT_EQ(request.TakeError(), mail::MailRequest::kNoMailLibrary);
    EXPECT_EQ(request.TakeError(), mail::MailRequest::kReady);
}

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
    thread.Start([&](int r) { result.set_value(r); });
    EXPECT_EQ(result.get_future().get(), 0);
    thread.Join();

    const std::vector<Step> expected{{"Komprimiere zu verschickendes Programm...", 40},
                                     {"H\xe4nge Programm an...", 60},
                                     {"Beginne mit E-Mailversand\x85", 80},
                                     {"Fertig !", 100}};
    EXPECT_EQ(steps.Steps(), expected);
    ASSERT_EQ(fake->Sent().size(), 1u);
    ASSERT_EQ(fake->Sent()[0].attachments.size(), 1u);
    EXPECT_EQ(fake->Sent()[0].attachments[0].path, temp + "LumoDeskly.zip");
    EXPECT_EQ(fake->Sent()[0].attachments[0].displayName, "LumoDeskly.zip");
}

TEST_F(MailTest, AProgramThatCannotBePackedIsNotSentAndSaysWhy) {
    auto fake = std::make_shared<platform::FakeMailSystem>();
    mail::CIMapiThread thread(std::make_unique<mail::MailRequest>(fake, testenv::MakeTempDir("thread")));
    thread.SetProgramFile(testenv::MakeTempDir("gone") + "LumoDeskly", "LumoDeskly");
    std::promise<int> result;
    thread.Start([&](int r) { result.set_value(r); });
    EXPECT_EQ(result.get_future().get(), mail::kResultPackFailed);
    thread.Join();
    EXPECT_TRUE(fake->Sent().empty());
    EXPECT_NE(thread.Request().PackError().find("LumoDeskly"), std::string::npos) << thread.Request().PackError();
}
