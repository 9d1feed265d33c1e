#pragma once
// Nodes of the XML tree: the plain node, and the attribute (a name with a value).
#include <cstdint>
#include <string>
#include <string_view>

namespace organiser {

class XML2_Element;

class XML2_Node {
public:
    static constexpr std::int32_t kPlain = -1;
    static constexpr std::int32_t kElement = 1;
    static constexpr std::int32_t kAttribute = 2;

    // A plain node, holding its own copy of the name.
    explicit XML2_Node(std::string_view name);
    virtual ~XML2_Node() {
        if (kind_ == kPlain) delete[] name_.data();
    }

    XML2_Node(const XML2_Node&) = delete;
    XML2_Node& operator=(const XML2_Node&) = delete;

    std::int32_t Kind() const { return kind_; }
    std::string_view Name() const { return name_; }
    // The element that owns this one; null for a root and for attributes.
    XML2_Element* Parent() const { return parent_; }

protected:
    // Elements and attributes keep the name's bytes in their tree's storage, which outlives them.
    XML2_Node(std::int32_t kind, std::string_view name) noexcept : kind_(kind), name_(name) {}
    // Only attributes move (they live in their element's sorted array and have no parent).
    XML2_Node(XML2_Node&&) noexcept = default;
    XML2_Node& operator=(XML2_Node&&) noexcept = default;

private:
    friend class XML2_Element;
    std::int32_t kind_;
    std::string_view name_;
    XML2_Element* parent_ = nullptr;
};

// Lives in its element's array in the storage of the tree and is never destroyed on its own:
// it holds nothing but views into that storage.
class XML2_Attribute final : public XML2_Node {
public:
    // name and value stay where they are: in the storage of the element's tree.
    XML2_Attribute(std::string_view name, std::string_view value) noexcept
        : XML2_Node(kAttribute, name), value_(value) {}
    XML2_Attribute(XML2_Attribute&&) noexcept = default;
    XML2_Attribute& operator=(XML2_Attribute&&) noexcept = default;

    std::string_view Value() const { return value_; }

private:
    friend class XML2_Element;
    std::string_view value_;
};

}  // namespace organiser
