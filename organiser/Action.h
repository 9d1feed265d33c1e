#pragma once
// The entry stores: notes and birthdays, each the children "ENTRY" of its document's root.
#include "organiser/ActionDocument.h"
#include "organiser/ActionEntry.h"

#include <cstdint>
#include <string>
#include <unordered_map>

namespace organiser {

class CAction : public CActionDocument {
public:
    explicit CAction(const std::string& name) : CActionDocument(name) {}

    // 1 birthdays, 2 notes.
    virtual int GetType() const = 0;

    // Starts a walk: true when there is a root with a child "ENTRY".
    bool HasEntries();
    // Reads the next child into entry; false at the end, at a child that is not an "ENTRY"
    // or one that cannot be read (a missing required attribute is shown first).
    bool Next(CActionEntry& entry);
    // Like Next, giving the text in display form and the date as "%d.%m.%Y"; the child read,
    // or null when the walk has ended.
    XML2_Element* NextForDisplay(std::string& text, std::string& dateText);

    // Appends an "ENTRY"; an entry with id 0 gets one more than the largest id, and entry.id
    // takes the id given. False without a root.
    bool Add(CActionEntry& entry);
    // The first "ENTRY" with that "_id_"; false for id 0, without a root or without a match.
    bool FindById(std::int32_t id, CActionEntry& entry);
    // Removes and destroys the first "ENTRY" with that "_id_".
    bool DeleteById(std::int32_t id);

    // Number of "ENTRY" children.
    int EntryCount();

    // Reads one "ENTRY" element into entry; kind and store are left alone.
    static bool ReadEntry(const XML2_Element& element, CActionEntry& entry);

private:
    XML2_Element* FindElement(std::int32_t id);
    void EnsureIndex();
    void RebuildIndex();
    bool IndexCurrent() const;

    int position_ = 0;

    // Id → first "ENTRY" with it, so that lookups stay fast in large stores. Rebuilt whenever
    // the root or its list of children changed behind the store's back.
    struct IdIndex {
        std::unordered_map<std::int32_t, XML2_Element*> first;
        std::uint64_t generation = ~std::uint64_t{0};
        std::uint64_t version = ~std::uint64_t{0};
        const XML2_Element* root = nullptr;
        bool duplicates = false;
        bool largestKnown = false;
        std::uint32_t largest = 0;  // largest "_id_" among all children, compared unsigned
        int entries = 0;
    } index_;
};

class CActionNotes : public CAction {
public:
    CActionNotes() : CAction("Notes") {}
    int GetType() const override { return 2; }
};

class CActionTimer : public CAction {
public:
    CActionTimer() : CAction("Timer") {}
    int GetType() const override { return 1; }

    // NextForDisplay, then the display text split at "_name_" into comment and name.
    XML2_Element* NextForList(std::string& comment, std::string& dateText, std::string& name);
};

}  // namespace organiser
