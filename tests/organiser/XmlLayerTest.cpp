/*
 * Exercises the XML layer end to end: exception texts and message boxes, XML2_Element's sorted
 * attributes, children and id numbering, XML2_Storage's stable copies, XML2_Writer's escaping into
 * an ISO-8859-1 file, and XML2_Reader's parsing of buffers and files within its limits. Most tests
 * build a tree by hand or with Parse, turn it into text with Write and compare it against literal
 * text that begins with kDecl. Others parse written text back and compare the trees with
 * ExpectSameTree, so writer and reader are checked against each other. File tests work in folders
 * from testenv::MakeTempDir, and the message box test reads what a MessageBoxRecorder collected.
 */
#include "organiser/ActionDocument.h"
#include "organiser/Exception.h"
#include "organiser/XML2_Exception.h"
#include "organiser/XML2_Reader.h"
#include "organiser/XML2_Storage.h"
#include "organiser/XML2_Writer.h"
#include "tests/support/MessageBoxRecorder.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

using namespace organiser;

namespace {

// Every serialized document starts with this CRLF-ended declaration, so the expected texts prepend
// it.
const std::string kDecl = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n";

// Serializes through CActionDocument::Serialize, so the expectations compare the whole document as
// one string.
std::string Write(const XML2_Element& root) { return CActionDocument::Serialize(root); }

// A fresh reader on each call, so no names or state carry over between parses. Broken input comes
// out as XML2_Exception, as the reader tests expect.
std::unique_ptr<XML2_Element> Parse(const std::string& text) {
    XML2_Reader reader;
    return reader.parseBuffer(text.data(), text.size());
}

// Trees are equal when names, texts, attributes and children are.
void ExpectSameTree(const XML2_Element& a, const XML2_Element& b) {
    EXPECT_EQ(a.Name(), b.Name());
    EXPECT_EQ(a.Text(), b.Text()) << a.Name();
    // Attributes are compared by position, so both trees must hold them in the same sorted order.
    // The ASSERT stops a count mismatch before the loop indexes past the shorter list.
    ASSERT_EQ(a.attributeCount(), b.attributeCount()) << a.Name();
    for (int i = 0; i < a.attributeCount(); ++i) {
        EXPECT_EQ(a.attributeAt(i)->Name(), b.attributeAt(i)->Name());
        EXPECT_EQ(a.attributeAt(i)->Value(), b.attributeAt(i)->Value());
    }
    ASSERT_EQ(a.childCount(), b.childCount()) << a.Name();
    for (int i = 0; i < a.childCount(); ++i) ExpectSameTree(*a.childAt(i), *b.childAt(i));
}

}  // namespace

// IO exceptions prefix their text with the class name and ": ". XML2_Exception gives its message,
// then " in element: ", then the element path, which stays empty until SetElement.
TEST(Exceptions, ClassNamesTextsAndCopies) {
    IOException io("disk gone");
    FileNotFoundException missing("/x/y");
    XML2_Exception xml("bad");
    EXPECT_EQ(io.toString(), "util.io.IOException: disk gone");
    EXPECT_EQ(missing.toString(), "uil.io.FileNotFoundException: /x/y");
    EXPECT_STREQ(missing.what(), "/x/y");
    EXPECT_EQ(xml.className(), "util.xml.XML2_Exception");
    EXPECT_EQ(xml.toString(), "bad in element: ");
    xml.SetElement("AB");
    // The copy keeps the element path set on the original.
    XML2_Exception copy = xml;
    EXPECT_EQ(copy.toString(), "bad in element: AB");
    // Caught through the base, the overridden text still comes out.
    try {
        throw copy;
    } catch (const Exception& e) {
        EXPECT_EQ(e.toString(), "bad in element: AB");
    }
    try {
        // className is answered by the thrown type even when the exception is caught as its base.
        throw FileNotFoundException("p");
    } catch (const IOException& e) {
        EXPECT_EQ(e.className(), "uil.io.FileNotFoundException");
    }
}

TEST(Exceptions, ShowMessageIsAWarningBoxCaptionedException) {
    MessageBoxRecorder boxes;
    // Exactly one box, showing the toString text, captioned "Exception", with no owner window and
    // with the exclamation icon and an OK button.
    IOException("broken").showMessage();
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, "util.io.IOException: broken");
    EXPECT_EQ(boxes.Boxes()[0].caption, "Exception");
    EXPECT_EQ(boxes.Boxes()[0].owner, platform::kNoWindow);
    EXPECT_EQ(boxes.Boxes()[0].style, platform::MB_ICONEXCLAMATION | platform::MB_OK);
}

