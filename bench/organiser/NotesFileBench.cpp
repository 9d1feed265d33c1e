// Loading and saving a notes file of 10,000 entries, beside pugixml doing the same work on
// the same file: parse into a tree, render the tree, and replace the file on disk.
#include "organiser/Action.h"
#include "organiser/XML2_Reader.h"
#include "platform/AtomicFile.h"
#include "platform/Paths.h"

#include <benchmark/benchmark.h>
#include <expat.h>
#include <pugixml.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

using namespace organiser;

namespace {

// Every benchmark reports items per second on this count of notes.
constexpr int kEntries = 10000;

// A private program folder holding one notes file, made once per run.
const std::string& NotesPath() {
    // The lambda runs once for the whole run, so every benchmark shares one file and the setup
    // stays outside the timed loops.
    static const std::string path = [] {
        const char* base = std::getenv("TMPDIR");
        // mkdtemp replaces the trailing XXXXXX in place, which is why the string's own buffer is
        // passed.
        std::string dir = std::string(base && *base ? base : "/tmp") + "/deskly-bench-XXXXXX";
        if (!::mkdtemp(dir.data())) throw std::runtime_error("mkdtemp failed");
        platform::OverrideApplicationName("LumoDeskly");
        // The program folder is pointed at the fresh directory before the first CActionNotes is
        // made. The cleanup below removes the parent of notes.Path(), so the file is expected to
        // sit directly in that directory.
        platform::OverrideModuleFolder(dir);
        CActionNotes notes;
        for (int i = 0; i < kEntries; ++i) {
            CActionEntry e;
            e.SetText("Note number " + std::to_string(i) +
                      "\r\nsecond line with Gr\xFC\xDF"
                      "e & <more> text");
            // The positions repeat with the index; for example, i = 1234 gives x 244 and y 544, so
            // x stays within 10 to 1009 and y within 10 to 709.
            e.wndX = 10 + i % 1000;
            e.wndY = 10 + i % 700;
            notes.Add(e);
        }
        if (!notes.Save()) throw std::runtime_error("cannot write the notes file");
        // The cleanup is registered only after a successful save, so a failed setup leaves the
        // directory behind.
        std::atexit([] { std::filesystem::remove_all(std::filesystem::path(NotesPath()).parent_path()); });
        return notes.Path();
    }();
    return path;
}

// Collects pugixml's output in memory, so that rendering is timed without any file writing.
struct StringWriter : pugi::xml_writer {
    std::string out;
    void write(const void* data, size_t size) override { out.append(static_cast<const char*>(data), size); }
};

std::string PugiRender(const pugi::xml_document& doc) {
    StringWriter writer;
    // The output is raw with no indentation and Latin-1 encoded, so it is comparable with the file
    // as written.
    doc.save(writer, "", pugi::format_raw, pugi::encoding_latin1);
    return std::move(writer.out);
}

void BM_Load_Deskly(benchmark::State& state) {
    // The call is made before the loop so that creating the file never falls inside the timed
    // iterations.
    NotesPath();
    for (auto _ : state) {
        CActionNotes notes;
        if (!notes.Load()) state.SkipWithError("load failed");
        // DoNotOptimize keeps the loaded tree from being discarded as unused.
        benchmark::DoNotOptimize(notes.Root()->childCount());
    }
    // Items are iterations times kEntries, so the reported rate is notes per second.
    state.SetItemsProcessed(state.iterations() * kEntries);
}

void BM_Load_Pugixml(benchmark::State& state) {
    const std::string& path = NotesPath();
    for (auto _ : state) {
        pugi::xml_document doc;
        if (!doc.load_file(path.c_str())) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(doc.first_child().first_child());
    }
    state.SetItemsProcessed(state.iterations() * kEntries);
}

// The floor for a load: expat reading the file and parsing it with empty handlers.
void BM_Load_ExpatAlone(benchmark::State& state) {
    const std::string& path = NotesPath();
    for (auto _ : state) {
        // The file is read inside the loop because the two parser benchmarks also read from disk
        // on each iteration.
        std::ifstream in(path, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // A fresh parser on each iteration matches the others, which build a new document each
        // time; the handlers are captureless lambdas, so they convert to the plain function
        // pointers expat takes.
        XML_Parser parser = XML_ParserCreate(nullptr);
        XML_SetElementHandler(
            parser, [](void*, const XML_Char*, const XML_Char**) {}, [](void*, const XML_Char*) {});
        XML_SetCharacterDataHandler(parser, [](void*, const XML_Char*, int) {});
        // The whole buffer goes in one call with isFinal set, so parse errors at the end are
        // reported here.
        if (XML_Parse(parser, bytes.data(), static_cast<int>(bytes.size()), 1) != XML_STATUS_OK)
            state.SkipWithError("parse failed");
        XML_ParserFree(parser);
    }
    state.SetItemsProcessed(state.iterations() * kEntries);
}

void BM_Render_Deskly(benchmark::State& state) {
    CActionNotes notes;
    NotesPath();
    // Only serialization is timed, because the load happens before the loop.
    notes.Load();
    for (auto _ : state) benchmark::DoNotOptimize(CActionDocument::Serialize(*notes.Root()));
    state.SetItemsProcessed(state.iterations() * kEntries);
}

void BM_Render_Pugixml(benchmark::State& state) {
    pugi::xml_document doc;
    doc.load_file(NotesPath().c_str());
    for (auto _ : state) benchmark::DoNotOptimize(PugiRender(doc));
    state.SetItemsProcessed(state.iterations() * kEntries);
}

// Both replace the file the same safe way: temporary file, flush, rename.
void BM_Save_Deskly(benchmark::State& state) {
    CActionNotes notes;
    NotesPath();
    notes.Load();
    // Each iteration rewrites the same file from the same tree.
    for (auto _ : state)
        if (!notes.Save()) state.SkipWithError("save failed");
    state.SetItemsProcessed(state.iterations() * kEntries);
}

void BM_Save_Pugixml(benchmark::State& state) {
    pugi::xml_document doc;
    const std::string& path = NotesPath();
    doc.load_file(path.c_str());
    for (auto _ : state)
        if (!platform::WriteFileAtomically(path, PugiRender(doc))) state.SkipWithError("save failed");
    state.SetItemsProcessed(state.iterations() * kEntries);
}

}  // namespace

// Results are reported in milliseconds, since one pass over 10,000 notes is far longer than the
// default unit.
BENCHMARK(BM_Load_Deskly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Load_Pugixml)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Load_ExpatAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Render_Deskly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Render_Pugixml)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Save_Deskly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Save_Pugixml)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
