#pragma once
// An element of the XML tree: text, attributes ordered by name, and owned children in order.
#include "organiser/XML2_Node.h"
#include "organiser/XML2_Storage.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace organiser {

// Decimal number the way the files store it: leading blanks, an optional sign, numerals;
// text without numerals reads as 0. Values beyond 32 bits saturate.
std::int32_t ReadInteger(std::string_view text);

class XML2_Element : public XML2_Node {
public:
    explicit XML2_Element(std::string_view name);
    ~XML2_Element() override;

    XML2_Element(const XML2_Element&) = delete;
    XML2_Element& operator=(const XML2_Element&) = delete;

    const std::string& Text() const { return text_; }
    // Text is UTF-8, as the reader gives it and as the program holds all text.
    void appendText(const char* chars, std::size_t length);
    void appendText(std::string_view chars) { appendText(chars.data(), chars.size()); }

    // An attribute of the same name is replaced.
    void setAttribute(std::string_view name, std::string_view text);
    void setAttribute(std::string_view name, std::int32_t number);
    // The value, or null. The pointer stays valid until an attribute is added or replaced.
    const std::string_view* getAttribute(std::string_view name) const;
    // The value; throws XML2_Exception "Attribute not found: [name]" when missing.
    std::string_view requireAttribute(std::string_view name) const;
    int attributeCount() const { return static_cast<int>(attributeCount_); }
    // Attributes in name order; null past the end.
    const XML2_Attribute* attributeAt(int index) const;
    // All attributes in name order, for a walk without indexing.
    std::span<const XML2_Attribute> Attributes() const { return {attributes_, attributeCount_}; }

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
    friend class XML2_Reader;
    // For a reader: the name is in storage already, and everything set later goes there too.
    // The storage belongs to the document's root and so outlives the element.
    XML2_Element(std::string_view keptName, XML2_Storage& storage);
    // For a reader, which gives each name once, with name and value already in the storage:
    // the same as setAttribute, appended when the names come in order.
    void AddKeptAttribute(std::string_view name, std::string_view value);
    // Room for count attributes, for a reader that knows how many follow.
    void ReserveAttributes(std::size_t count);
    // Name and value are in the storage already.
    void InsertAttribute(std::size_t index, std::string_view name, std::string_view value);
    void GrowAttributes(std::size_t capacity);

    // The storage of an element made by hand, or of a document's root: its names and values,
    // and those of the elements below it that the reader made, live in it. Null for an element
    // that borrows its root's.
    std::unique_ptr<XML2_Storage> ownStorage_;
    XML2_Storage* storage_;
    std::string text_;
    // Sorted by name: a file's attributes arrive in that order, so reading appends.
    XML2_Attribute* attributes_ = nullptr;
    std::size_t attributeCount_ = 0;
    std::size_t attributeCapacity_ = 0;
    std::vector<std::unique_ptr<XML2_Element>> children_;
};

// The names of element and its ancestors, outermost first, with nothing between them.
std::string ElementPath(const XML2_Element* element);

}  // namespace organiser
