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

bool CAction::Load() {
    bool loaded = document_.Load();
    RebuildIndex();
    return loaded;
}

bool CAction::LoadOrStartEmpty() {
    bool loaded = document_.LoadOrStartEmpty();
    RebuildIndex();
    return loaded;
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

bool CAction::ReadEntry(const XML2_Element& element, CActionEntry& entry) {
    if (element.Name() != kEntry || element.attributeCount() == 0) return false;
    // Read into a copy so that a failed read leaves the caller's record as it was.
    CActionEntry read = entry;
    try {
        read.SetText(element.requireAttribute("text"));
        read.id = ReadInteger(element.requireAttribute(kId));
        if (const std::string* notify = element.getAttribute("notify")) read.notify = ReadInteger(*notify);
        read.wndY = ReadInteger(element.requireAttribute("wndY"));
        read.wndX = ReadInteger(element.requireAttribute("wndX"));
        if (const std::string* yearC = element.getAttribute("yearC")) read.yearC = ReadInteger(*yearC);
        platform::COleDateTime date;
        if (!date.ParseDateTime(element.requireAttribute("date"))) return false;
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
    ++position_;
    return ReadEntry(*child, entry);
}

const XML2_Element* CAction::NextForDisplay(std::string& text, std::string& dateText) {
    if (!Root()) return nullptr;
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

void CAction::IndexChild(XML2_Element* child) {
    const std::string* value = child->getAttribute(kId);
    bool isEntry = child->Name() == kEntry;
    if (isEntry) ++entries_;
    if (!value) return;
    std::int32_t id = ReadInteger(*value);
    auto unsignedId = static_cast<std::uint32_t>(id);
    if (!largestStale_) {
        if (unsignedId > largestId_) {
            largestId_ = unsignedId;
            largestCount_ = 1;
        } else if (unsignedId == largestId_) {
            ++largestCount_;
        }
    }
    if (!isEntry) return;
    IdSlot& slot = byId_[id];
    if (!slot.first) slot.first = child;  // an earlier entry with the same id stays first
    ++slot.count;
}

void CAction::RebuildIndex() {
    byId_.clear();
    deleted_.clear();
    largestId_ = 0;
    largestCount_ = 0;
    largestStale_ = false;
    entries_ = 0;
    XML2_Element* root = document_.Root();
    if (!root) return;
    byId_.reserve(static_cast<std::size_t>(root->childCount()));
    for (int i = 0; i < root->childCount(); ++i) IndexChild(root->childAt(i));
}

void CAction::RemoveDeleted() const {
    XML2_Element* root = document_.Root();
    if (!root) return;
    if (!deleted_.empty()) {
        root->RemoveChildrenIf([this](const XML2_Element& child) { return deleted_.count(&child) != 0; });
        deleted_.clear();
    }
    if (!largestStale_) return;
    largestId_ = 0;
    largestCount_ = 0;
    for (int i = 0; i < root->childCount(); ++i) {
        const std::string* value = root->childAt(i)->getAttribute(kId);
        if (!value) continue;
        auto id = static_cast<std::uint32_t>(ReadInteger(*value));
        if (id > largestId_) {
            largestId_ = id;
            largestCount_ = 0;
        }
        if (id == largestId_) ++largestCount_;
    }
    largestStale_ = false;
}

bool CAction::FindById(std::int32_t id, CActionEntry& entry) const {
    if (id == 0) return false;
    auto it = byId_.find(id);
    return it != byId_.end() && ReadEntry(*it->second.first, entry);
}

bool CAction::DeleteById(std::int32_t id) {
    if (id == 0) return false;
    auto it = byId_.find(id);
    if (it == byId_.end()) return false;
    XML2_Element* gone = it->second.first;
    deleted_.insert(gone);
    --entries_;
    if (--it->second.count == 0) {
        byId_.erase(it);
    } else {
        // Only a hand-made file repeats an id: the next entry with it becomes the first.
        const XML2_Element* root = document_.Root();
        XML2_Element* next = nullptr;
        bool after = false;
        for (int i = 0; i < root->childCount() && !next; ++i) {
            XML2_Element* child = root->childAt(i);
            if (child == gone) {
                after = true;
            } else if (after && child->Name() == kEntry && !deleted_.count(child)) {
                const std::string* value = child->getAttribute(kId);
                if (value && ReadInteger(*value) == id) next = child;
            }
        }
        it->second.first = next;
    }
    if (!largestStale_ && static_cast<std::uint32_t>(id) == largestId_ && --largestCount_ == 0) largestStale_ = true;
    return true;
}

bool CAction::Add(CActionEntry& entry) {
    XML2_Element* root = document_.Root();
    if (!root) return false;
    if (entry.id == 0 && largestStale_) RemoveDeleted();
    auto element = std::make_unique<XML2_Element>(kEntry);
    // The index knows the largest id, so assignId need not scan the children again.
    std::int32_t id = entry.id != 0 ? entry.id : static_cast<std::int32_t>(largestId_ + 1u);
    entry.id = element->assignId(root, id);
    element->setAttribute("text", entry.text);
    element->setAttribute("date", entry.DateText());
    element->setAttribute("wndX", entry.wndX);
    element->setAttribute("wndY", entry.wndY);
    element->setAttribute("yearC", entry.yearC);
    if (entry.notify != -1) element->setAttribute("notify", entry.notify);
    IndexChild(root->addChild(std::move(element)));
    return true;
}

}  // namespace organiser