TEST(Element, AttributesChildrenAndAccessors) {
    XML2_Element e("E");
    EXPECT_EQ(e.Kind(), XML2_Node::kElement);
    EXPECT_EQ(XML2_Node("n").Kind(), XML2_Node::kPlain);
    e.setAttribute("b", "first");
    // Integers are stored as decimal text. The attribute list stays sorted by name, so "a", set
    // after "b", is found at index 0.
    e.setAttribute("a", -42);
    e.setAttribute("b", "second");  // the last value wins
    ASSERT_EQ(e.attributeCount(), 2);
    EXPECT_EQ(e.attributeAt(0)->Name(), "a");
    EXPECT_EQ(e.attributeAt(0)->Value(), "-42");
    EXPECT_EQ(e.attributeAt(0)->Kind(), XML2_Node::kAttribute);
    // Attributes carry no parent; only elements added with addChild do.
    EXPECT_EQ(e.attributeAt(0)->Parent(), nullptr);
    EXPECT_EQ(*e.getAttribute("b"), "second");
    // An out-of-range index or an unknown name gives nullptr rather than throwing.
    EXPECT_EQ(e.attributeAt(2), nullptr);
    EXPECT_EQ(e.getAttribute("c"), nullptr);

    // addChild takes ownership and returns a pointer to the child, which stays valid while the
    // parent owns it, and it sets the child's Parent.
    XML2_Element* c1 = e.addChild(std::make_unique<XML2_Element>("C"));
    XML2_Element* d = e.addChild(std::make_unique<XML2_Element>("D"));
    XML2_Element* c2 = e.addChild(std::make_unique<XML2_Element>("C"));
    EXPECT_EQ(c1->Parent(), &e);
    // findChild returns the first child of that name in child order.
    EXPECT_EQ(e.findChild("C"), c1);
    EXPECT_EQ(e.findChild("c"), nullptr);  // case-sensitive
    EXPECT_EQ(e.childAt(-1), nullptr);
    EXPECT_EQ(e.childAt(3), nullptr);
    // Removing index 0 shifts the later children down by one, so findChild now finds the second
    // "C", at index 1.
    e.removeChildAt(0);
    ASSERT_EQ(e.childCount(), 2);
    EXPECT_EQ(e.childAt(0), d);
    EXPECT_EQ(e.childAt(1), c2);
    EXPECT_EQ(e.findChild("C"), c2);
    EXPECT_EQ(e.IndexOfChild(c2), 1);
}

TEST(Element, RequireAttributeNamesTheMissingOne) {
    XML2_Element e("ENTRY");
    try {
        // The exception names the missing attribute in brackets. Its element path is empty here,
        // since nothing set one.
        e.requireAttribute("wndX");
        FAIL() << "no exception";
    } catch (const XML2_Exception& x) {
        EXPECT_STREQ(x.what(), "Attribute not found: [wndX]");
        EXPECT_EQ(x.Element(), "");
        EXPECT_EQ(x.toString(), "Attribute not found: [wndX] in element: ");
    }
}

TEST(Element, AssignId) {
    // ids lists the "_id_" values of the parent's existing children; requested is passed to
    // assignId, and expected is the id it must give.
    struct Case {
        std::vector<const char*> ids;  // nullptr: a child without "_id_"
        int requested;
        int expected;
    } cases[] = {
        {{"3", "7"}, 0, 8},
        {{}, 0, 1},
        {{nullptr, nullptr}, 0, 1},
        {{"7", "3", nullptr}, 0, 8},
        {{"  12", "abc", "+4"}, 0, 13},  // leading blanks and sign; no numerals counts as 0
        {{"3", "7"}, 5, 5},              // a given id is kept
        {{"2147483647"}, 0, -2147483647 - 1},
        {{"-1"}, 0, 0},  // compared unsigned: -1 is the largest
    };
    // With 0 requested, the id is one more than the largest child id: {"3","7"} gives 8, no ids
    // give 1, and "  12" is read as 12, giving 13. 2147483647 plus one wraps to the smallest int,
    // and "-1", compared unsigned, is the largest id, so one more wraps to 0.
    for (const auto& c : cases) {
        XML2_Element parent("DATABASE");
        for (const char* id : c.ids) {
            auto child = std::make_unique<XML2_Element>("ENTRY");
            if (id) child->setAttribute("_id_", id);
            parent.addChild(std::move(child));
        }
        XML2_Element e("ENTRY");
        // assignId both returns the id and stores it as "_id_" on e. e is never added to the
        // parent, so its own id is not among those scanned.
        EXPECT_EQ(e.assignId(&parent, c.requested), c.expected);
        EXPECT_EQ(ReadInteger(*e.getAttribute("_id_")), c.expected);
    }
    XML2_Element orphan("ENTRY");
    // Without a parent there are no ids to scan, so the first id, 1, is given.
    EXPECT_EQ(orphan.assignId(nullptr, 0), 1);
}

TEST(Element, TextAndValuesKeepTheirUtf8) {
    XML2_Element e("E");
    // Text in memory is UTF-8 throughout: no letter is turned into a single byte.
    const std::string letters =
        "\xC3\x84\xC3\x9C\xC3\x96\xC3\x9F\xC3\xA4\xC3\xBC\xC3\xB6\xC3\xA9 \xC3\xA7 \xE2\x82\xAC";
    // Values are stored byte for byte, so multi-byte sequences come back unchanged.
    e.setAttribute("v", letters);
    EXPECT_EQ(*e.getAttribute("v"), letters);
    e.appendText("Gr\xC3\xBC\xC3\x9F"
                 "e");
    // The two-argument form takes a length; a length of 0 appends nothing.
    e.appendText("", 0);
    // Pieces of text are concatenated as raw bytes, with no conversion.
    e.appendText("\xC3\x83\xC2\xA4");
    EXPECT_EQ(e.Text(), "Gr\xC3\xBC\xC3\x9F"
                        "e\xC3\x83\xC2\xA4");
}

