// The crypto drawings nothing in the show calls, with arguments from the
// input: the letter-wheel chain (text, pattern, slot count, radius, phase,
// turn count, wheel alphabets) and the word-prefix tree (a word list, level,
// length, heading) on a 64 x 48 frame, with and without the snapshot
// document. Nothing may read or write outside the state block, the frame or
// the input.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/engine_state.h"
#include "fuzz_reader.h"
#include "gfx/font.h"
#include "sources/crypto/crypto_chain.h"
#include "sources/crypto/crypto_tree.h"

namespace {

float f32(fuzz_reader& in)
{
    const uint32_t bits = (uint32_t)in.i32();
    float v;
    memcpy(&v, &bits, sizeof v);
    return v;
}

// A text of up to max bytes, kept in its own buffer of exactly that size so
// that a read past its length is caught.
std::vector<char> bytes(fuzz_reader& in, size_t max)
{
    const size_t n = in.u8() % (max + 1);
    std::vector<char> out;
    for (size_t i = 0; i < n && in.n; i++)
        out.push_back((char)in.u8());
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::unique_ptr<src_crypto_state> st = std::make_unique<src_crypto_state>();
    static std::vector<uint32_t> frame((size_t)64 * 49);
    frame_width = 64;
    frame_height = 48;
    fuzz_reader in{data, size};
    st->snap_svg[0] = 0;
    st->chain_count = in.i32();
    st->wheel_row = in.i32();
    for (auto& row : st->wheel_letters)
        for (int8_t& l : row)
            l = (int8_t)in.u8();
    gfx_text_colour = (uint32_t)in.i32();
    while (in.n) {
        const uint8_t op = in.u8();
        const int32_t svg = op & 2;
        if (op & 1) {
            const std::vector<char> text = bytes(in, 80), pattern = bytes(in, 80);
            const float x = f32(in), y = f32(in), r = f32(in), phase = f32(in);
            const int32_t n = in.u8() % 2 ? in.i32() : 1 + in.u8() % 40;
            const int32_t number = in.u8() % 2 ? in.i32() : in.u8() % 8;
            const int32_t k = in.u8() % 2 ? in.i32() : 0;
            src_crypto_chain(st.get(), frame.data(), x, y, r, n, text.data(), (int32_t)text.size(), k, in.i32(), phase,
                             number, pattern.data(), (int32_t)pattern.size(), svg);
        } else {
            const size_t count = in.u8() % 48;
            std::vector<std::vector<char>> words;
            std::vector<const char*> list;
            for (size_t i = 0; i < count && in.n; i++) {
                std::vector<char> w = bytes(in, 12);
                w.push_back(0);
                words.push_back(std::move(w));
            }
            for (auto& w : words)
                list.push_back(in.u8() % 16 ? w.data() : nullptr);
            const float x = f32(in), y = f32(in), len = f32(in), heading = f32(in);
            const int32_t level = in.u8() % 2 ? in.i32() : in.u8() % 40;
            src_crypto_tree(st.get(), frame.data(), x, y, len, heading, level, list.data(), (int32_t)list.size(),
                            in.u8(), svg);
        }
    }
    return 0;
}
