#pragma once
// An element of the XML tree: text, attributes ordered by name, and owned children in order.
#include "organiser/XML2_Node.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace organiser {

// Decimal number the way the files store it: leading blanks, an optional sign, numerals;
// text without numerals reads as 0. Values beyond 32 bits saturate.
std::int32_t ReadInteger(std::string_view text);

class XML2_Element : public XML2_Node {
public:
    explicit XML2_Element(std::string name);
    ~XML2_Element() override;

    const std::string& Text() const { return text_; }
    // Text is UTF-8, as the reader gives it and as the program holds all text.
    void appendText(const char* chars, std::size_t length);
    void appendText(std::string_view chars) { appendText(chars.data(), chars.size()); }

    // An attribute of the same name is replaced.
    void setAttribute(const std::string& name, std::string_view text);
    void setAttribute(const std::string& name, const char* text) { setAttribute(name, std::string_view(text)); }
    void setAttribute(const std::string& name, const std::string& text) { setAttribute(name, std::string_view(text)); }
    void setAttribute(const std::string& name, std::int32_t number);
    // For a reader, which gives each name once: the same as setAttribute, built in place.
    void AddParsedAttribute(std::string_view name, std::string_view text);
    // The value, or null. The pointer stays valid until the attribute is replaced.
    const std::string* getAttribute(const std::string& name) const;
    // The value; throws XML2_Exception "Attribute not found: [name]" when missing.
    const std::string& requireAttribute(const std::string& name) const;
    // Room for count attributes, for a reader that knows how many follow.
    void ReserveAttributes(std::size_t count) { attributes_.reserve(count); }
    int attributeCount() const { return static_cast<int>(attributes_.size()); }
    // Attributes in name order; null past the end.
    const XML2_Attribute* attributeAt(int index) const;
    // All attributes in name order, for a walk without indexing.
    const std::vector<XML2_Attribute>& Attributes() const { return attributes_; }

    // Takes ownership and appends; returns the child.
    XML2_Element* addChild(std::unique_ptr<XML2_Element> child);
    int childCount() const { return static_cast<int>(children_.size()); }
    XML2_Element* childAt(int index) const;
    // Destroys the child with its subtree and closes the gap.
    void removeChildAt(int index);
    // Destroys every child that drop picks, in one pass, keeping the others in order.
    // Returns how many went.
    template <class Predicate>
    std::size_t RemoveChildrenIf(Predicate drop) {
        return std::erase_if(children_, [&](const std::unique_ptr<XML2_Element>& c) { return drop(*c); });
    }
    // Index of a direct child, or -1.
    int IndexOfChild(const XML2_Element* child) const;
    // First child with that name (case-sensitive), or null.
    XML2_Element* findChild(std::string_view name) const;

    // Gives this element its "_id_": id itself when not 0, otherwise one more than the largest
    // id among parent's children (compared unsigned). Call before adding it to parent.
    std::int32_t assignId(const XML2_Element* parent, std::int32_t id);

private:
    std::string text_;
    // Sorted by name: a file's attributes arrive in that order, so reading appends.
    std::vector<XML2_Attribute> attributes_;
    std::vector<std::unique_ptr<XML2_Element>> children_;
};

// The names of element and its ancestors, outermost first, with nothing between them.
std::string ElementPath(const XML2_Element* element);

}  // namespace organiser
