// SVG 1.1 text kept in memory in the crypto state block's documents
// (CRYPTO_SVG_BYTES each, NUL-terminated). Each element is formatted into a
// line of CRYPTO_SVG_LINE bytes and appended whole: an element longer than
// the line, or one that would not fit with the document's NUL, is dropped.
// Nothing appends the closing svg element, and nothing writes a document to
// a file.
#pragma once
#include <cstdint>

#define CRYPTO_SVG_LINE 1024

// Replaces the document with the header for a picture of width x height.
void src_crypto_svg_start(char* doc, int32_t width, int32_t height);
void src_crypto_svg_line(char* doc, float x1, float y1, float x2, float y2, const char* stroke);
// A null stroke or fill is written as "transparent".
void src_crypto_svg_circle(char* doc, float cx, float cy, float r, const char* stroke, const char* fill);
// No line end follows a text element; its text is written unescaped.
void src_crypto_svg_text(char* doc, float x, float y, const char* text, const char* fill);
void src_crypto_svg_comment(char* doc, const char* text);
