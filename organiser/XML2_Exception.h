#pragma once
// Failures of the XML layer: the message, and the element path where it happened.
#include "organiser/Exception.h"

namespace organiser {

class XML2_Exception : public Exception {
public:
    explicit XML2_Exception(const std::string& message) : Exception("util.xml.XML2_Exception", message) {}

    // "<message> in element: <element path>"
    std::string toString() const override;

    const std::string& Element() const { return element_; }
    void SetElement(const std::string& element) { element_ = element; }

private:
    std::string element_;
};

}  // namespace organiser
