#include "organiser/XML2_Element.h"

#include "organiser/XML2_Exception.h"

#include <algorithm>
#include <cctype>
#include <climits>

namespace organiser {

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

XML2_Element::XML2_Element(std::string name) : XML2_Node(kElement, std::move(name)) {}

// Deep trees are taken apart without recursion, so a hostile document cannot exhaust the stack.
XML2_Element::~XML2_Element() {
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

void XML2_Element::setAttribute(const std::string& name, std::string_view text) {
    std::string value(text);
    auto at = attributes_.end();
    if (!attributes_.empty() && !(attributes_.back().Name() < name)) {
        at = std::lower_bound(attributes_.begin(), attributes_.end(), name,
                              [](const XML2_Attribute& a, const std::string& n) { return a.Name() < n; });
        if (at != attributes_.end() && at->Name() == name) {
            at->value_ = std::move(value);
            return;
        }
    }
    attributes_.insert(at, XML2_Attribute(name, std::move(value)));
}

void XML2_Element::AddParsedAttribute(std::string_view name, std::string_view text) {
    if (!attributes_.empty() && !(std::string_view(attributes_.back().Name()) < name)) {
        setAttribute(std::string(name), text);
        return;
    }
    attributes_.emplace_back(std::string(name), std::string(text));
}

void XML2_Element::setAttribute(const std::string& name, std::int32_t number) {
    setAttribute(name, std::string_view(std::to_string(number)));
}

const std::string* XML2_Element::getAttribute(const std::string& name) const {
    auto it = std::lower_bound(attributes_.begin(), attributes_.end(), name,
                               [](const XML2_Attribute& a, const std::string& n) { return a.Name() < n; });
    return it == attributes_.end() || it->Name() != name ? nullptr : &it->Value();
}

const std::string& XML2_Element::requireAttribute(const std::string& name) const {
    if (const std::string* value = getAttribute(name)) return *value;
    throw XML2_Exception("Attribute not found: [" + name + "]");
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
    if (id == 0) {
        std::uint32_t largest = 0;
        if (parent) {
            for (const auto& child : parent->children_) {
                if (const std::string* value = child->getAttribute("_id_")) {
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
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) path += (*it)->Name();
    return path;
}

}  // namespace organiser
