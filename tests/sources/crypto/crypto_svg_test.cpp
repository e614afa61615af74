// The crypto SVG writer: the header byte for byte, the elements' texts,
// restarts, and a nearly full document that takes whole elements only.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "sources/crypto/crypto_state.h"
#include "sources/crypto/crypto_svg.h"

namespace {

// Checks that elements are added whole to a fixed-size text buffer or not at all. Each test begins
// with a freshly written header, appends elements through the writer's functions and compares the
// whole text or its length. The writer receives just the buffer's pointer, so the terminating NUL
// marks where the next element goes; the tests move that NUL to simulate a nearly full document.
struct CryptoSvg : testing::Test {
    // A document with a guard field after it.
    struct doc_with_guard {
        char doc[CRYPTO_SVG_BYTES];
        // Char arrays have no padding between them, so a write one byte past the document lands in
        // guard[0].
        char guard[64];
    };
    std::unique_ptr<doc_with_guard> d = std::make_unique<doc_with_guard>();
    // Must stay declared after d, since members are initialised in declaration order.
    char* doc = d->doc;
    void SetUp() override
    {
        // Non-zero filling makes the start write its own NUL, and sets the pattern the guard is
        // compared with.
        memset(d.get(), 0x5A, sizeof *d);
        src_crypto_svg_start(doc, 1920, 1080);
    }
    std::string header() { return std::string(doc); }
};

const char* const golden_header =
    "<?xml version=\"1.0\" standalone=\"yes\"?>\n"
    "<svg width=\"1920\" height=\"1080\" version=\"1.1\" xmlns=\"http://www.w3.org/2000/svg\">\n"
    "<!--\n"
    "***** Crypto puzzle generated with Zelvane by THE ZELVANE DEVELOPERS *****\n"
    "-->\n";

TEST_F(CryptoSvg, TheHeaderIsExact)
{
    EXPECT_EQ(std::string(doc), golden_header);
    // The new header is four bytes shorter than the one it overwrites, so a misplaced NUL would
    // leave part of the old tail visible.
    src_crypto_svg_start(doc, 64, 48);
    std::string small = golden_header;
    small.replace(small.find("1920"), 4, "64");
    small.replace(small.find("1080"), 4, "48");
    EXPECT_EQ(std::string(doc), small);
}

TEST_F(CryptoSvg, ElementsAreAppendedAsWritten)
{
    src_crypto_svg_line(doc, 1.5f, 2.0f, 3.0f, 4.0f, "black");
    // Null colours are written as "transparent".
    src_crypto_svg_circle(doc, -0.25f, 10.0f, 4.0f, nullptr, nullptr);
    src_crypto_svg_circle(doc, 1, 2, 3, "red", "orange");
    src_crypto_svg_text(doc, 5, 6, "ab", "grey");
    src_crypto_svg_text(doc, 7, 8, "<c>", "grey");
    src_crypto_svg_comment(doc, "?");
    // Text elements end without a newline, unlike lines, circles and comments, so the two texts
    // and the comment share one line.
    const std::string want =
        std::string(golden_header) +
        "<line x1=\"1.500\" y1=\"2.000\" x2=\"3.000\" y2=\"4.000\" "
        "style=\"stroke:black;stroke-width:1;stroke-linecap:round;opacity:1\"/>\n"
        "<circle cx=\"-0.250\" cy=\"10.000\" r=\"4.000\" "
        "style=\"stroke:transparent;stroke-width:1;stroke-linecap:butt;fill:transparent;opacity:1\"/>\n"
        "<circle cx=\"1.000\" cy=\"2.000\" r=\"3.000\" "
        "style=\"stroke:red;stroke-width:1;stroke-linecap:butt;fill:orange;opacity:1\"/>\n"
        "<text x=\"5.000\" y=\"6.000\" fill=\"grey\">ab</text>"
        "<text x=\"7.000\" y=\"8.000\" fill=\"grey\"><c></text>"
        "<!-- ? -->\n";
    EXPECT_EQ(std::string(doc), want);
}

TEST_F(CryptoSvg, ARestartDiscardsEverything)
{
    for (int i = 0; i < 50; i++)
        src_crypto_svg_line(doc, (float)i, 0, 1, 1, "black");
    src_crypto_svg_start(doc, 1920, 1080);
    EXPECT_EQ(std::string(doc), golden_header);
}

TEST_F(CryptoSvg, AnElementLongerThanItsLineIsDropped)
{
    // The longest element that fits its 1024-byte line with the NUL, and one
    // letter more.
    const std::string wrapper = "<text x=\"0.000\" y=\"0.000\" fill=\"grey\"></text>";
    // The wrapper is 45 characters, so 978 letters give 1023 plus the NUL, and 979 leave no byte
    // for it.
    const std::string fits(1023 - wrapper.size(), 'x'), too_long(1024 - wrapper.size(), 'x');
    // Goes first, to show that a dropped element leaves the document unchanged and still open to
    // the next one.
    src_crypto_svg_text(doc, 0, 0, too_long.c_str(), "grey");
    EXPECT_EQ(std::string(doc), golden_header);
    src_crypto_svg_text(doc, 0, 0, fits.c_str(), "grey");
    EXPECT_EQ(strlen(doc), strlen(golden_header) + 1023);
}

TEST_F(CryptoSvg, ANearlyFullDocumentTakesWholeElementsOnly)
{
    const std::string line_el = "<line x1=\"1.000\" y1=\"2.000\" x2=\"3.000\" y2=\"4.000\" "
                                "style=\"stroke:black;stroke-width:1;stroke-linecap:round;opacity:1\"/>\n";
    // Fill to leave room for exactly one line element and its NUL.
    const size_t start = strlen(golden_header);
    // The element is 119 characters, so 120 bytes with its NUL.
    const size_t room = line_el.size() + 1;
    // Overwrites the header's NUL; the next statement sets the new end at CRYPTO_SVG_BYTES - room.
    memset(doc + start, 'f', CRYPTO_SVG_BYTES - room - start);
    doc[CRYPTO_SVG_BYTES - room] = 0;
    src_crypto_svg_line(doc, 1, 2, 3, 4, "black");
    // The NUL now occupies the last byte of the document.
    EXPECT_EQ(strlen(doc), (size_t)CRYPTO_SVG_BYTES - 1);
    EXPECT_EQ(std::string(doc + CRYPTO_SVG_BYTES - room), line_el);
    // Full: every further element is dropped whole.
    const std::string before(doc);
    src_crypto_svg_line(doc, 1, 2, 3, 4, "black");
    src_crypto_svg_circle(doc, 1, 2, 3, nullptr, nullptr);
    src_crypto_svg_text(doc, 1, 2, "a", "grey");
    // Even this 11-character element has no room.
    src_crypto_svg_comment(doc, "?");
    EXPECT_EQ(std::string(doc), before);
    // One byte short of room for an element: dropped too.
    src_crypto_svg_start(doc, 1920, 1080);
    // One filler byte more leaves 119 free bytes: enough for the characters, but not for the NUL.
    memset(doc + start, 'f', CRYPTO_SVG_BYTES - room + 1 - start);
    doc[CRYPTO_SVG_BYTES - room + 1] = 0;
    src_crypto_svg_line(doc, 1, 2, 3, 4, "black");
    EXPECT_EQ(strlen(doc), (size_t)CRYPTO_SVG_BYTES - room + 1);
    // Checked last, so it covers every write of this test.
    for (char g : d->guard)
        EXPECT_EQ(g, 0x5A);
}

}  // namespace
