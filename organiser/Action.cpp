#include "organiser/Action.h"

#include "organiser/ActionText.h"
#include "organiser/XML2_Exception.h"

namespace organiser {

namespace {
const std::string kEntry = "ENTRY";
const std::string kId = "_id_";
}  // namespace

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
    XML2_Element* child = Root()->childAt(position_);
    if (!child) return false;
    ++position_;
    return ReadEntry(*child, entry);
}

XML2_Element* CAction::NextForDisplay(std::string& text, std::string& dateText) {
    if (!Root()) return nullptr;
    XML2_Element* child = Root()->childAt(position_);
    CActionEntry entry;
    if (!child || !Next(entry)) return nullptr;
    text = entry.DisplayText();
    if (entry.date.IsValid()) dateText = entry.date.Format("%d.%m.%Y");
    return child;
}

XML2_Element* CActionTimer::NextForList(std::string& comment, std::string& dateText, std::string& name) {
    std::string text;
    XML2_Element* child = NextForDisplay(text, dateText);
    if (child) {
        comment = ExtractPart(text, "_name_", 0);
        name = ExtractPart(text, "_name_", 1);
    }
    return child;
}

bool CAction::IndexCurrent() const {
    const XML2_Element* root = Root();
    return root && index_.root == root && index_.generation == RootGeneration() &&
           index_.version == root->childrenVersion();
}

void CAction::RebuildIndex() {
    XML2_Element* root = Root();
    index_.first.clear();
    index_.duplicates = false;
    index_.largest = 0;
    index_.largestKnown = true;
    index_.entries = 0;
    index_.root = root;
    index_.generation = RootGeneration();
    index_.version = root ? root->childrenVersion() : 0;
    if (!root) return;
    index_.first.reserve(static_cast<std::size_t>(root->childCount()));
    for (int i = 0; i < root->childCount(); ++i) {
        XML2_Element* child = root->childAt(i);
        bool isEntry = child->name() == kEntry;
        if (isEntry) ++index_.entries;
        const std::string* value = child->getAttribute(kId);
        if (!value) continue;
        std::int32_t id = ReadInteger(*value);
        if (static_cast<std::uint32_t>(id) > index_.largest) index_.largest = static_cast<std::uint32_t>(id);
        if (isEntry && !index_.first.emplace(id, child).second) index_.duplicates = true;
    }
}

void CAction::EnsureIndex() {
    if (!IndexCurrent()) RebuildIndex();
}

XML2_Element* CAction::FindElement(std::int32_t id) {
    if (id == 0 || !Root()) return nullptr;
    auto lookUp = [&]() -> XML2_Element* {
        auto it = index_.first.find(id);
        if (it == index_.first.end()) return nullptr;
        const std::string* value = it->second->getAttribute(kId);
        return value && ReadInteger(*value) == id ? it->second : nullptr;
    };
    EnsureIndex();
    if (XML2_Element* found = lookUp()) return found;
    // A miss is checked against the tree itself, in case an id was changed there directly.
    XML2_Element* root = Root();
    for (int i = 0; i < root->childCount(); ++i) {
        XML2_Element* child = root->childAt(i);
        const std::string* value = child->getAttribute(kId);
        if (child->name() == kEntry && value && ReadInteger(*value) == id) {
            RebuildIndex();
            return lookUp();
        }
    }
    return nullptr;
}

bool CAction::FindById(std::int32_t id, CActionEntry& entry) {
    XML2_Element* element = FindElement(id);
    return element && ReadEntry(*element, entry);
}

bool CAction::DeleteById(std::int32_t id) {
    XML2_Element* element = FindElement(id);
    if (!element) return false;
    XML2_Element* root = Root();
    root->removeChildAt(root->indexOfChild(element));
    // Keep the index in step rather than rebuilding it after every deletion.
    index_.first.erase(id);
    --index_.entries;
    if (static_cast<std::uint32_t>(id) == index_.largest) index_.largestKnown = false;
    index_.version = index_.duplicates ? ~std::uint64_t{0} : root->childrenVersion();
    return true;
}

bool CAction::Add(CActionEntry& entry) {
    XML2_Element* root = Root();
    if (!root) return false;
    EnsureIndex();
    if (entry.id == 0 && !index_.largestKnown) RebuildIndex();
    auto element = std::make_unique<XML2_Element>(kEntry);
    // With the largest id known, assignId need not scan the root's children again.
    std::int32_t id = entry.id != 0 ? entry.id : static_cast<std::int32_t>(index_.largest + 1u);
    entry.id = element->assignId(root, id);
    element->setAttribute("text", entry.text);
    element->setAttribute("date", entry.DateText());
    element->setAttribute("wndX", entry.wndX);
    element->setAttribute("wndY", entry.wndY);
    element->setAttribute("yearC", entry.yearC);
    if (entry.notify != -1) element->setAttribute("notify", entry.notify);
    XML2_Element* added = root->addChild(std::move(element));

    if (!index_.first.emplace(entry.id, added).second) index_.duplicates = true;
    if (static_cast<std::uint32_t>(entry.id) > index_.largest) index_.largest = static_cast<std::uint32_t>(entry.id);
    ++index_.entries;
    index_.version = root->childrenVersion();
    return true;
}

int CAction::EntryCount() {
    EnsureIndex();
    return index_.entries;
}

}  // namespace organiser