// A value set again takes the old one's room when it fits; also when it is the old value or
// a piece of it, the bytes overlapping.
TEST(Element, ValueSetAgainAndAgainReadsBackRight) {
    XML2_Element e("E");
    e.setAttribute("m", "middle");
    const char* values[] = {"a much longer value than before", "short", "", "x", "short again",
                            "longer than all of them so far"};
    for (const char* v : values) {
        e.setAttribute("v", v);
        EXPECT_EQ(*e.getAttribute("v"), v);
    }
    e.setAttribute("v", *e.getAttribute("v"));
    EXPECT_EQ(*e.getAttribute("v"), "longer than all of them so far");
    // substr(7, 8) of "longer than all of them so far" starts at offset 7, the 't', and takes 8
    // characters: "than all".
    e.setAttribute("v", e.getAttribute("v")->substr(7, 8));
    EXPECT_EQ(*e.getAttribute("v"), "than all");
    e.setAttribute("v", e.getAttribute("v")->substr(0, 4));
    EXPECT_EQ(*e.getAttribute("v"), "than");
    // Copying another attribute's value must leave that source attribute as it was.
    e.setAttribute("v", *e.getAttribute("m"));
    EXPECT_EQ(*e.getAttribute("v"), "middle");
    EXPECT_EQ(*e.getAttribute("m"), "middle");
    ASSERT_EQ(e.attributeCount(), 2);
    // The last i is 99999, which is odd, so "odd" must be the value after 100000 alternating sets.
    for (int i = 0; i < 100000; ++i) e.setAttribute("v", i % 2 ? "odd" : "even");
    EXPECT_EQ(*e.getAttribute("v"), "odd");
}

// Found whether an element has a few attributes or many, and wherever the name sorts.
TEST(Element, AttributesAreFoundAmongFewAndMany) {
    // Names k100, k102, and so on are set from the highest down, so each new one sorts in front of
    // all the rest. The odd-numbered names in between are never set.
    for (int count : {1, 8, 9, 40}) {
        XML2_Element e("E");
        for (int i = count - 1; i >= 0; --i) e.setAttribute("k" + std::to_string(100 + 2 * i), i);
        ASSERT_EQ(e.attributeCount(), count);
        for (int i = 0; i < count; ++i) {
            const std::string name = "k" + std::to_string(100 + 2 * i);
            ASSERT_NE(e.getAttribute(name), nullptr) << name << " of " << count;
            EXPECT_EQ(*e.getAttribute(name), std::to_string(i));
            // All set names have three digits, so text order equals numeric order and index i
            // holds the i-th name.
            EXPECT_EQ(e.attributeAt(i)->Name(), name);
            // Before the first, between two and after the last.
            EXPECT_EQ(e.getAttribute("k" + std::to_string(99 + 2 * i)), nullptr);
            EXPECT_EQ(e.getAttribute("k" + std::to_string(101 + 2 * i)), nullptr);
        }
        EXPECT_EQ(e.getAttribute("k"), nullptr);
        // "k1000" sorts between "k100" and "k102" as text, so it probes a gap as well.
        EXPECT_EQ(e.getAttribute("k1000"), nullptr);
        EXPECT_EQ(e.getAttribute(""), nullptr);
    }
}

// Parsed trees and trees made by hand go into each other and come apart in any order.
TEST(Element, ParsedAndMadeTreesMixAndComeApart) {
    auto made = std::make_unique<XML2_Element>("DATABASE");
    XML2_Reader reader;
    // One reader serves every parse in this test, so later documents must not share state with the
    // trees it has already given away.
    auto parse = [&reader](std::string_view text) { return reader.parseBuffer(text.data(), text.size()); };
    XML2_Element* parsed = made->addChild(parse("<P a=\"1\"><Q b=\"2\"><S/></Q><Q b=\"3\"/></P>"));
    XML2_Element* q = parsed->childAt(0);
    // q belongs to a parsed tree. Setting attributes on it, including a new value longer than the
    // parsed one and a new name, must work as on a built element and keep the sorted order seen in
    // the output.
    q->setAttribute("a", "set on a parsed element");
    q->setAttribute("b", "grown beyond the parsed value");
    q->setAttribute("c", 7);
    XML2_Element* hand = q->addChild(std::make_unique<XML2_Element>("H"));
    hand->setAttribute("h", "made by hand");
    hand->addChild(parse("<I i=\"inner\"/>"));
    // The reader's next document must not share anything with the ones it gave away.
    auto other = parse("<Q b=\"9\"><S/></Q>");
    EXPECT_EQ(Write(*made),
              kDecl + "<DATABASE><P a=\"1\"><Q a=\"set on a parsed element\" b=\"grown beyond the parsed value\" "
                      "c=\"7\"><S/><H h=\"made by hand\"><I i=\"inner\"/></H></Q><Q b=\"3\"/></P></DATABASE>");
    // The edits made on the first tree must not show up in the later document.
    EXPECT_EQ(Write(*other), kDecl + "<Q b=\"9\"><S/></Q>");
    // This removes the second Q of P. Dropping the later document before writing again checks that
    // the earlier tree no longer depends on it.
    parsed->removeChildAt(1);
    other.reset();
    EXPECT_EQ(Write(*made),
              kDecl + "<DATABASE><P a=\"1\"><Q a=\"set on a parsed element\" b=\"grown beyond the parsed value\" "
                      "c=\"7\"><S/><H h=\"made by hand\"><I i=\"inner\"/></H></Q></P></DATABASE>");
    // RemoveChildrenIf removes every direct child matching the predicate. P is left with no
    // children and is written self-closed.
    parsed->RemoveChildrenIf([](const XML2_Element& child) { return child.Name() == "Q"; });
    EXPECT_EQ(Write(*made), kDecl + "<DATABASE><P a=\"1\"/></DATABASE>");
    made->addChild(parse("<R/>"));
    // The test ends by destroying the mixed tree, including a parsed child added to it last.
    made.reset();
}

