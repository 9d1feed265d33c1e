#pragma once
// Nodes of the XML tree: the plain node, and the attribute (a name with a value).
#include <cstdint>
#include <string>

namespace organiser {

class XML2_Element;

class XML2_Node {
public:
    static constexpr std::int32_t kPlain = -1;
    static constexpr std::int32_t kElement = 1;
    static constexpr std::int32_t kAttribute = 2;

    explicit XML2_Node(std::string name) : XML2_Node(kPlain, std::move(name)) {}
    virtual ~XML2_Node() = default;

    XML2_Node(const XML2_Node&) = delete;
    XML2_Node& operator=(const XML2_Node&) = delete;

    std::int32_t Kind() const { return kind_; }
    const std::string& Name() const { return name_; }
    // The element that owns this one; null for a root and for attributes.
    XML2_Element* Parent() const { return parent_; }

protected:
    XML2_Node(std::int32_t kind, std::string name) : kind_(kind), name_(std::move(name)) {}
    // Only attributes move (they live in their element's sorted list and have no parent).
    XML2_Node(XML2_Node&&) noexcept = default;
    XML2_Node& operator=(XML2_Node&&) noexcept = default;

private:
    friend class XML2_Element;
    std::int32_t kind_;
    std::string name_;
    XML2_Element* parent_ = nullptr;
};

class XML2_Attribute : public XML2_Node {
public:
    XML2_Attribute(std::string name, std::string value)
        : XML2_Node(kAttribute, std::move(name)), value_(std::move(value)) {}
    XML2_Attribute(XML2_Attribute&&) noexcept = default;
    XML2_Attribute& operator=(XML2_Attribute&&) noexcept = default;

    const std::string& Value() const { return value_; }

private:
    friend class XML2_Element;
    std::string value_;
};

}  // namespace organiser
