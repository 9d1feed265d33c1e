#pragma once
// The exception family of the file and XML code. Thrown by value, caught by reference.
#include <stdexcept>
#include <string>

namespace organiser {

class Exception : public std::runtime_error {
public:
    Exception(const std::string& className, const std::string& message);
    ~Exception() override;

    const char* what() const noexcept override;
    // Class name, ": " and the message.
    virtual std::string toString() const;

    // toString() in a warning box captioned "Exception" with no owner; returns when closed.
    void showMessage() const;

    const std::string& className() const { return className_; }

private:
    std::string className_;
};

class IOException : public Exception {
public:
    explicit IOException(const std::string& message) : Exception("util.io.IOException", message) {}

protected:
    IOException(const std::string& className, const std::string& message) : Exception(className, message) {}
};

class FileNotFoundException : public IOException {
public:
    explicit FileNotFoundException(const std::string& message) : IOException("uil.io.FileNotFoundException", message) {}
};

}  // namespace organiser
