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

bool CAction::Save() { return document_.Save(); }

bool CAction::TrySave(std::string* error) { return document_.TrySave(error); }

bool CAction::DeleteFile() { return document_.DeleteFile(); }

bool CAction::ReadEntry(const XML2_Element& element, CActionEntry& entry) {
    if (element.name() != kEntry || element.attributeCount() == 0) return false;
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
    bool isEntry = child->name() == kEntry;
    if (isEntry) ++entries_;
    if (!value) return;
    std::int32_t id = ReadInteger(*value);
    if (static_cast<std::uint32_t>(id) > largestId_) largestId_ = static_cast<std::uint32_t>(id);
    if (isEntry) firstById_.emplace(id, child);  // an earlier entry with the same id stays first
}

void CAction::RebuildIndex() {
    firstById_.clear();
    largestId_ = 0;
    entries_ = 0;
    XML2_Element* root = document_.Root();
    if (!root) return;
    firstById_.reserve(static_cast<std::size_t>(root->childCount()));
    for (int i = 0; i < root->childCount(); ++i) IndexChild(root->childAt(i));
}

bool CAction::FindById(std::int32_t id, CActionEntry& entry) const {
    if (id == 0) return false;
    auto it = firstById_.find(id);
    return it != firstById_.end() && ReadEntry(*it->second, entry);
}

bool CAction::DeleteById(std::int32_t id) {
    if (id == 0) return false;
    auto it = firstById_.find(id);
    if (it == firstById_.end()) return false;
    XML2_Element* root = document_.Root();
    root->removeChildAt(root->indexOfChild(it->second));
    // Removing a child costs a pass over the children anyway; a fresh index finds a later
    // entry with the same id and the new largest id.
    RebuildIndex();
    return true;
}

bool CAction::Add(CActionEntry& entry) {
    XML2_Element* root = document_.Root();
    if (!root) return false;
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