TEST(Storage, CopiesStayPutAndBlocksGrowWithTheBytes) {
    XML2_Storage storage;
    // A new storage holds no blocks, yet Keep("") still gives a non-null pointer.
    EXPECT_EQ(storage.BlockBytes(), 0u);
    EXPECT_NE(storage.Keep("").data(), nullptr);
    std::vector<std::pair<std::string_view, std::string>> kept;
    std::size_t asked = 0;
    // 5000 rounds of copies of 0 to 299 bytes. Each copy is followed by a 3-byte, 1-aligned
    // allocation that leaves the next position unaligned, and then an int64 array that must still
    // come out aligned.
    for (int i = 0; i < 5000; ++i) {
        std::string bytes(static_cast<std::size_t>(i % 300), static_cast<char>('a' + i % 26));
        kept.emplace_back(storage.Keep(bytes), bytes);
        asked += bytes.size();
        auto* odd = static_cast<char*>(storage.Allocate(3, 1));
        odd[0] = odd[1] = odd[2] = '!';
        auto* numbers = storage.AllocateArray<std::int64_t>(3);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(numbers) % alignof(std::int64_t), 0u);
        numbers[0] = numbers[2] = i;
        // asked totals every byte requested, to bound the block bytes at the end.
        asked += 3 + 3 * sizeof(std::int64_t);
    }
    // One request beyond the largest block.
    const std::string huge(XML2_Storage::kLargestBlock + 1, 'h');
    // A single request larger than kLargestBlock must still be served.
    const std::string_view hugeCopy = storage.Keep(huge);
    asked += huge.size();
    // Every copy is checked only after all allocations, so growth must never have moved or
    // overwritten earlier bytes.
    for (const auto& [copy, bytes] : kept) ASSERT_EQ(copy, bytes);
    EXPECT_EQ(hugeCopy, huge);
    // Never more than about twice what was asked for.
    EXPECT_LE(storage.BlockBytes(), 2 * asked + XML2_Storage::kSmallBlock);
}

TEST(Writer, WorkedExampleIsOneLineWithAttributesByName) {
    XML2_Element root("DATABASE");
    auto entry = std::make_unique<XML2_Element>("ENTRY");
    entry->setAttribute("text", "Hi");
    entry->setAttribute("_id_", 1);
    entry->setAttribute("date", "07/14/2006");
    root.addChild(std::move(entry));
    root.addChild(std::make_unique<XML2_Element>("ENTRY"));
    // Attributes come out sorted by name, whatever the order they were set in. An element with
    // nothing in it is self-closed, and the whole document is one line after kDecl.
    EXPECT_EQ(Write(root), kDecl + "<DATABASE><ENTRY _id_=\"1\" date=\"07/14/2006\" text=\"Hi\"/><ENTRY/></DATABASE>");
}

TEST(Writer, TextKeepsItsEndTagOnTheSameLine) {
    XML2_Element root("R");
    EXPECT_EQ(Write(root), kDecl + "<R/>");
    root.appendText("abc");
    // Once there is text, the element gets open and close tags with no line break between them.
    EXPECT_EQ(Write(root), kDecl + "<R>abc</R>");
    root.addChild(std::make_unique<XML2_Element>("C"))->appendText("x");
    EXPECT_EQ(Write(root), kDecl + "<R>abc<C>x</C></R>");
}

TEST(Writer, MarkupCharactersAreEscapedAndReadBack) {
    XML2_Element root("R");
    // In attribute values, tab, LF and CR become numeric references, so XML's value normalization
    // cannot turn them into spaces when the file is read. In text, the quote and LF stay as they
    // are, CR becomes &#13;, and the control byte is dropped.
    root.setAttribute("a", "x<y & \"z\" >\ttab\nline\rret");
    root.appendText("1 < 2 & 3 > \"q\"\r\nnext\x01");
    root.addChild(std::make_unique<XML2_Element>("C"))->setAttribute("b", "'&'");
    std::string written = Write(root);
    EXPECT_EQ(written, kDecl + "<R a=\"x&lt;y &amp; &quot;z&quot; &gt;&#9;tab&#10;line&#13;ret\">"
                               "1 &lt; 2 &amp; 3 &gt; \"q\"&#13;\nnext<C b=\"'&amp;'\"/></R>");
    auto back = Parse(written);
    EXPECT_EQ(*back->getAttribute("a"), "x<y & \"z\" >\ttab\nline\rret");
    EXPECT_EQ(back->Text(), "1 < 2 & 3 > \"q\"\r\nnext");  // the control character cannot be stored
    EXPECT_EQ(*back->childAt(0)->getAttribute("b"), "'&'");
}

