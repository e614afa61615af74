// The crypto source's SVG writer: the header and the line, circle, text and
// comment elements, each appended whole or not at all.
#include "sources/crypto/crypto_svg.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "app/log.h"
#include "sources/crypto/crypto_state.h"

// Formats into a local line first, so doc stays untouched until the length is known. doc must
// already hold a terminated string, which src_crypto_svg_start provides.
static void append(char* doc, const char* fmt, ...)
{
    char line[CRYPTO_SVG_LINE];
    va_list ap;
    va_start(ap, fmt);
    const int n = vsnprintf(line, sizeof line, fmt, ap);
    va_end(ap);
    // vsnprintf returns the length it wanted, not the length it stored, so 1024 or more means the
    // line was cut; 1023 characters is the longest element accepted.
    if (n < 0 || n >= (int)sizeof line)
        return;
    const size_t used = strnlen(doc, CRYPTO_SVG_BYTES);
    // The strict comparison keeps a byte for the NUL: with 10 bytes left, 9 characters go in and
    // 10 are refused. The first test covers a document with no NUL in its bytes and keeps the
    // subtraction from wrapping.
    if (used >= CRYPTO_SVG_BYTES || (size_t)n >= CRYPTO_SVG_BYTES - used)
        return;
    memcpy(doc + used, line, (size_t)n + 1);
}

void src_crypto_svg_start(char* doc, int32_t width, int32_t height)
{
    // append looks for the NUL to find its place, so this makes the header land at byte 0.
    doc[0] = 0;
    append(doc,
           "<?xml version=\"1.0\" standalone=\"yes\"?>\n"
           "<svg width=\"%d\" height=\"%d\" version=\"1.1\" xmlns=\"http://www.w3.org/2000/svg\">\n"
           "<!--\n"
           "***** Crypto puzzle generated with Zelvane by " BUILD_MAKERS " *****\n"
           "-->\n",
           (int)width, (int)height);
}

void src_crypto_svg_line(char* doc, float x1, float y1, float x2, float y2, const char* stroke)
{
    append(doc,
           "<line x1=\"%.3f\" y1=\"%.3f\" x2=\"%.3f\" y2=\"%.3f\" "
           "style=\"stroke:%s;stroke-width:1;stroke-linecap:round;opacity:1\"/>\n",
           (double)x1, (double)y1, (double)x2, (double)y2, stroke ? stroke : "");
}

void src_crypto_svg_circle(char* doc, float cx, float cy, float r, const char* stroke, const char* fill)
{
    append(doc,
           "<circle cx=\"%.3f\" cy=\"%.3f\" r=\"%.3f\" "
           "style=\"stroke:%s;stroke-width:1;stroke-linecap:butt;fill:%s;opacity:1\"/>\n",
           (double)cx, (double)cy, (double)r, stroke ? stroke : "transparent", fill ? fill : "transparent");
}

void src_crypto_svg_text(char* doc, float x, float y, const char* text, const char* fill)
{
    append(doc, "<text x=\"%.3f\" y=\"%.3f\" fill=\"%s\">%s</text>", (double)x, (double)y, fill ? fill : "",
           text ? text : "");
}

void src_crypto_svg_comment(char* doc, const char* text)
{
    append(doc, "<!-- %s -->\n", text ? text : "");
}
