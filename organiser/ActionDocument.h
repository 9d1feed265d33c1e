#pragma once
// An XML data file of the organiser in the data folder: "LumoDeskly_<name>", no extension.
// Holds the parsed tree and loads, saves and deletes the file.
#include "organiser/XML2_Element.h"
#include "organiser/XML2_Reader.h"
#include "platform/BackgroundWriter.h"

#include <memory>
#include <string>

namespace organiser {

class CActionDocument {
public:
    // Whether the user hears about a damaged file (the horoscope is fetched again anyway).
    enum class DamageNotice { Tell, Silent };

    // The path is fixed here: data folder, application name, "_" and the name.
    explicit CActionDocument(const std::string& name, DamageNotice notice = DamageNotice::Tell);
    virtual ~CActionDocument();

    CActionDocument(const CActionDocument&) = delete;
    CActionDocument& operator=(const CActionDocument&) = delete;

    // Reads the file, after removing temporary files that interrupted saves left. No file: an
    // empty "DATABASE" root, true. A file that cannot be opened, read or parsed, or is larger
    // than the reader takes: its message where there is one, the file is moved aside to
    // "<path>.damaged-<YYYYMMDD-HHMMSS>" and the user told where it went (unless the notice
    // is Silent); no root, false. onRootChild, when given, sees each child of the root as
    // the file is read (see XML2_Reader::SetRootChildHandler).
    bool Load(const XML2_Reader::ChildHandler& onRootChild = {});
    // Load(), and on failure go on with an empty "DATABASE" root, as if no file had existed.
    bool LoadOrStartEmpty(const XML2_Reader::ChildHandler& onRootChild = {});

    // Replaces the file whole (temporary file and rename, so a failed or interrupted save
    // leaves the old file as it was). A failure shows string 104 and returns false; the tree
    // stays as it is. Without a root nothing happens and true comes back.
    bool Save();
    // Save() without any message box, for callers off the user-interface thread.
    bool TrySave(std::string* error = nullptr);
    // Renders the tree now and leaves writing and flushing it to the document's own worker,
    // so the caller never waits on the disk. Saves go one at a time and the latest wins; a
    // failure shows string 104 once the event loop gets to it, and the tree stays as it is
    // for the next save. Save() and TrySave() first wait for these, and so does the end
    // of the document.
    void SaveInBackground();
    // Waits until every background save asked for is written (or has failed).
    void FinishBackgroundSaves();

    // Deletes the data file; false when it is missing or cannot be deleted.
    bool DeleteFile();

    XML2_Element* Root() { return root_.get(); }
    const XML2_Element* Root() const { return root_.get(); }
    // Replaces the tree (null allowed).
    void SetRoot(std::unique_ptr<XML2_Element> root);
    // An empty "DATABASE" root.
    void StartEmpty();

    const std::string& Name() const { return name_; }
    const std::string& Path() const { return path_; }

    // "<data folder><application name>_<name>".
    static std::string DataFilePath(const std::string& name);
    // The rendering of the tree that Save() writes.
    static std::string Serialize(const XML2_Element& root);

private:
    void KeepDamagedFile();

    std::unique_ptr<XML2_Element> root_;
    std::string path_;
    std::string name_;
    DamageNotice notice_;
    bool reportingFailure_ = false;
    // Last: it finishes its writes and stops before anything it reports to goes.
    std::unique_ptr<platform::BackgroundWriter> writer_;
};

}  // namespace organiser
