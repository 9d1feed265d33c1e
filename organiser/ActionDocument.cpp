/*
 * CActionDocument owns the XML tree of one named data file in the application's data folder. Load
 * takes an early-parsed tree when one is available; otherwise it parses the file and passes each
 * root child to the caller's handler. On a read failure the damaged file is moved aside and, as
 * DamageNotice says, the user is told. TrySave waits for background writes and writes atomically
 * on the calling thread. SaveInBackground serializes the tree on the calling thread and hands the
 * bytes to a BackgroundWriter made on first use.
 */
#include "organiser/ActionDocument.h"

#include "app/ErrorReport.h"
#include "app/Translator.h"
#include "organiser/EarlyParse.h"
#include "organiser/Exception.h"
#include "organiser/XML2_Exception.h"
#include "organiser/XML2_Reader.h"
#include "organiser/XML2_Writer.h"
#include "platform/AtomicFile.h"
#include "platform/MessageBox.h"
#include "platform/Paths.h"

#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace organiser {

namespace {

constexpr const char* kKeptAside =
    "The file\n\t%s\n\ncould not be read. It has been kept as\n\t%s\n\nand an empty one is used in its place.";
constexpr const char* kCannotRead = "File \n\t%s\n\ncan not be read because of the following reason:\n\n\t%s.";

// call_once lets every document call this while the pairs are registered only once, even from
// several threads.
void RegisterPairs() {
    static std::once_flag once;
    std::call_once(once, [] {
        app::AddPairUtf8(kKeptAside,
                         "Die Datei\n\t%s\n\nkonnte nicht gelesen werden. Sie wurde als\n\t%s\n\naufbewahrt, "
                         "und an ihrer Stelle wird eine leere verwendet.@");
        app::AddPairUtf8(kCannotRead, "Die Datei \n\t%s\n\nkann aus folgendem Grund nicht gelesen werden:\n\n\t%s.@");
    });
}

// Fills the first two "%s" in order and leaves any further one as it is. The arguments are not
// searched, so a path holding "%s" is copied literally. Example: "a %s b %s" with x and y gives "a
// x b y".
std::string FillTwo(const std::string& format, const std::string& a, const std::string& b) {
    std::string out;
    std::size_t start = 0;
    const std::string* args[] = {&a, &b};
    int next = 0;
    for (std::size_t hit; next < 2 && (hit = format.find("%s", start)) != std::string::npos; start = hit + 2)
        out.append(format, start, hit - start).append(*args[next++]);
    return out.append(format, start, std::string::npos);
}

}  // namespace

// The root starts as an empty "DATABASE" element, so the tree can be used before any load.
CActionDocument::CActionDocument(const std::string& name, DamageNotice notice)
    : root_(std::make_unique<XML2_Element>("DATABASE")), path_(DataFilePath(name)), name_(name), notice_(notice) {
    RegisterPairs();
}

CActionDocument::~CActionDocument() = default;

std::string CActionDocument::DataFilePath(const std::string& name) {
    return platform::DataFolder() + platform::ApplicationName() + "_" + name;
}

// The old tree is destroyed here, so pointers into it held elsewhere become invalid.
void CActionDocument::SetRoot(std::unique_ptr<XML2_Element> root) { root_ = std::move(root); }

void CActionDocument::StartEmpty() { SetRoot(std::make_unique<XML2_Element>("DATABASE")); }

bool CActionDocument::Load(const XML2_Reader::ChildHandler& onRootChild) {
    // What interrupted saves left behind is of no use to anyone.
    platform::RemoveStaleTemporaryFiles(path_);
    // A missing file is a success with an empty tree.
    if (!platform::FileExists(path_)) {
        StartEmpty();
        return true;
    }
    try {
        std::unique_ptr<XML2_Element> root;
        if (!TakeEarlyParse(path_, root)) {
            XML2_Reader reader;
            reader.SetRootChildHandler(onRootChild);
            root = reader.parseFile(path_);
        }
        SetRoot(std::move(root));
        return true;
    } catch (const IOException& e) {
        // An IO failure is shown only with DamageNotice::Tell; either way the file is moved aside.
        if (notice_ == DamageNotice::Tell) e.showMessage();
        KeepDamagedFile();
    } catch (const XML2_Exception&) {
        // The parse error itself means nothing to the user; where the file went does.
        KeepDamagedFile();
    }
    // Emptied only now: the boxes above run an event loop, and whatever reads the entries
    // meanwhile must find them whole.
    SetRoot(nullptr);
    return false;
}

bool CActionDocument::LoadOrStartEmpty(const XML2_Reader::ChildHandler& onRootChild) {
    if (Load(onRootChild)) return true;
    StartEmpty();
    return false;
}

// A damaged file is never deleted: it keeps the user's entries for a rescue.
void CActionDocument::KeepDamagedFile() {
    std::string target;
    // The file is moved aside even when the notice is Silent. Error 0 means target names where the
    // file went; any other value is passed to strerror for the second message.
    const int error = platform::KeepDamagedFile(path_, target);
    if (notice_ == DamageNotice::Silent) return;
    if (error == 0) {
        std::string text = FillTwo(app::Tr(kKeptAside), path_, target);
        platform::AfxMessageBox(text, platform::MB_ICONWARNING | platform::MB_OK);
        return;
    }
    std::string text = FillTwo(app::Tr(kCannotRead), path_, std::strerror(error));
    platform::AfxMessageBox(text, platform::MB_ICONSTOP | platform::MB_OK);
}

std::string CActionDocument::Serialize(const XML2_Element& root) { return XML2_Writer::Render(root); }

bool CActionDocument::TrySave(std::string* error) {
    FinishBackgroundSaves();  // an older save must not land after this one
    // After a failed Load there is no tree; nothing is written, and the save counts as done.
    if (!root_) return true;
    try {
        // An IOException raised while serializing or writing is turned into error text below.
        return platform::WriteFileAtomically(path_, Serialize(*root_), error);
    } catch (const IOException& e) {
        if (error) *error = e.what();
        return false;
    }
}

bool CActionDocument::Save() {
    if (TrySave()) return true;
    app::ShowStringMessage(app::IDS_WRITE_ERROR, __FILE__, __LINE__);
    return false;
}

void CActionDocument::SaveInBackground() {
    if (!root_) return;
    std::string bytes;
    try {
        // Serialized on the calling thread, so the worker gets its own bytes and never reads the
        // tree.
        bytes = Serialize(*root_);
    } catch (const IOException&) {
        app::ShowStringMessage(app::IDS_WRITE_ERROR, __FILE__, __LINE__);
        return;
    }
    if (!writer_) {
        writer_ = std::make_unique<platform::BackgroundWriter>([this](const platform::BackgroundWriter::Outcome& o) {
            // One message at a time, however many saves fail while it is shown.
            if (o.ok || reportingFailure_) return;
            reportingFailure_ = true;
            app::ShowStringMessage(app::IDS_WRITE_ERROR, __FILE__, __LINE__);
            reportingFailure_ = false;
        });
    }
    writer_->Write(path_, std::move(bytes));
}

void CActionDocument::FinishBackgroundSaves() {
    if (writer_) writer_->Finish();
}

bool CActionDocument::DeleteFile() {
    FinishBackgroundSaves();  // a save on its way would bring the file back
    // False when the file cannot be removed, including when it does not exist.
    return ::unlink(path_.c_str()) == 0;
}

}  // namespace organiser
