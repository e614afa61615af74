// Writes texts taken from the input with markup into the GUI's cell screen at
// any cell, measures them, turns them into digit glyphs and paints: nothing
// may be read or written outside the text, the planes or the surface, and on
// a row wide enough the cells written are exactly the text's length.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "gui/kit/core/gui_cells.h"
#include "gui/kit/core/gui_draw.h"
#include "gui/kit/core/gui_state.h"
#include "fuzz_reader.h"

namespace {

const int32_t kWidth = 8192, kHeight = 16;  // 1024 x 2 cells

std::vector<uint32_t>& surface()
{
    static std::vector<uint32_t> px;
    if (px.empty()) {
        px.resize((size_t)kWidth * kHeight);
        gui_width = kWidth;
        gui_height = kHeight;
        gui_state_init();
        gui_cells_init(kWidth, kHeight);
        gui_surface.pixels = px.data();
        gui_surface.pitch = kWidth * 4;
    }
    return px;
}

// The glyphs of the first `cells` cells of row 0 after writing the text over
// them filled with `fill`. A text never takes more cells than it has
// characters, so one cell past its length shows any cell written too many;
// filling the whole row every time had every input paint 2,048 cells twice.
std::vector<uint8_t> written(const std::string& text, uint8_t fill, int32_t cells)
{
    gui_cells_fill(0, 0, cells, 1, fill, 0);
    gui_text(0, 0, "%s", text.c_str());
    const uint8_t* g = gui_cell_screen.glyph;
    return std::vector<uint8_t>(g, g + cells);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<uint32_t>& px = surface();
    fuzz_reader in{data, size};
    int32_t col = in.i32(), row = in.i32();
    gui_draw_context.origin_col = in.i32();
    gui_draw_context.origin_row = in.i32();
    // The rest is the text, cut at a zero; texts past the 1023 characters of
    // the formatting buffer are cut there.
    std::string text((const char*)in.p, in.n);
    text = text.substr(0, text.find('\0'));

    gui_text(col, row, "%s", text.c_str());
    gui_printf(col, row, "%s", text.c_str());
    gui_text(col % 1100, row % 3, "%s", text.c_str());
    std::string cut = text.substr(0, GUI_TEXT_MAX - 1);
    int32_t len = gui_text_len(cut.c_str());

    // Cell i was written when it holds the same glyph over either filling.
    const int32_t cells = (int32_t)std::min<size_t>(cut.size() + 2, kWidth / 8);
    std::vector<uint8_t> a = written(cut, 0, cells), b = written(cut, GUI_GLYPH_EMPTY, cells);
    int32_t count = 0;
    for (size_t i = 0; i < a.size(); i++)
        if (a[i] == b[i]) {
            if ((int32_t)i != count)
                __builtin_trap();  // written cells must run from the start
            count++;
        }
    if (count != len)
        __builtin_trap();

    std::vector<char> digits(text.begin(), text.end());
    digits.push_back(0);
    gui_text_digits(digits.data());
    gui_text(col % 1100, 1, "%s", digits.data());
    gui_text_len(digits.data());

    gui_cursor_set(col, row);
    gui_cursor_on();
    gui_cells_repaint(px.data(), kWidth * 4);
    gui_cursor_off();
    gui_cells_repaint(px.data(), kWidth * 4);
    return 0;
}
