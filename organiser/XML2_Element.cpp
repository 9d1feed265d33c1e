/*
 * Implements the XML tree: elements own their children through unique_ptr and keep their name and
 * attribute bytes in an XML2_Storage. The storage is their own when they are built by name, or a
 * shared one when they are built from an already kept name. Attributes stay in an array sorted by
 * name, so lookups and inserts use lower_bound, and growing the array leaves the old one in
 * storage. A fresh child id is one more than the largest "_id_" among its siblings.
 */
#include "organiser/XML2_Element.h"

#include "organiser/XML2_Exception.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstring>
#include <memory>
#include <new>

namespace organiser {

// Reads like atoi but cannot overflow: the value is capped at INT_MAX + 1 while digits come, so
// "-2147483648" gives INT_MIN and "99999999999" gives INT_MAX; no digits give 0.
std::int32_t ReadInteger(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > static_cast<long long>(INT_MAX) + 1) value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative) value = -value;
    if (value > INT_MAX) value = INT_MAX;
    return static_cast<std::int32_t>(value);
}

// Copies the name into an array of its own, so the view does not depend on the caller's bytes.
XML2_Node::XML2_Node(std::string_view name) : kind_(kPlain) {
    auto* bytes = new char[name.size()];
    if (!name.empty()) std::memcpy(bytes, name.data(), name.size());
    name_ = {bytes, name.size()};
}

// A standalone element makes its own storage and keeps its name there.
XML2_Element::XML2_Element(std::string_view name)
    : XML2_Node(kElement, {}), ownStorage_(std::make_unique<XML2_Storage>()), storage_(ownStorage_.get()) {
    name_ = storage_->Keep(name);
}

// This element is built from a name already kept in the shared storage it is given, and it uses
// that storage for its attributes.
XML2_Element::XML2_Element(std::string_view keptName, XML2_Storage& storage)
    : XML2_Node(kElement, keptName), storage_(&storage) {}

// Deep trees are taken apart without recursion, so a hostile document cannot exhaust the stack.
// Taking an element apart reads nothing in its storage (the attributes stay there as they are,
// holding nothing but views into it), so an element that holds storage may go before the
// elements whose bytes are in it.
XML2_Element::~XML2_Element() {
    // Each element popped hands its children to the list before it is destroyed, so its destructor
    // finds no children, and the depth of the tree never shows on the stack.
    std::vector<std::unique_ptr<XML2_Element>> pending = std::move(children_);
    while (!pending.empty()) {
        std::unique_ptr<XML2_Element> e = std::move(pending.back());
        pending.pop_back();
        for (auto& child : e->children_) pending.push_back(std::move(child));
        e->children_.clear();
    }
}

void XML2_Element::appendText(const char* chars, std::size_t length) {
    if (length > 0) text_.append(chars, length);
}

namespace {

// Byte-wise, as std::string orders. Names are short: a loop is quicker than a call to memcmp.
bool Less(std::string_view a, std::string_view b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i)
        if (a[i] != b[i]) return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[i]);
    return a.size() < b.size();
}

bool Same(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) return false;
    return true;
}

bool NameBefore(const XML2_Attribute& a, std::string_view name) { return Less(a.Name(), name); }

}  // namespace

void XML2_Element::setAttribute(std::string_view name, std::string_view text) {
    XML2_Attribute* end = attributes_ + attributeCount_;
    XML2_Attribute* at = end;
    // Appending is the common case: when the new name sorts after the last one, no search is
    // needed and at stays at the end.
    if (attributeCount_ > 0 && !Less(end[-1].Name(), name)) {
        at = std::lower_bound(attributes_, end, name, NameBefore);
        if (at != end && Same(at->Name(), name)) {
            // A value that fits takes the old one's place, so setting an attribute again and
            // again does not make the storage grow. The bytes are this attribute's own.
            if (text.size() <= at->value_.size()) {
                // The old value's bytes are reused; memmove allows text to overlap them.
                char* bytes = const_cast<char*>(at->value_.data());
                if (!text.empty()) std::memmove(bytes, text.data(), text.size());
                at->value_ = {bytes, text.size()};
            } else {
                // A longer value is kept anew, and the old bytes stay in storage unused.
                at->value_ = storage_->Keep(text);
            }
            return;
        }
    }
    // Everything is allocated before anything changes, so a failure leaves the element as it was.
    const std::string_view keptName = storage_->Keep(name);
    const std::string_view keptValue = storage_->Keep(text);
    InsertAttribute(static_cast<std::size_t>(at - attributes_), keptName, keptValue);
}

void XML2_Element::AddKeptAttribute(std::string_view name, std::string_view value) {
    std::size_t index = attributeCount_;
    // This uses the same append shortcut as setAttribute; a name already present takes the new
    // view instead of a second entry.
    if (index > 0 && !Less(attributes_[index - 1].Name(), name)) {
        XML2_Attribute* at = std::lower_bound(attributes_, attributes_ + index, name, NameBefore);
        if (Same(at->Name(), name)) {
            at->value_ = value;
            return;
        }
        index = static_cast<std::size_t>(at - attributes_);
    }
    InsertAttribute(index, name, value);
}