// Plain runs are passed over several bytes at a time: a character that needs care is found
// wherever it stands in a long value, as the first, the last or any byte of such a run.
TEST(Writer, EscapesAreFoundAtEveryPlaceOfALongRun) {
    struct Case {
        const char* character;
        const char* asText;
        const char* asValue;
    } cases[] = {
        {"&", "&amp;", "&amp;"},
        {"<", "&lt;", "&lt;"},
        {">", "&gt;", "&gt;"},
        {"\"", "\"", "&quot;"},
        {"\r", "&#13;", "&#13;"},
        {"\n", "\n", "&#10;"},
        {"\t", "\t", "&#9;"},
        {"\x01", "", ""},
        {"\x1F", "", ""},
        {"\xC3\xA9", "\xE9", "\xE9"},
        {"\xE2\x82\xAC", "&#x20AC;", "&#x20AC;"},
        {"\xC2\x85", "&#x85;", "&#x85;"},
        {"\xEF\xBF\xBF", "&#xFFFD;", "&#xFFFD;"},
        {"\xFC", "\xFC", "\xFC"},
        {"\x80", "&#x20AC;", "&#x20AC;"},
        {"\x7F", "\x7F", "\x7F"},
    };
    // A 30-character plain run; each character of the table is inserted at every position from 0
    // to 30 inclusive.
    const std::string plain = "abcdefghijklmnopqrstuvwxyz0123";
    for (const Case& c : cases) {
        // The table: control bytes are dropped; sequences inside Latin-1 are written as one byte,
        // and those beyond it as hex references. Stray bytes that are not UTF-8 are taken as
        // Windows-1252 letters, so some of them also become references.
        for (std::size_t at = 0; at <= plain.size(); ++at) {
            const std::string value = plain.substr(0, at) + c.character + plain.substr(at);
            std::string text, attribute;
            // Both functions append to the string they are given. They differ only in how they
            // treat the quote, LF and tab.
            AppendEscapedText(text, value);
            AppendEscapedValue(attribute, value);
            EXPECT_EQ(text, plain.substr(0, at) + c.asText + plain.substr(at)) << c.asValue << " at " << at;
            EXPECT_EQ(attribute, plain.substr(0, at) + c.asValue + plain.substr(at)) << c.asValue << " at " << at;
        }
    }
}

TEST(Writer, CharactersOutsideLatin1ReadBackUnchanged) {
    struct Case {
        const char* value;    // in memory
        const char* written;  // in the file
        const char* back;     // read again
    } cases[] = {
        {"Gr\xC3\xBC\xC3\x9F"
         "e \xC3\xA7\xC2\xA0",
         "Gr\xFC\xDF"
         "e \xE7\xA0",
         "Gr\xC3\xBC\xC3\x9F"
         "e \xC3\xA7\xC2\xA0"},
        {"Fran\xC3\xA7oise", "Fran\xE7oise", "Fran\xC3\xA7oise"},
        {"\xC3\x83\xC2\xA4 \xE2\x80\x9E"
         "a\xE2\x80\x9C",
         "\xC3\xA4 &#x201E;a&#x201C;",
         "\xC3\x83\xC2\xA4 \xE2\x80\x9E"
         "a\xE2\x80\x9C"},
        // Stray bytes that are no UTF-8 (memory never holds them) are kept as their Windows-1252 letters.
        {"Gr\xFC\xDF"
         "e \xE7\xA0",
         "Gr\xFC\xDF"
         "e \xE7\xA0",
         "Gr\xC3\xBC\xC3\x9F"
         "e \xC3\xA7\xC2\xA0"},
        {"\xE2\x82\xAC \xF0\x9F\x8E\x82", "&#x20AC; &#x1F382;", "\xE2\x82\xAC \xF0\x9F\x8E\x82"},
        {"\x80 \x9F \x81", "&#x20AC; &#x178; &#x81;", "\xE2\x82\xAC \xC5\xB8 \xC2\x81"},
        {"\xC3 \xED\xA0\x80", "\xC3 \xED\xA0&#x20AC;", "\xC3\x83 \xC3\xAD\xC2\xA0\xE2\x82\xAC"},
    };
    for (const auto& c : cases) {
        XML2_Element root("R");
        root.setAttribute("v", c.value);
        root.appendText(c.value);
        std::string written = Write(root);
        // For these values, attribute and text come out the same, so one expected string serves
        // both.
        EXPECT_EQ(written, kDecl + "<R v=\"" + c.written + "\">" + c.written + "</R>") << c.value;
        auto back = Parse(written);
        EXPECT_EQ(*back->getAttribute("v"), c.back) << c.value;
        EXPECT_EQ(back->Text(), c.back) << c.value;
        // From the second round on nothing changes any more.
        EXPECT_EQ(Write(*back), Write(*Parse(Write(*back)))) << c.value;
    }
}

// Names read from outside hold UTF-8; the file declares ISO-8859-1.
TEST(Writer, NamesBeyondAsciiReadBackTheSameOrAreRefused) {
    // A UTF-8 document whose element and attribute names go beyond ASCII.
    auto latin = Parse("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                       "<Gr\xC3\xB6\xC3\x9F"
                       "e h\xC3\xA4ufig=\"ja\"><Stra\xC3\x9F"
                       "e/><\xC3\x89t\xC3\xA9\xC2\xB7x/></Gr\xC3\xB6\xC3\x9F"
                       "e>");
    std::string written = Write(*latin);
    // The names are written as single Latin-1 bytes, matching the ISO-8859-1 declaration, and read
    // back as the same UTF-8.
    EXPECT_EQ(written, kDecl + "<Gr\xF6\xDF"
                               "e h\xE4ufig=\"ja\"><Stra\xDF"
                               "e/><\xC9t\xE9\xB7x/></Gr\xF6\xDF"
                               "e>");
    ExpectSameTree(*Parse(written), *latin);

    // A name the file cannot hold is refused before anything is written.
    const char* beyond[] = {
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><\xE6\x98\x9F\xE5\xBA\xA7/>",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><R><S \xC5\x82=\"1\"/></R>",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><R><DATE/><\xC5\x81\xC3\xB3"
        "d\xC5\xBA/></R>",
    };
    for (const char* text : beyond) {
        auto tree = Parse(text);
        std::ostringstream out;
        // writeDocument throws IOException and the stream stays empty, so names are checked before
        // any byte is written.
        EXPECT_THROW(XML2_Writer(out).writeDocument(*tree), IOException) << text;
        EXPECT_TRUE(out.str().empty()) << text;
    }
    // Names the program makes up are checked the same way.
    for (const char* name : {"", "1st", "a b", "x<y",
                             "\xF6"
                             "bel"}) {
        // The names tried here are the empty name, one starting with a digit, one with a blank,
        // one with '<', and a raw byte that is not UTF-8.
        XML2_Element root(name);
        std::ostringstream out;
        EXPECT_THROW(XML2_Writer(out).writeDocument(root), IOException) << name;
    }
}

