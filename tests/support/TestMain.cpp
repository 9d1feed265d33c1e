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
}  // namespace testenv

int main(int argc, char** argv) {
    testenv::Isolate();
    ::testing::InitGoogleTest(&argc, argv);
#ifdef DESKLY_TEST_GUI
    // Widget tests draw off screen unless a test run asks for a real display.
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
#endif
    int rc = RUN_ALL_TESTS();
    testenv::Cleanup();
    return rc;
}
