/*
 * Gives the exception base its text and warning box, and the XML exception a text that appends "
 * in element: " and its element_.
 */
#include "organiser/Exception.h"

#include "organiser/XML2_Exception.h"
#include "platform/MessageBox.h"

namespace organiser {

Exception::Exception(const std::string& className, const std::string& message)
    : std::runtime_error(message), className_(className) {}

Exception::~Exception() = default;

const char* Exception::what() const noexcept { return std::runtime_error::what(); }

// An IOException gives "util.io.IOException: " followed by its message.
std::string Exception::toString() const { return className_ + ": " + what(); }

void Exception::showMessage() const {
    platform::MessageBox(platform::kNoWindow, toString(), "Exception", platform::MB_ICONEXCLAMATION | platform::MB_OK);
}

std::string XML2_Exception::toString() const { return std::string(what()) + " in element: " + element_; }

}  // namespace organiser
