// Linked into the test programs that may download: they run the fetch helper the build
// made, since no helper sits beside a test program.
#include "online/FetchProcess.h"

#include <gtest/gtest.h>

namespace {

class FetchProgramEnvironment : public ::testing::Environment {
public:
    void SetUp() override { online::SetFetchProgram(DESKLY_FETCH_PROGRAM); }
};

[[maybe_unused]] ::testing::Environment* const g_fetchProgram =
    ::testing::AddGlobalTestEnvironment(new FetchProgramEnvironment);

}  // namespace
