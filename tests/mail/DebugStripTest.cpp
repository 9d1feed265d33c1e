// What a friend gets of a program built with debug information: the program, runnable, and
// nothing a debugger alone reads.
#include "mail/DebugStrip.h"
#include "tests/mail/ZipTestTools.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace fs = std::filesystem;

namespace {

// The section table of an ELF file as readelf lists it; -W keeps long names whole so the searches
// below find them.
std::string Sections(const std::string& path) {
    ziptest::Tool t = ziptest::Run("readelf", {"-S", "-W", QString::fromStdString(path)});
    EXPECT_EQ(t.exitCode, 0) << t.output;
    return t.output;
}

// Writes the bytes to a fresh temporary file that its owner may read, write and run, and returns
// its path.
std::string Runnable(const std::string& bytes) {
    const std::string path = testenv::MakeTempDir("strip") + "fixture";
    testenv::WriteFile(path, bytes);
    fs::permissions(path, fs::perms::owner_all);
    return path;
}

// Stores v little-endian in size bytes starting at at; the caller must keep at + size within b.
void Put(std::string& b, std::size_t at, int size, std::uint64_t v) {
    for (int i = 0; i < size; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<char>(v >> (8 * i) & 0xFF);
}

}  // namespace

TEST(DebugStrip, TheProgramRunsAsBeforeWithoutDebugSectionsOrSymbolTable) {
    const std::string original = testenv::ReadFile(DESKLY_DEBUG_FIXTURE);
    // Without debug sections in the fixture, the test would prove nothing.
    ASSERT_NE(Sections(DESKLY_DEBUG_FIXTURE).find(".debug_info"), std::string::npos) << "the fixture has some";
    std::string stripped = original;
    ASSERT_TRUE(mail::StripDebugInformation(stripped));
    EXPECT_LT(stripped.size(), original.size());

    const std::string path = Runnable(stripped);
    const std::string sections = Sections(path);
    // ".debug_" matches every debug section by its prefix.
    for (const char* gone : {".debug_", ".symtab", ".strtab"})
        EXPECT_EQ(sections.find(gone), std::string::npos) << gone;
    for (const char* kept : {".text", ".dynsym", ".dynstr", ".shstrtab"})
        EXPECT_NE(sections.find(kept), std::string::npos) << kept;
    // readelf -a reads every header, so any Warning or Error means an offset or size no longer
    // fits.
    ziptest::Tool check = ziptest::Run("readelf", {"-a", "-W", QString::fromStdString(path)});
    EXPECT_EQ(check.output.find("Warning"), std::string::npos) << check.output;
    EXPECT_EQ(check.output.find("Error"), std::string::npos) << check.output;

    // The fixture prints its arguments and exits with 7; the stripped copy must do the same.
    ziptest::Tool before = ziptest::Run(DESKLY_DEBUG_FIXTURE, {"a", "b"});
    ziptest::Tool after = ziptest::Run(QString::fromStdString(path), {"a", "b"});
    EXPECT_EQ(after.exitCode, 7);
    EXPECT_EQ(after.output, "fixture ran with a b\n");
    EXPECT_EQ(after.output, before.output);

    std::string again = stripped;
    // A second pass finds nothing to remove, returns false and leaves the bytes unchanged.
    EXPECT_FALSE(mail::StripDebugInformation(again)) << "nothing left to remove";
    EXPECT_TRUE(again == stripped);
}

// Whatever is not a well-formed 64-bit ELF file is packed as it is, never read beyond its end.
TEST(DebugStrip, AnythingElseIsLeftAsItIs) {
    const std::string fixture = testenv::ReadFile(DESKLY_DEBUG_FIXTURE);
    ASSERT_GT(fixture.size(), 64u);
    // The offsets are those of the 64-bit ELF header: byte 4 is the class, byte 5 the byte order,
    // 0x20 the segment table, 0x28 the section table, 0x3A the section header size and 0x3E the
    // index of the section names.
    const std::vector<std::pair<const char*, std::function<void(std::string&)>>> cases = {
        {"empty", [](std::string& b) { b.clear(); }},
        {"text", [](std::string& b) { b = "#!/bin/sh\necho hello\n"; }},
        {"the header alone", [](std::string& b) { b.resize(64); }},
        {"cut before the section table", [](std::string& b) { b.resize(b.size() - 100); }},
        {"32-bit class", [](std::string& b) { b[4] = 1; }},
        {"big-endian", [](std::string& b) { b[5] = 2; }},
        {"section table beyond the end", [](std::string& b) { Put(b, 0x28, 8, b.size()); }},
        {"section names out of range", [](std::string& b) { Put(b, 0x3E, 2, 0xFFF0); }},
        {"odd section header size", [](std::string& b) { Put(b, 0x3A, 2, 40); }},
        {"segments beyond the end", [](std::string& b) { Put(b, 0x20, 8, b.size() - 8); }},
    };
    for (const auto& [what, damage] : cases) {
        std::string bytes = fixture;
        damage(bytes);
        const std::string before = bytes;
        EXPECT_FALSE(mail::StripDebugInformation(bytes)) << what;
        // Every refusal must leave the bytes exactly as they were.
        EXPECT_TRUE(bytes == before) << what;
    }
    // /usr/bin/true stands for an installed program that has nothing left to strip.
    std::string stripped = testenv::ReadFile("/usr/bin/true");
    const std::string before = stripped;
    EXPECT_FALSE(mail::StripDebugInformation(stripped)) << "a stripped program stays as it is";
    EXPECT_TRUE(stripped == before);
}
