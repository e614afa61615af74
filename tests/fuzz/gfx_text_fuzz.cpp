// Prints texts and strip fonts taken from the input, in every built-in font,
// onto a frame of exactly the render size and into pictures, and draws the
// octant circles: nothing may land outside them, and no text is a format.
#include <cstdint>
#include <string>
#include <vector>

#include "app/engine_state.h"
#include "gfx/font.h"
#include "gfx/gfx_circle_octant.h"
#include "gfx/gfx_text_strip.h"
#include "fuzz_reader.h"

namespace {

// A text of up to 255 bytes, without a terminator inside.
std::string read_text(fuzz_reader& in)
{
    size_t len = in.u8();
    std::string s;
    while (len-- && in.n) {
        uint8_t c = in.u8();
        s += (char)(c ? c : 1);
    }
    return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz_reader in{data, size};
    frame_width = 16 + in.u8() % 64;
    frame_height = 16 + in.u8() % 48;
    std::vector<uint32_t> frame((size_t)frame_width * frame_height);

    // A strip font of arbitrary bytes and size.
    int32_t sw = 1 + in.u8() % 96, sh = 1 + in.u8() % 24;
    std::vector<uint8_t> strip_px((size_t)sw * sh);
    for (uint8_t& b : strip_px)
        b = in.u8();
    picture strip{PIC_8BIT, sw, sh, strip_px.data(), nullptr, nullptr, 0};
    const uint8_t rgb[3] = {in.u8(), in.u8(), in.u8()};
    std::string text = read_text(in);
    gfx_text_strip(frame.data(), &strip, in.i32() % 200, in.i32() % 200, text.c_str(), rgb);

    std::vector<uint32_t> px32(40 * 30);
    std::vector<uint8_t> px8(40 * 30);
    picture pic32{PIC_32BIT, 40, 30, px32.data(), nullptr, nullptr, 0};
    picture pic8{PIC_8BIT, 40, 30, px8.data(), nullptr, nullptr, 0};
    for (uint8_t font = 0; font <= FONT_COUNT; font++) {
        int32_t x = in.i32(), y = in.i32();
        font_printf_screen(frame.data(), x, y, font, "%s", text.c_str());
        font_printf(&pic32, 0x00FFFFFF, x % 64, y % 64, font, "%s", text.c_str());
        font_printf(&pic8, 0x00FFFFFF, x % 64, y % 64, font, "%s", text.c_str());
        font_char2x(frame.data(), (uint16_t)x, (uint16_t)y, font, in.u8(), 1);
        int w, h;
        font_measure(&w, &h, font, "%s", text.c_str());
    }

    int32_t cx = in.i32() % 256, cy = in.i32() % 256, r = in.i32() % 512;
    gfx_circle(frame.data(), cx, cy, r, rgb, in.u8());
    gfx_circle_random(frame.data(), cx, cy, r, in.i32(), rgb);
    gfx_circle_aa_random(frame.data(), cx, cy, r, in.i32(), rgb, in.i32());
    return 0;
}