TEST(Writer, DocumentWithAnUnstorableNameKeepsTheOldFile) {
    CActionDocument document("Weather");
    const std::string old = kDecl + "<H><DATE>1/1/2026</DATE></H>";
    testenv::WriteFile(document.Path(), old);
    // The new root holds an element name the ISO-8859-1 file cannot hold.
    document.SetRoot(
        Parse("<?xml version=\"1.0\" encoding=\"UTF-8\"?><H><DATE>2/1/2026</DATE><\xE6\x98\x9F>x</\xE6\x98\x9F></H>"));
    std::string error;
    // TrySave reports failure through its return value and the error text, and the old file stays
    // byte for byte as it was.
    EXPECT_FALSE(document.TrySave(&error));
    EXPECT_NE(error.find("cannot be stored"), std::string::npos) << error;
    EXPECT_EQ(testenv::ReadFile(document.Path()), old);
}

TEST(Writer, UnwritableFileThrows) {
    XML2_Element root("R");
    // The file lies in a folder that does not exist. Only writeDocument sits inside the try, so
    // the constructor must not throw.
    XML2_Writer writer(testenv::MakeTempDir("w") + "missing/file");
    try {
        writer.writeDocument(root);
        FAIL() << "no exception";
    } catch (const IOException& e) {
        EXPECT_STREQ(e.what(), "Could not write to stream.");
    }
}

TEST(Reader, BufferReadAndWrittenAgainGivesTheSameLine) {
    std::string line = "<A b=\"1\"><B/></A>";
    // Parsing this line and writing it again gives the same line.
    auto root = Parse(line);
    EXPECT_EQ(root->Name(), "A");
    EXPECT_EQ(root->Parent(), nullptr);
    EXPECT_EQ(*root->getAttribute("b"), "1");
    ASSERT_EQ(root->childCount(), 1);
    EXPECT_EQ(root->childAt(0)->Name(), "B");
    EXPECT_EQ(root->childAt(0)->Parent(), root.get());
    // Elements with nothing between their tags have empty text.
    EXPECT_EQ(root->Text(), "");
    EXPECT_EQ(root->childAt(0)->Text(), "");
    EXPECT_EQ(Write(*root), kDecl + line);
}

// A file's attributes come in any order; read, they are sorted and repaired as set ones are.
TEST(Reader, AttributesInAnyOrderAreSortedAndRepaired) {
    const struct {
        const char* text;
        std::vector<std::pair<std::string, std::string>> attributes;
    } cases[] = {
        {"<A a=\"1\" b=\"2\" c=\"3\"/>", {{"a", "1"}, {"b", "2"}, {"c", "3"}}},
        {"<A c=\"3\" b=\"2\" a=\"1\"/>", {{"c", "3"}, {"b", "2"}, {"a", "1"}}},
        {"<A b=\"2\" wndY=\"7\" a=\"1\" _id_=\"4\"/>", {{"b", "2"}, {"wndY", "7"}, {"a", "1"}, {"_id_", "4"}}},
        {"<A text=\"Gr\xC3\xBC\xC3\x9F"
         "e\" date=\"\"/>",
         {{"text", "Gr\xC3\xBC\xC3\x9F"
                   "e"},
          {"date", ""}}},
    };
    for (const auto& c : cases) {
        XML2_Element expected("A");
        // The expected tree is built with setAttribute, so matching it shows that read attributes
        // are sorted too. For example, "_id_" sorts before "a", since '_' comes before the
        // lowercase letters, and "wndY" sorts last.
        for (const auto& [name, value] : c.attributes) expected.setAttribute(name, value);
        auto read = Parse(c.text);
        ASSERT_NE(read, nullptr) << c.text;
        ExpectSameTree(*read, expected);
        // A strict less-than also rules out a name appearing twice.
        for (int i = 1; i < read->attributeCount(); ++i)
            EXPECT_LT(read->attributeAt(i - 1)->Name(), read->attributeAt(i)->Name()) << c.text;
    }
}

