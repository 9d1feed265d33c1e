#pragma once
// The entry stores: notes and birthdays, each the children "ENTRY" of its document's root.
// A store owns its document; callers see the tree only read-only, so every change to the
// entries goes through the store and its id index always matches the tree.
#include "organiser/ActionDocument.h"
#include "organiser/ActionEntry.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace organiser {

class CAction {
public:
    explicit CAction(const std::string& name);
    virtual ~CAction();

    CAction(const CAction&) = delete;
    CAction& operator=(const CAction&) = delete;

    // 1 birthdays, 2 notes.
    virtual int GetType() const = 0;

    // The data file, as CActionDocument does it.
    bool Load();
    bool LoadOrStartEmpty();
    bool Save();
    bool TrySave(std::string* error = nullptr);
    // As CActionDocument: written and flushed by the document's worker, the latest winning.
    void SaveInBackground();
    void FinishBackgroundSaves() { document_.FinishBackgroundSaves(); }
    bool DeleteFile();
    // An empty "DATABASE" root.
    void StartEmpty();
    const std::string& Name() const { return document_.Name(); }
    const std::string& Path() const { return document_.Path(); }
    // The tree, for reading only; null after a failed Load. Entries deleted since the last
    // look at the tree are gone from it.
    const XML2_Element* Root() const;

    // Starts a walk: true when there is a root with a child "ENTRY".
    bool HasEntries();
    // Reads the next child into entry; false at the end, at a child that is not an "ENTRY"
    // or one that cannot be read (a missing required attribute is shown first).
    bool Next(CActionEntry& entry);
    // Like Next, giving the text in display form and the date as "%d.%m.%Y"; the child read,
    // or null when the walk has ended.
    const XML2_Element* NextForDisplay(std::string& text, std::string& dateText);

    // Appends an "ENTRY"; an entry with id 0 gets one more than the largest id, and entry.id
    // takes the id given. False without a root.
    bool Add(CActionEntry& entry);
    // The first "ENTRY" with that "_id_"; false for id 0, without a root or without a match.
    bool FindById(std::int32_t id, CActionEntry& entry) const;
    // Removes and destroys the first "ENTRY" with that "_id_".
    bool DeleteById(std::int32_t id);

    // Number of "ENTRY" children.
    int EntryCount() const { return index_.entries; }

    // Reads one "ENTRY" element into entry; kind and store are left alone.
    static bool ReadEntry(const XML2_Element& element, CActionEntry& entry);

private:
    // A deletion only takes the entry out of the index and marks it; the marked children
    // leave the tree together at the next walk, save or look at the tree. So a shutdown
    // that deletes and adds back every note costs one pass, not one per note.
    struct IdSlot {
        XML2_Element* first = nullptr;  // the first unmarked "ENTRY" with the id
        int count = 0;                  // unmarked "ENTRY"s with the id (more than one only in odd files)
    };
    struct Index {
        std::unordered_map<std::int32_t, IdSlot> byId;
        std::unordered_set<const XML2_Element*> deleted;
        // Largest "_id_" among the unmarked children, compared unsigned, and how many carry
        // it; when the last of them is deleted it is worked out again at the next pass.
        std::uint32_t largestId = 0;
        int largestCount = 0;
        bool largestStale = false;
        int entries = 0;
        int children = 0;  // children of the root taken in
        // Takes in the next child of the root.
        void Add(XML2_Element* child);
    };

    void RebuildIndex();
    // The index built while the file was read, if it is the whole of the tree now held.
    void TakeIndex(bool loaded, Index&& read);
    // Destroys the entries DeleteById took out of the index, in one pass over the children.
    void RemoveDeleted() const;

    // Mutable only so that a look at the tree can first drop the deleted entries: what
    // anyone sees is the same as if they had been removed at once.
    mutable CActionDocument document_;
    int position_ = 0;
    mutable Index index_;
};

class CActionNotes : public CAction {
public:
    static constexpr const char* kName = "Notes";
    CActionNotes() : CAction(kName) {}
    int GetType() const override { return 2; }
};

class CActionTimer : public CAction {
public:
    static constexpr const char* kName = "Timer";
    CActionTimer() : CAction(kName) {}
    int GetType() const override { return 1; }

    // NextForDisplay, then the display text split at "_name_" into comment and name.
    const XML2_Element* NextForList(std::string& comment, std::string& dateText, std::string& name);
};

}  // namespace organiser
