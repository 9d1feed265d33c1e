/*
 * CAction keeps an index of the root's children next to the tree its CActionDocument owns. For
 * each "_id_" it holds the first unmarked "ENTRY" and a count; it also holds the marked deletions,
 * the largest id with how many carry it, and the entry and child counts. The index is built from
 * the reader's callback during a load or by a fresh pass, and is replaced whenever the tree is.
 * Deleting only marks an entry; RemoveDeleted, run by Root, the saves and id assignment, drops all
 * marks in one pass and recounts a stale largest id. Walks keep their place in position_, reset by
 * HasEntries and advanced by Next.
 */
#include "organiser/Action.h"

#include "organiser/ActionText.h"
#include "organiser/XML2_Exception.h"

namespace organiser {

namespace {
const std::string kEntry = "ENTRY";
const std::string kId = "_id_";
}  // namespace

CAction::CAction(const std::string& name) : document_(name) { RebuildIndex(); }

CAction::~CAction() = default;

// The index of a file is built as the file is read, while each entry is fresh in memory. It
// takes the old one's place only together with the tree it belongs to: the messages of a
// failed load run an event loop, and meanwhile the old tree and its index stay as they were.
bool CAction::Load() {
    Index read;
    // When the document takes an early-parsed tree the handler is never called, so read.children
    // stays 0 and TakeIndex rebuilds over that tree.
    const bool loaded = document_.Load([&read](XML2_Element& child) { read.Add(&child); });
    TakeIndex(loaded, std::move(read));
    return loaded;
}

bool CAction::LoadOrStartEmpty() {
    Index read;
    const bool loaded = document_.LoadOrStartEmpty([&read](XML2_Element& child) { read.Add(&child); });
    TakeIndex(loaded, std::move(read));
    return loaded;
}

void CAction::TakeIndex(bool loaded, Index&& read) {
    const XML2_Element* root = document_.Root();
    // A missing file gives an empty root, 0 children of 0, and is accepted. A failed load leaves
    // no root, and the rebuild resets the index to empty.
    if (loaded && root && read.children == root->childCount())
        index_ = std::move(read);
    else
        RebuildIndex();
}

void CAction::StartEmpty() {
    document_.StartEmpty();
    RebuildIndex();
}

bool CAction::Save() {
    RemoveDeleted();
    return document_.Save();
}

bool CAction::TrySave(std::string* error) {
    RemoveDeleted();
    return document_.TrySave(error);
}

void CAction::SaveInBackground() {
    RemoveDeleted();
    document_.SaveInBackground();
}

const XML2_Element* CAction::Root() const {
    RemoveDeleted();
    return document_.Root();
}

bool CAction::DeleteFile() { return document_.DeleteFile(); }

// Fields not in the element keep the values entry had; the optional notify and yearC are taken
// only when present. A missing required attribute raises XML2_Exception, whose message is shown;
// an unparsable date or any other exception just gives false.
bool CAction::ReadEntry(const XML2_Element& element, CActionEntry& entry) {
    if (element.Name() != kEntry || element.attributeCount() == 0) return false;
    // Read into a copy so that a failed read leaves the caller's record as it was.
    CActionEntry read = entry;
    try {
        read.SetText(std::string(element.requireAttribute("text")));
        read.id = ReadInteger(element.requireAttribute(kId));
        if (const std::string_view* notify = element.getAttribute("notify")) read.notify = ReadInteger(*notify);
        read.wndY = ReadInteger(element.requireAttribute("wndY"));
        read.wndX = ReadInteger(element.requireAttribute("wndX"));
        if (const std::string_view* yearC = element.getAttribute("yearC")) read.yearC = ReadInteger(*yearC);
        platform::COleDateTime date;
        if (!date.ParseDateTime(std::string(element.requireAttribute("date")))) return false;
        read.date = date;
    } catch (const XML2_Exception& e) {
        e.showMessage();
        return false;
    } catch (...) {
        return false;
    }
    entry = std::move(read);
    return true;
}

bool CAction::HasEntries() {
    position_ = 0;
    return Root() && Root()->findChild(kEntry);
}

bool CAction::Next(CActionEntry& entry) {
    if (!Root()) return false;
    const XML2_Element* child = Root()->childAt(position_);
    if (!child) return false;
    // The position moves on even when the child cannot be read, so the next call goes past it.
    ++position_;
    return ReadEntry(*child, entry);
}

const XML2_Element* CAction::NextForDisplay(std::string& text, std::string& dateText) {
    if (!Root()) return nullptr;
    // The child is fetched before Next moves the position so that it can be returned; dateText
    // stays as it was when the date is invalid.
    const XML2_Element* child = Root()->childAt(position_);
    CActionEntry entry;
    if (!child || !Next(entry)) return nullptr;
    text = entry.DisplayText();
    if (entry.date.IsValid()) dateText = entry.date.Format("%d.%m.%Y");
    return child;
}

const XML2_Element* CActionTimer::NextForList(std::string& comment, std::string& dateText, std::string& name) {
    std::string text;
    const XML2_Element* child = NextForDisplay(text, dateText);
    if (child) {
        comment = ExtractPart(text, "_name_", 0);
        name = ExtractPart(text, "_name_", 1);
    }
    return child;
}

// Every child is counted. Ids are compared unsigned, so an id of -1 ranks above all others as
// 4294967295. Children with an id that are not "ENTRY" still count toward the largest id but never
// enter byId. Example: ids 3, 7, 7 give largestId 7 with largestCount 2.
void CAction::Index::Add(XML2_Element* child) {
    ++children;
    const std::string_view* value = child->getAttribute(kId);
    bool isEntry = child->Name() == kEntry;
    if (isEntry) ++entries;
    if (!value) return;
    std::int32_t id = ReadInteger(*value);
    auto unsignedId = static_cast<std::uint32_t>(id);
    // While the largest is stale it is left alone; RemoveDeleted later recounts it over every
    // child, this one included.
    if (!largestStale) {
        if (unsignedId > largestId) {
            largestId = unsignedId;
            largestCount = 1;
        } else if (unsignedId == largestId) {
            ++largestCount;
        }
    }
    if (!isEntry) return;
    IdSlot& slot = byId[id];
    if (!slot.first) slot.first = child;  // an earlier entry with the same id stays first
    ++slot.count;
}

void CAction::RebuildIndex() {
    index_ = Index();
    XML2_Element* root = document_.Root();
    if (!root) return;
    index_.byId.reserve(static_cast<std::size_t>(root->childCount()));
    for (int i = 0; i < root->childCount(); ++i) index_.Add(root->childAt(i));
}

void CAction::RemoveDeleted() const {
    XML2_Element* root = document_.Root();
    if (!root) return;
    if (!index_.deleted.empty()) {
        root->RemoveChildrenIf([this](const XML2_Element& child) { return index_.deleted.contains(&child); });
        index_.deleted.clear();
    }
    if (!index_.largestStale) return;
    index_.largestId = 0;
    index_.largestCount = 0;
    for (int i = 0; i < root->childCount(); ++i) {
        const std::string_view* value = root->childAt(i)->getAttribute(kId);
        if (!value) continue;
        auto id = static_cast<std::uint32_t>(ReadInteger(*value));
        if (id > index_.largestId) {
            index_.largestId = id;
            // A new largest restarts the count at 0 and the next line counts it, so ids 5, 9, 9
            // end as largestId 9, largestCount 2.
            index_.largestCount = 0;
        }
        if (id == index_.largestId) ++index_.largestCount;
    }
    index_.largestStale = false;
}

bool CAction::FindById(std::int32_t id, CActionEntry& entry) const {
    if (id == 0) return false;
    auto it = index_.byId.find(id);
    return it != index_.byId.end() && ReadEntry(*it->second.first, entry);
}

bool CAction::DeleteById(std::int32_t id) {
    if (id == 0) return false;
    auto it = index_.byId.find(id);
    if (it == index_.byId.end()) return false;
    XML2_Element* gone = it->second.first;
    index_.deleted.insert(gone);
    --index_.entries;
    // The element stays in the tree until RemoveDeleted, so its pointer in deleted stays valid,
    // and the search below skips it.
    if (--it->second.count == 0) {
        index_.byId.erase(it);
    } else {
        // Only a hand-made file repeats an id: the next entry with it becomes the first.
        const XML2_Element* root = document_.Root();
        XML2_Element* next = nullptr;
        bool after = false;
        for (int i = 0; i < root->childCount() && !next; ++i) {
            XML2_Element* child = root->childAt(i);
            if (child == gone) {
                after = true;
            } else if (after && child->Name() == kEntry && !index_.deleted.contains(child)) {
                const std::string_view* value = child->getAttribute(kId);
                if (value && ReadInteger(*value) == id) next = child;
            }
        }
        it->second.first = next;
    }
    // Example: with ids 4 and 9, deleting 9 drops largestCount to 0 and marks the largest stale.
    // The next Add with id 0 recounts, finds 4 and gives 5.
    if (!index_.largestStale && static_cast<std::uint32_t>(id) == index_.largestId && --index_.largestCount == 0)
        index_.largestStale = true;
    return true;
}

bool CAction::Add(CActionEntry& entry) {
    XML2_Element* root = document_.Root();
    if (!root) return false;
    // A stale largest is recounted first, so the new id follows the largest id still present.
    if (entry.id == 0 && index_.largestStale) RemoveDeleted();
    auto element = std::make_unique<XML2_Element>(kEntry);
    // The index knows the largest id, so assignId need not scan the children again.
    std::int32_t id = entry.id != 0 ? entry.id : static_cast<std::int32_t>(index_.largestId + 1u);
    entry.id = element->assignId(root, id);
    element->setAttribute("text", entry.text);
    element->setAttribute("date", entry.DateText());
    element->setAttribute("wndX", entry.wndX);
    element->setAttribute("wndY", entry.wndY);
    element->setAttribute("yearC", entry.yearC);
    if (entry.notify != -1) element->setAttribute("notify", entry.notify);
    // addChild hands back the element now in the tree, and it is indexed at once so that FindById
    // sees it.
    index_.Add(root->addChild(std::move(element)));
    return true;
}

}  // namespace organiser