// Names that repeat from element to element are kept once; a name that differs from the one
// before at its place, also only by its length, is its own.
TEST(Reader, NamesThatRepeatOrChangeFromElementToElement) {
    // Names repeat across elements or differ only in length, as "a" and "ab", "b" and "bb", or "E"
    // and "EE".
    const char* text = "<R><E a=\"1\" bb=\"2\"/><E ab=\"3\" b=\"4\"/><E a=\"5\" bb=\"6\"/><EE a=\"7\" b=\"8\" c=\"9\"/>"
                       "<E/><E a=\"10\"><E a=\"11\" bb=\"12\"/></E><F b=\"13\" a=\"14\"/></R>";
    XML2_Element expected("R");
    auto add = [](XML2_Element& parent, const char* name, std::vector<std::pair<const char*, const char*>> attributes) {
        XML2_Element* e = parent.addChild(std::make_unique<XML2_Element>(name));
        for (const auto& [n, v] : attributes) e->setAttribute(n, v);
        return e;
    };
    add(expected, "E", {{"a", "1"}, {"bb", "2"}});
    add(expected, "E", {{"ab", "3"}, {"b", "4"}});
    add(expected, "E", {{"a", "5"}, {"bb", "6"}});
    add(expected, "EE", {{"a", "7"}, {"b", "8"}, {"c", "9"}});
    add(expected, "E", {});
    // An E nested inside another E.
    add(*add(expected, "E", {{"a", "10"}}), "E", {{"a", "11"}, {"bb", "12"}});
    add(expected, "F", {{"b", "13"}, {"a", "14"}});
    XML2_Reader reader;
    ExpectSameTree(*reader.parseBuffer(text, std::strlen(text)), expected);
    // The same reader again, on a document of other names.
    const std::string other = "<S><E ab=\"1\" bb=\"2\"/></S>";
    // The reused reader must give only the new document's names.
    auto again = reader.parseBuffer(other.data(), other.size());
    EXPECT_EQ(Write(*again), kDecl + other);
}

TEST(Reader, WhitespaceBetweenTagsBecomesText) {
    auto root = Parse("<A>\n  <B>x</B>\n  y\n</A>");
    // All whitespace between the parent's tags, on both sides of the child, is joined into the
    // parent's Text; the child keeps its own text.
    EXPECT_EQ(root->Text(), "\n  \n  y\n");
    EXPECT_EQ(root->childAt(0)->Text(), "x");
}

TEST(Reader, FileRoundTripWithAttributes) {
    XML2_Element root("DATABASE");
    // An integer attribute on the root, next to ones set as strings.
    root.setAttribute("version", 3);
    for (int i = 0; i < 3; ++i) {
        auto e = std::make_unique<XML2_Element>("ENTRY");
        e->setAttribute("z", "last");
        e->setAttribute("_id_", i + 1);
        e->setAttribute("text", "note " + std::to_string(i));
        if (i == 1) e->addChild(std::make_unique<XML2_Element>("SUB"))->appendText("inner");
        root.addChild(std::move(e));
    }
    std::string path = testenv::MakeTempDir("rt") + "file";
    {
        // The block ends the writer's life before the file is read back.
        XML2_Writer writer(path);
        writer.writeDocument(root);
    }
    XML2_Reader reader;
    auto back = reader.parseFile(path);
    ExpectSameTree(root, *back);
    // The file holds exactly what Write produces for the same tree.
    EXPECT_EQ(testenv::ReadFile(path), Write(root));
}

TEST(Reader, IsoFileGivesEveryLetterAsUtf8) {
    std::string path = testenv::MakeTempDir("iso") + "file";
    // The file uses single ISO-8859-1 bytes and a hex reference; the reader gives all of them back
    // as UTF-8.
    testenv::WriteFile(path, kDecl + "<T a=\"\xE9t\xE9\">Gr\xFC\xDF"
                                     "e \xE7"
                                     "a &#x20AC;</T>");
    XML2_Reader reader;
    auto root = reader.parseFile(path);
    EXPECT_EQ(root->Text(), "Gr\xC3\xBC\xC3\x9F"
                            "e \xC3\xA7"
                            "a \xE2\x82\xAC");
    EXPECT_EQ(*root->getAttribute("a"), "\xC3\xA9t\xC3\xA9");
}

// A file is read in one piece whatever its size, also one of exactly the old chunk size or a
// multiple of it, and expat gets the same bytes, marked final.
TEST(Reader, AFileIsReadInOnePieceWhateverItsSize) {
    std::string dir = testenv::MakeTempDir("chunk");
    std::string open = kDecl + "<R>";
    std::string close = "</R>";
    // The body is sized so that the whole file is exactly kChunkSize bytes.
    std::string body(XML2_Reader::kChunkSize - open.size() - close.size(), 'x');
    std::string whole = open + body + close;
    ASSERT_EQ(whole.size(), XML2_Reader::kChunkSize);
    testenv::WriteFile(dir + "exact", whole);
    XML2_Reader reader;
    auto root = reader.parseFile(dir + "exact");
    EXPECT_EQ(reader.ChunksRead(), 1);
    EXPECT_EQ(root->Text(), body);

    // The one read is handed over as the final one: an unclosed root is then an error.
    std::string truncated = open + body + "xxxx";
    // The same size as before, but with the close tag replaced, so the root is never closed.
    testenv::WriteFile(dir + "truncated", truncated);
    EXPECT_THROW(reader.parseFile(dir + "truncated"), XML2_Exception);
    EXPECT_EQ(reader.ChunksRead(), 1);

    // More than twice kChunkSize, yet still one read.
    const std::string large = body + std::string(XML2_Reader::kChunkSize, 'y') + "z" + body;
    testenv::WriteFile(dir + "large", open + large + close);
    EXPECT_EQ(reader.parseFile(dir + "large")->Text(), large);
    EXPECT_EQ(reader.ChunksRead(), 1);

    testenv::WriteFile(dir + "small", kDecl + "<R a=\"1\"/>");
    EXPECT_EQ(*reader.parseFile(dir + "small")->getAttribute("a"), "1");
    EXPECT_EQ(reader.ChunksRead(), 1);
    testenv::WriteFile(dir + "empty", "");
    // An empty file has no root, so it is an error.
    EXPECT_THROW(reader.parseFile(dir + "empty"), XML2_Exception);
}

