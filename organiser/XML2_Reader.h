#pragma once
// Builds an element tree from an XML file or from XML text in memory, with expat.
#include "organiser/XML2_Element.h"

#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct XML_ParserStruct;

namespace organiser {

class XML2_Reader {
public:
    // A file is read whole, in one piece; one that grows while it is read goes on in chunks
    // of this size.
    static constexpr std::size_t kChunkSize = 65536;
    // Deeper documents are refused: no real data file nests like that, and the tree's
    // recursive users must not run out of stack on a hostile one.
    static constexpr int kMaxDepth = 1000;
    // Larger files are refused before they are read whole: far beyond any real data file,
    // and a parse of them would stall the program.
    static constexpr std::size_t kMaxFileSize = 32u << 20;

    XML2_Reader() = default;
    XML2_Reader(const XML2_Reader&) = delete;
    XML2_Reader& operator=(const XML2_Reader&) = delete;

    // The root of the document; the caller owns it. Throws FileNotFoundException when the
    // file cannot be opened, IOException when it cannot be read or is larger than
    // kMaxFileSize, XML2_Exception when it is
    // not well-formed (then no tree is returned).
    std::unique_ptr<XML2_Element> parseFile(const std::string& path);
    // The same over text in memory. Throws XML2_Exception.
    std::unique_ptr<XML2_Element> parseBuffer(const char* data, std::size_t length);

    // Called with each child of the root as soon as its start tag is read: its name and
    // attributes are complete, its text and children still to come. Lets a caller index a
    // document while it is fresh in memory. A handler that throws fails the parse with that.
    using ChildHandler = std::function<void(XML2_Element&)>;
    void SetRootChildHandler(ChildHandler handler) { rootChildHandler_ = std::move(handler); }

    // Reads handed to expat by the last parseFile: one for a file that kept its size.
    int ChunksRead() const { return chunksRead_; }

private:
    struct ParserDeleter {
        void operator()(XML_ParserStruct* p) const;
    };
    using Parser = std::unique_ptr<XML_ParserStruct, ParserDeleter>;

    Parser Begin(std::size_t sizeHint);
    std::unique_ptr<XML2_Element> Finish();
    [[noreturn]] void Fail(const std::string& message);
    void RethrowHandlerFailure();
    std::string ErrorText() const;

    static std::string_view KeepName(XML2_Storage& storage, const char* name, std::string_view& last);
    static void OnStart(void* self, const char* name, const char** attributes);
    static void OnEnd(void* self, const char* name);
    static void OnText(void* self, const char* chars, int length);

    Parser parser_;
    // Holds the document's bytes until the root takes it over.
    std::unique_ptr<XML2_Storage> storage_;
    std::unique_ptr<XML2_Element> root_;
    // The names last seen, shared by the elements that repeat them; all in storage.
    std::string_view lastElementName_;
    std::vector<std::string_view> lastAttributeNames_;
    XML2_Element* current_ = nullptr;  // innermost open element; the root once parsing is done
    int depth_ = 0;
    bool tooDeep_ = false;
    std::exception_ptr handlerFailure_;
    ChildHandler rootChildHandler_;
    int chunksRead_ = 0;
};

}  // namespace organiser
