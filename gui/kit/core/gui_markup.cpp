// Markup text: the writer into the cell planes, its length and the digit-glyph
// conversion. One scanner serves the writer and the length, so both read a
// text by the same rules; no scan ever reads past the text's end.
#include <cstdarg>
#include <cstdio>

#include "gui/kit/core/gui_cells.h"
#include "gui/kit/core/gui_state.h"

namespace {

// The writing modes and colour of a text being scanned.
struct markup_state {
    uint8_t colour;
    uint8_t upper;
    uint8_t digits;
    uint8_t no_bg;    // 0 or GUI_CELL_NO_BG
    uint8_t repaint;  // 0 or the repaint count
};

int hex_value(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Up to 8 characters from p up to the closing sign or the text's end.
int code_length(const char* p, char close)
{
    int k = 0;
    while (k < 8 && p[k] && p[k] != close)
        k++;
    return k;
}

// The way of atoi over n characters (at most 8 digits, so no overflow).
int32_t number_of(const char* p, int n)
{
    int i = 0;
    while (i < n && (p[i] == ' ' || (p[i] >= '\t' && p[i] <= '\r')))
        i++;
    bool minus = false;
    if (i < n && (p[i] == '+' || p[i] == '-'))
        minus = p[i++] == '-';
    int32_t v = 0;
    for (; i < n && p[i] >= '0' && p[i] <= '9'; i++)
        v = v * 10 + (p[i] - '0');
    return minus ? -v : v;
}

// Scans a text, calling cell(n, glyph, state) for each cell n it writes;
// stops before cell `limit` (the cells left to the right edge).
template <class Cell>
void markup_scan(const char* s, int64_t limit, markup_state& m, Cell cell)
{
    int64_t n = 0;
    size_t i = 0;
    while (s[i] && n < limit) {
        char c = s[i];
        if (c == '#' || c == '~') {
            if (s[i + 1] == c) {
                cell(n++, (uint8_t)c, m);
                i += 2;
                continue;
            }
            const char* code = s + i + 1;
            int k = code_length(code, c);
            // After the closing sign, or after the character that stopped the
            // code; never past the end.
            i += 1 + k + (code[k] ? 1 : 0);
            if (c == '#') {
                if (k >= 2) {
                    int x = hex_value(code[0]), y = hex_value(code[1]);
                    m.colour = (uint8_t)(((x < 0 ? m.colour : x) << 4) | (y < 0 ? 0 : y));
                }
            } else {
                uint8_t glyph = code[k] == '~' ? (uint8_t)number_of(code, k) : 1;
                cell(n++, glyph, m);
            }
            continue;
        }
        if (c == '^') {
            char d = s[i + 1];
            if (!d) {
                i++;
                continue;
            }
            i += 2;
            switch (d) {
            case '+': m.repaint = (uint8_t)(gui_repaint_count & GUI_CELL_COUNT_MASK); break;
            case '-': m.repaint = 0; break;
            case '0': m.no_bg = GUI_CELL_NO_BG; break;
            case '1': m.no_bg = 0; break;
            case 'A': m.upper = 1; break;
            case 'a': m.upper = 0; break;
            case 'O': m.digits = 1; break;
            case 'o': m.digits = 0; break;
            case '^': cell(n++, (uint8_t)'^', m); break;
            default: break;
            }
            continue;
        }
        uint8_t g = (uint8_t)c;
        if (m.digits && g >= '0' && g <= '9')
            g = (uint8_t)(g - '0');
        if (m.upper && g >= 'a' && g <= 'z')
            g = (uint8_t)(g - 'a' + 'A');
        cell(n++, g, m);
        i++;
    }
}

}  // namespace

void gui_text_put(int64_t col, int64_t row, const char* text)
{
    gui_cell_screen_rec& s = gui_cell_screen;
    if (!s.glyph || !text || row < 0 || row >= s.rows || col >= s.cols)
        return;
    markup_state m{};
    int64_t at = row * s.cols;
    markup_scan(text, s.cols - col, m, [&](int64_t n, uint8_t glyph, const markup_state& st) {
        int64_t x = col + n;
        if (x < 0)
            return;
        size_t i = (size_t)(at + x);
        s.glyph[i] = glyph;
        s.colour[i] = st.colour;
        s.state[i] = (uint8_t)((s.state[i] & 0x7F) | st.no_bg | st.repaint);
    });
}

void gui_text_escape(char* out, size_t out_size, const char* text)
{
    if (!out || out_size == 0)
        return;
    size_t n = 0;
    for (const char* p = text ? text : ""; *p; p++) {
        bool sign = *p == '#' || *p == '~' || *p == '^';
        if (n + (sign ? 2 : 1) >= out_size)
            break;
        if (sign)
            out[n++] = *p;
        out[n++] = *p;
    }
    out[n] = 0;
}

void gui_text(int32_t col, int32_t row, const char* format, ...)
{
    char text[GUI_TEXT_MAX];
    va_list ap;
    va_start(ap, format);
    vsnprintf(text, sizeof text, format, ap);
    va_end(ap);
    gui_text_put(col, row, text);
}

int32_t gui_text_len(const char* text)
{
    if (!text)
        return 0;
    markup_state m{};
    int32_t count = 0;
    markup_scan(text, INT64_MAX, m, [&](int64_t, uint8_t, const markup_state&) {
        if (count < INT32_MAX)
            count++;
    });
    return count;
}

void gui_text_digits(char* text)
{
    if (!text)
        return;
    bool in_code = false;
    for (char* p = text; *p; p++) {
        if (*p >= 'a' && *p <= 'z')
            *p = (char)(*p - 'a' + 'A');
        if (*p == '~')
            in_code = !in_code;
        else if (!in_code && *p >= '1' && *p <= '9')
            *p = (char)(*p - '0');
        else if (!in_code && *p == '0')
            *p = 10;
    }
}