TEST(Reader, BrokenBufferNamesTheElementPath) {
    std::string text = "<DATABASE><ENTRY></DATABASE>";
    try {
        Parse(text);
        FAIL() << "no exception";
    } catch (const XML2_Exception& e) {
        // The element path joins the names of the open elements with no separator. toString ends
        // in those 13 characters.
        EXPECT_EQ(e.Element(), "DATABASEENTRY");
        std::string s = e.toString();
        EXPECT_EQ(s.substr(s.size() - 13), "DATABASEENTRY");
        // Errors in buffers read "Buffer at Line: L Column: C", unlike the file form tested below.
        EXPECT_EQ(std::string(e.what()), "mismatched tag - Buffer at Line: 1 Column: 19");
    }
}

TEST(Reader, ErrorsOfFiles) {
    std::string dir = testenv::MakeTempDir("err");
    XML2_Reader reader;
    try {
        // A missing file raises FileNotFoundException, and its text includes the path.
        reader.parseFile(dir + "none");
        FAIL() << "no exception";
    } catch (const FileNotFoundException& e) {
        EXPECT_EQ(e.toString(), "uil.io.FileNotFoundException: " + dir + "none");
    }
    try {
        // A folder gives a plain IOException, not FileNotFoundException.
        reader.parseFile(dir);  // a folder opens but cannot be read
        FAIL() << "no exception";
    } catch (const FileNotFoundException&) {
        FAIL() << "a folder is not a missing file";
    } catch (const IOException& e) {
        EXPECT_EQ(std::string(e.what()), "Could not read from file " + dir);
    }
    // A data file that is a FIFO (or a link to one) is refused at once, not waited on.
    ASSERT_EQ(::mkfifo((dir + "fifo").c_str(), 0600), 0);
    ASSERT_EQ(::symlink((dir + "fifo").c_str(), (dir + "fifo-link").c_str()), 0);
    for (const char* name : {"fifo", "fifo-link"}) {
        try {
            reader.parseFile(dir + name);
            FAIL() << "no exception";
        } catch (const FileNotFoundException&) {
            FAIL() << "a FIFO is not a missing file";
        } catch (const IOException& e) {
            EXPECT_EQ(std::string(e.what()), "Could not read from file " + dir + name);
        }
    }
    testenv::WriteFile(dir + "bad", "<A>\n<B></C></A>");
    try {
        reader.parseFile(dir + "bad");
        FAIL() << "no exception";
    } catch (const XML2_Exception& e) {
        // Errors in files read "message (path at line:col)", and the path names A and then B, the
        // elements open at the error.
        EXPECT_EQ(std::string(e.what()), "mismatched tag (" + dir + "bad at 2:5)");
        EXPECT_EQ(e.Element(), "AB");
    }
    testenv::WriteFile(dir + "empty", "");
    try {
        reader.parseFile(dir + "empty");
        FAIL() << "no exception";
    } catch (const XML2_Exception& e) {
        // Parsing fails before any element opens, so the path is empty.
        EXPECT_EQ(e.Element(), "");  // no element was open
    }
}

TEST(Reader, HostileInputFailsCleanly) {
    // Each input must throw XML2_Exception. They are: 5000 '<' characters, NUL bytes, 5000
    // unclosed elements, balanced nesting one level past kMaxDepth, entities nested eight deep
    // that each repeat the one before ten times, mismatched tags, and empty input.
    const std::string cases[] = {
        std::string(5000, '<'),
        "<a>" + std::string(10, '\0') + "</a>",
        [] {
            std::string deep;
            for (int i = 0; i < 5000; ++i) deep += "<d>";
            return deep;
        }(),
        [] {
            std::string deep;
            for (int i = 0; i < XML2_Reader::kMaxDepth + 1; ++i) deep += "<d>";
            for (int i = 0; i < XML2_Reader::kMaxDepth + 1; ++i) deep += "</d>";
            return deep;
        }(),
        "<!DOCTYPE a [<!ENTITY x \"xxxxxxxxxx\"><!ENTITY y \"&x;&x;&x;&x;&x;&x;&x;&x;&x;&x;\">"
        "<!ENTITY z \"&y;&y;&y;&y;&y;&y;&y;&y;&y;&y;\"><!ENTITY w \"&z;&z;&z;&z;&z;&z;&z;&z;&z;&z;\">"
        "<!ENTITY v \"&w;&w;&w;&w;&w;&w;&w;&w;&w;&w;\"><!ENTITY u \"&v;&v;&v;&v;&v;&v;&v;&v;&v;&v;\">"
        "<!ENTITY t \"&u;&u;&u;&u;&u;&u;&u;&u;&u;&u;\"><!ENTITY s \"&t;&t;&t;&t;&t;&t;&t;&t;&t;&t;\">]>"
        "<a>&s;&s;&s;&s;&s;&s;&s;&s;&s;&s;&s;&s;</a>",
        "<a><b></a>",
        "",
    };
    for (const auto& text : cases) EXPECT_THROW(Parse(text), XML2_Exception) << text.substr(0, 40);
    // Nesting right at the limit is still fine.
    std::string ok;
    for (int i = 0; i < XML2_Reader::kMaxDepth; ++i) ok += "<d>";
    for (int i = 0; i < XML2_Reader::kMaxDepth; ++i) ok += "</d>";
    // Nesting of exactly kMaxDepth parses; only deeper nesting is refused.
    EXPECT_EQ(Parse(ok)->Name(), "d");
}
