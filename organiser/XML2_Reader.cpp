#include "organiser/XML2_Reader.h"

#include "organiser/Exception.h"
#include "organiser/XML2_Exception.h"
#include "platform/AtomicFile.h"

#include <expat.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

namespace organiser {

void XML2_Reader::ParserDeleter::operator()(XML_ParserStruct* p) const { XML_ParserFree(p); }

XML2_Reader::Parser XML2_Reader::Begin(std::size_t sizeHint) {
    root_.reset();
    current_ = nullptr;
    depth_ = 0;
    tooDeep_ = false;
    handlerFailure_ = nullptr;
    storage_ = std::make_unique<XML2_Storage>(sizeHint);
    lastElementName_ = {};
    lastAttributeNames_.clear();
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
        // Every name and value goes into the one storage of the document, which the root holds.
        XML2_Storage& storage = r->current_ ? *r->current_->storage_ : *r->storage_;
        std::unique_ptr<XML2_Element> element(new XML2_Element(KeepName(storage, name, r->lastElementName_), storage));
        std::size_t count = 0;
        while (attributes[count * 2]) ++count;
        element->ReserveAttributes(count);
        if (r->lastAttributeNames_.size() < count) r->lastAttributeNames_.resize(count);
        for (std::size_t i = 0; i < count; ++i) {
            const std::string_view attributeName = KeepName(storage, attributes[i * 2], r->lastAttributeNames_[i]);
            element->AddKeptAttribute(attributeName, storage.Keep(attributes[i * 2 + 1]));
        }
        XML2_Element* added = element.get();
        if (r->current_) {
            r->current_->addChild(std::move(element));
            if (r->depth_ == 1 && r->rootChildHandler_) r->rootChildHandler_(*added);
        } else {
            element->ownStorage_ = std::move(r->storage_);
            r->root_ = std::move(element);
        }
        r->current_ = added;
        ++r->depth_;
    } catch (...) {
        // Exceptions must not cross expat's C frames.
        r->handlerFailure_ = std::current_exception();
        XML_StopParser(r->parser_.get(), XML_FALSE);
    }
}

// Elements of a data file repeat the same names in the same order: a name that is the same as
// the one last seen at its place is kept once and shared.
std::string_view XML2_Reader::KeepName(XML2_Storage& storage, const char* name, std::string_view& last) {
    if (last.data() && std::strncmp(name, last.data(), last.size()) == 0 && name[last.size()] == '\0') return last;
    last = storage.Keep(name);
    return last;
}

void XML2_Reader::OnEnd(void* self, const char*) {
    auto* r = static_cast<XML2_Reader*>(self);
    if (r->current_ && r->current_->Parent()) r->current_ = r->current_->Parent();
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

std::string XML2_Reader::ErrorText() const {
    if (tooDeep_) return "elements nested too deeply";
    const char* text = XML_ErrorString(XML_GetErrorCode(parser_.get()));
    return text ? text : "unknown error";
}

void XML2_Reader::RethrowHandlerFailure() {
    if (!handlerFailure_) return;
    std::exception_ptr failure = handlerFailure_;
    parser_.reset();
    root_.reset();
    current_ = nullptr;
    std::rethrow_exception(failure);
}

void XML2_Reader::Fail(const std::string& message) {
    XML2_Exception error(message);
    if (current_) error.SetElement(ElementPath(current_));
    parser_.reset();
    current_ = nullptr;
    root_.reset();  // the caller receives no partly built tree
    throw error;
}

std::unique_ptr<XML2_Element> XML2_Reader::Finish() {
    parser_.reset();
    current_ = nullptr;
    storage_.reset();
    if (!root_) Fail("no element found");
    return std::move(root_);
}

namespace {

// A tree needs about three times the bytes of its file for names, values and attribute arrays;
// memory asked for but never touched costs nothing, so the first block can be that large.
std::size_t StorageFor(std::size_t documentBytes) { return documentBytes * 3; }

// Reads until `size` bytes are in or the file ends; -1 on a read error.
long long ReadFully(int fd, char* buffer, std::size_t size) {
    std::size_t got = 0;
    while (got < size) {
        const ssize_t n = ::read(fd, buffer + got, size - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return -1;
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    return static_cast<long long>(got);
}

}  // namespace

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
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    const std::size_t known = ::fstat(fd, &st) == 0 && st.st_size > 0 ? static_cast<std::size_t>(st.st_size) : 0;

    parser_ = Begin(StorageFor(known));
    // The whole file in one read straight into expat's buffer, and one parse marked final: one
    // byte more than its size is asked for, so that its end is seen in the same read. Only a
    // file that grows while it is read goes on in chunks.
    std::size_t want = known > 0 ? known + 1 : kChunkSize;
    std::size_t total = 0;
    for (;;) {
        void* buffer = XML_GetBuffer(parser_.get(), static_cast<int>(want));
        if (!buffer) throw std::bad_alloc();
        const long long n = ReadFully(fd, static_cast<char*>(buffer), want);
        if (n < 0) {
            parser_.reset();
            root_.reset();
            current_ = nullptr;
            throw IOException("Could not read from file " + path);
        }
        ++chunksRead_;
        total += static_cast<std::size_t>(n);
        if (total > kMaxFileSize) {
            parser_.reset();
            root_.reset();
            current_ = nullptr;
            throw IOException("File too large: " + path);
        }
        const bool last = static_cast<std::size_t>(n) < want;
        if (XML_ParseBuffer(parser_.get(), static_cast<int>(n), last) != XML_STATUS_OK) {
            RethrowHandlerFailure();
            Fail(ErrorText() + " (" + path + " at " + std::to_string(XML_GetCurrentLineNumber(parser_.get())) + ":" +
                 std::to_string(XML_GetCurrentColumnNumber(parser_.get())) + ")");
        }
        if (last) break;
        want = kChunkSize;
    }
    return Finish();
}

std::unique_ptr<XML2_Element> XML2_Reader::parseBuffer(const char* data, std::size_t length) {
    parser_ = Begin(StorageFor(length));
    // One call marked final; text beyond expat's int length is fed in pieces.
    constexpr std::size_t kMaxPiece = INT_MAX / 2;
    do {
        std::size_t piece = length < kMaxPiece ? length : kMaxPiece;
        bool last = piece == length;
        if (XML_Parse(parser_.get(), data, static_cast<int>(piece), last) != XML_STATUS_OK) {
            RethrowHandlerFailure();
            char message[64];
            std::string text = ErrorText();
            std::snprintf(message, sizeof message, " - Buffer at Line: %d Column: %d",
                          static_cast<int>(XML_GetCurrentLineNumber(parser_.get())),
                          static_cast<int>(XML_GetCurrentColumnNumber(parser_.get())));
            Fail(text + message);
        }
        data += piece;
        length -= piece;
    } while (length > 0);
    return Finish();
}

}  // namespace organiser
