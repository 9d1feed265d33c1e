/*
 * Checks the message-box helpers through a recorder that captures each box's text, style and
 * caption and answers with a preset button. The tests cover translated string messages and their
 * return values, the -1 result for an unknown string id with no box, and the unknown-error text
 * built from file and line.
 */
#include "app/ErrorReport.h"

#include "app/AppTitle.h"
#include "app/Translator.h"
#include "platform/MessageBox.h"
#include "tests/support/MessageBoxRecorder.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <vector>

using namespace platform;

namespace {
struct Recorded : MessageBoxRecorder {
    // Answers IDOK by default and makes the program title the default caption, so each box's
    // caption can be checked.
    Recorded() : MessageBoxRecorder(IDOK) { SetDefaultMessageBoxCaption(kAppTitle); }
};
}  // namespace

TEST(ErrorReport, StringMessagesAreTranslatedAndStyled) {
    app::RegisterCommonPairs();
    Recorded rec;
    // With a file and line, the call returns a false value after showing an information box.
    EXPECT_FALSE(app::ShowStringMessage(app::IDS_WRITE_ERROR, __FILE__, __LINE__));
    ASSERT_EQ(rec.Boxes().size(), 1u);
    EXPECT_EQ(rec.Boxes()[0].text, "Error while writing data to hard disk.");
    EXPECT_EQ(rec.Boxes()[0].style, MB_ICONINFORMATION | MB_OK);
    EXPECT_EQ(rec.Boxes()[0].caption, kAppTitle);

    // The German-user scope switches the translation, and the call returns the answer set on the
    // recorder.
    testenv::GermanUser german;
    rec.SetAnswer(IDNO);
    EXPECT_EQ(app::ShowStringMessage(app::IDS_DELETE_NOTE, MB_YESNO | MB_ICONQUESTION), IDNO);
    EXPECT_EQ(rec.Boxes().back().text, "Wollen sie diese Notiz l\xC3\xB6schen?");
    EXPECT_EQ(rec.Boxes().back().style, MB_YESNO | MB_ICONQUESTION);
}

TEST(ErrorReport, MissingStringGivesMinusOneWithoutABox) {
    Recorded rec;
    // 999 names no string, so the call gives -1 and shows nothing.
    EXPECT_EQ(app::ShowStringMessageIfExists(999, MB_OK), -1);
    EXPECT_TRUE(rec.Boxes().empty());
    EXPECT_EQ(app::ShowStringMessageIfExists(app::IDS_NAME_PLACEHOLDER, MB_OK), IDOK);
    EXPECT_EQ(rec.Boxes().back().text, "<Name>");
}

TEST(ErrorReport, UnknownErrorNamesMakerFileAndLine) {
    Recorded rec;
    EXPECT_FALSE(app::ReportUnknownError("board/BoardView.cpp", 321));
    ASSERT_EQ(rec.Boxes().size(), 1u);
    EXPECT_EQ(rec.Boxes()[0].text,
              std::string("An unknown error occurred! Please report this to the manufacturer at:\n\t") +
                  app::kMakerAddress + "\n\n\tFile: board/BoardView.cpp\n\tLine: 321");
    EXPECT_EQ(rec.Boxes()[0].style, MB_ICONINFORMATION | MB_OK);
}