void XML2_Element::InsertAttribute(std::size_t index, std::string_view name, std::string_view value) {
    // Below 4 the capacity jumps to 8, otherwise it doubles: 0 → 8 → 16.
    if (attributeCount_ == attributeCapacity_) GrowAttributes(attributeCapacity_ < 4 ? 8 : attributeCapacity_ * 2);
    XML2_Attribute* end = attributes_ + attributeCount_;
    if (index == attributeCount_) {
        new (end) XML2_Attribute(name, value);
    } else {
        // The slot past the end is raw memory, so the last attribute is move-constructed into it;
        // the rest then shift up by move assignment, and the new one is assigned at index.
        new (end) XML2_Attribute(std::move(end[-1]));
        std::move_backward(attributes_ + index, end - 1, end);
        attributes_[index] = XML2_Attribute(name, value);
    }
    ++attributeCount_;
}

// The old array stays behind in the storage, unused.
void XML2_Element::GrowAttributes(std::size_t capacity) {
    // uninitialized_move_n is used because the new array is unconstructed memory.
    auto* grown = storage_->AllocateArray<XML2_Attribute>(capacity);
    std::uninitialized_move_n(attributes_, attributeCount_, grown);
    attributes_ = grown;
    attributeCapacity_ = capacity;
}

void XML2_Element::ReserveAttributes(std::size_t count) {
    if (count > attributeCapacity_) GrowAttributes(count);
}

void XML2_Element::setAttribute(std::string_view name, std::int32_t number) {
    // The temporary string from to_string lives until setAttribute returns.
    setAttribute(name, std::string_view(std::to_string(number)));
}

const std::string_view* XML2_Element::getAttribute(std::string_view name) const {
    const XML2_Attribute* end = attributes_ + attributeCount_;
    // An element has a handful of attributes: a look at each is quicker than halving.
    if (attributeCount_ <= 8) {
        for (const XML2_Attribute* it = attributes_; it != end; ++it)
            if (Same(it->Name(), name)) return &it->value_;
        return nullptr;
    }
    // Past eight attributes, the lookup uses halving, which relies on the array's name order.
    const XML2_Attribute* it = std::lower_bound(static_cast<const XML2_Attribute*>(attributes_), end, name, NameBefore);
    return it == end || !Same(it->Name(), name) ? nullptr : &it->value_;
}

std::string_view XML2_Element::requireAttribute(std::string_view name) const {
    if (const std::string_view* value = getAttribute(name)) return *value;
    // The name appears in brackets: a missing "x" reads "Attribute not found: [x]".
    throw XML2_Exception(std::string("Attribute not found: [").append(name).append("]"));
}

const XML2_Attribute* XML2_Element::attributeAt(int index) const {
    if (index < 0 || index >= attributeCount()) return nullptr;
    return &attributes_[static_cast<std::size_t>(index)];
}

XML2_Element* XML2_Element::addChild(std::unique_ptr<XML2_Element> child) {
    if (!child) return nullptr;
    child->parent_ = this;
    children_.push_back(std::move(child));
    return children_.back().get();
}

XML2_Element* XML2_Element::childAt(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[static_cast<std::size_t>(index)].get();
}

void XML2_Element::removeChildAt(int index) {
    if (index < 0 || index >= childCount()) return;
    // erase destroys the child and its whole subtree, so pointers into it no longer hold.
    children_.erase(children_.begin() + index);
}

int XML2_Element::IndexOfChild(const XML2_Element* child) const {
    for (std::size_t i = 0; i < children_.size(); ++i)
        if (children_[i].get() == child) return static_cast<int>(i);
    return -1;
}

XML2_Element* XML2_Element::findChild(std::string_view name) const {
    for (const auto& child : children_)
        if (child->Name() == name) return child.get();
    return nullptr;
}

std::int32_t XML2_Element::assignId(const XML2_Element* parent, std::int32_t id) {
    // Id 0 asks for a fresh id, one more than the largest "_id_" among the parent's children, read
    // as unsigned: ids 3 and 7 give 8, and no parent or no ids give 1.
    if (id == 0) {
        std::uint32_t largest = 0;
        if (parent) {
            for (const auto& child : parent->children_) {
                if (const std::string_view* value = child->getAttribute("_id_")) {
                    auto v = static_cast<std::uint32_t>(ReadInteger(*value));
                    if (v > largest) largest = v;
                }
            }
        }
        id = static_cast<std::int32_t>(largest + 1u);
    }
    setAttribute("_id_", id);
    return id;
}

std::string ElementPath(const XML2_Element* element) {
    std::vector<const XML2_Element*> chain;
    for (const XML2_Element* e = element; e; e = e->Parent()) chain.push_back(e);
    std::string path;
    // Names are joined from the root down with nothing between them: root "A" with child "B" gives
    // "AB".
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) path += (*it)->Name();
    return path;
}

}  // namespace organiser
