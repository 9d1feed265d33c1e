#include "organiser/XML2_Reader.h"

#include "organiser/Exception.h"
#include "organiser/XML2_Exception.h"
#include "platform/AtomicFile.h"

#include <expat.h>
#include <unistd.h>
#include <cerrno>
#include <climits>
#include <cstdio>

namespace organiser {

void XML2_Reader::ParserDeleter::operator()(XML_ParserStruct* p) const { XML_ParserFree(p); }

XML2_Reader::Parser XML2_Reader::begin() {
    root_.reset();
    current_ = nullptr;
    depth_ = 0;
    tooDeep_ = false;
    handlerFailure_ = nullptr;
    // No encoding override: the document's own declaration decides.
    Parser parser(XML_ParserCreate(nullptr));
    if (!parser) throw std::bad_alloc();
    XML_SetUserData(parser.get(), this);
    XML_SetElementHandler(parser.get(), &XML2_Reader::OnStart, &XML2_Reader::OnEnd);
    XML_SetCharacterDataHandler(parser.get(), &XML2_Reader::OnText);
    return parser;
}

void XML2_Reader::OnStart(void* self, const char* name, const char** attributes) {
    auto* r = static_cast<XML2_Reader*>(self);
    if (r->depth_ >= kMaxDepth) {
        r->tooDeep_ = true;
        XML_StopParser(r->parser_.get(), XML_FALSE);
        return;
    }
    try {
        auto element = std::make_unique<XML2_Element>(name);
        std::size_t count = 0;
        while (attributes[count * 2]) ++count;
        element->reserveAttributes(count);
        for (int i = 0; attributes[i]; i += 2) element->addParsedAttribute(attributes[i], attributes[i + 1]);
        XML2_Element* added = element.get();
        if (r->current_)
            r->current_->addChild(std::move(element));
        else
            r->root_ = std::move(element);
        r->current_ = added;
        ++r->depth_;
    } catch (...) {
        // Exceptions must not cross expat's C frames.
        r->handlerFailure_ = std::current_exception();
        XML_StopParser(r->parser_.get(), XML_FALSE);
    }
}

void XML2_Reader::OnEnd(void* self, const char*) {
    auto* r = static_cast<XML2_Reader*>(self);
    if (r->current_ && r->current_->parent()) r->current_ = r->current_->parent();
    --r->depth_;
}

void XML2_Reader::OnText(void* self, const char* chars, int length) {
    auto* r = static_cast<XML2_Reader*>(self);
    if (length <= 0 || !r->current_) return;
    try {
        r->current_->appendText(chars, static_cast<std::size_t>(length));
    } catch (...) {
        r->handlerFailure_ = std::current_exception();
        XML_StopParser(r->parser_.get(), XML_FALSE);
    }
}

std::string XML2_Reader::errorText() const {
    if (tooDeep_) return "elements nested too deeply";
    const char* text = XML_ErrorString(XML_GetErrorCode(parser_.get()));
    return text ? text : "unknown error";
}

void XML2_Reader::rethrowHandlerFailure() {
    if (!handlerFailure_) return;
    std::exception_ptr failure = handlerFailure_;
    parser_.reset();
    root_.reset();
    current_ = nullptr;
    std::rethrow_exception(failure);
}

void XML2_Reader::fail(const std::string& message) {
    XML2_Exception error(message);
    if (current_) error.setElement(ElementPath(current_));
    parser_.reset();
    current_ = nullptr;
    root_.reset();  // the caller receives no partly built tree
    throw error;
}

std::unique_ptr<XML2_Element> XML2_Reader::finish() {
    parser_.reset();
    current_ = nullptr;
    if (!root_) fail("no element found");
    return std::move(root_);
}

std::unique_ptr<XML2_Element> XML2_Reader::parseFile(const std::string& path) {
    chunksRead_ = 0;
    // Opened without blocking and only as a regular file; the size is checked again as it is read.
    const int fd = platform::OpenRegularFile(path, kMaxFileSize);
    if (fd < 0) {
        // Refused after opening: no regular file, or too large. Otherwise it did not open.
        if (errno == EFBIG) throw IOException("File too large: " + path);
        if (errno == EINVAL) throw IOException("Could not read from file " + path);
        throw FileNotFoundException(path);
    }
    std::FILE* file = ::fdopen(fd, "r");
    if (!file) {
        ::close(fd);
        throw IOException("Could not read from file " + path);
    }
    struct Closer {
        std::FILE* f;
        ~Closer() { std::fclose(f); }
    } closer{file};

    parser_ = begin();
    std::size_t total = 0;
    for (;;) {
        void* buffer = XML_GetBuffer(parser_.get(), static_cast<int>(kChunkSize));
        if (!buffer) throw std::bad_alloc();
        std::size_t n = std::fread(buffer, 1, kChunkSize, file);
        if (std::ferror(file)) {
            parser_.reset();
            root_.reset();
            current_ = nullptr;
            throw IOException("Could not read from file " + path);
        }
        ++chunksRead_;
        total += n;
        if (total > kMaxFileSize) {
            parser_.reset();
            root_.reset();
            current_ = nullptr;
            throw IOException("File too large: " + path);
        }
        bool last = n < kChunkSize;
        if (XML_ParseBuffer(parser_.get(), static_cast<int>(n), last) != XML_STATUS_OK) {
            rethrowHandlerFailure();
            fail(errorText() + " (" + path + " at " + std::to_string(XML_GetCurrentLineNumber(parser_.get())) + ":" +
                 std::to_string(XML_GetCurrentColumnNumber(parser_.get())) + ")");
        }
        if (last) break;
    }
    return finish();
}

std::unique_ptr<XML2_Element> XML2_Reader::parseBuffer(const char* data, std::size_t length) {
    parser_ = begin();
    // One call marked final; text beyond expat's int length is fed in pieces.
    constexpr std::size_t kMaxPiece = INT_MAX / 2;
    do {
        std::size_t piece = length < kMaxPiece ? length : kMaxPiece;
        bool last = piece == length;
        if (XML_Parse(parser_.get(), data, static_cast<int>(piece), last) != XML_STATUS_OK) {
            rethrowHandlerFailure();
            char message[64];
            std::string text = errorText();
            std::snprintf(message, sizeof message, " - Buffer at Line: %d Column: %d",
                          static_cast<int>(XML_GetCurrentLineNumber(parser_.get())),
                          static_cast<int>(XML_GetCurrentColumnNumber(parser_.get())));
            fail(text + message);
        }
        data += piece;
        length -= piece;
    } while (length > 0);
    return finish();
}

}  // namespace organiser
