// Test entry point: isolate the environment first, then run the tests. With
// DESKLY_TEST_GUI a QApplication exists for the whole run.
#include <gtest/gtest.h>

#include <cstdlib>

#ifdef DESKLY_TEST_GUI
#include <QApplication>
#endif

namespace testenv {
void Isolate();
void Cleanup();
void FreshFolders();
}  // namespace testenv

namespace {
// Every test starts on an empty profile and empty data folders, whatever ran before it.
class FreshFoldersListener : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { testenv::FreshFolders(); }
};
}  // namespace

int main(int argc, char** argv) {
    testenv::Isolate();
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshFoldersListener);
#ifdef DESKLY_TEST_GUI
    // Widget tests draw off screen unless a test run asks for a real display.
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
#endif
    int rc = RUN_ALL_TESTS();
    testenv::Cleanup();
    return rc;
}
