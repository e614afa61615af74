// The vexlogo scene built from two pictures of any kind and size: the first
// byte sets the render width (8 to 71), the next the height (8 to 71), two
// more the mask's length; the mask's bytes follow, the colour picture takes
// the rest. Each is decoded as TGA, else by the general decoder. The build
// samples what it accepts, then the frame is drawn mid-flight and at rest.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "app/engine_state.h"
#include "config/picture_load.h"
#include "config/tga.h"
#include "gfx/coltab.h"
#include "gfx/gfxlib.h"
#include "sources/client_logo/vexlogo_render.h"
#include "sources/client_logo/vexlogo_scene.h"
#include "tests/fuzz/fuzz_reader.h"

namespace {

void decode(const uint8_t* data, size_t size, picture* pic)
{
    *pic = picture{};
    if (tga_decode(data, size, pic) == 0)
        return;
    *pic = picture{};
    if (stb_picture_decode(data, size, pic) != 0)
        *pic = picture{};
}

void release(picture* pic)
{
    free(pic->pixels);
    free(pic->palette_planes);
    free(pic->palette_rgb);
    *pic = picture{};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static std::vector<uint32_t> frame;
    static bool ready = false;
    if (!ready) {
        picture_max_side = 256;
        coltab_build(nullptr, 0);
        gfx_factorials_init();
        frame.resize(72 * 73);
        ready = true;
    }
    fuzz_reader in{data, size};
    frame_width = 8 + in.u8() % 64;
    frame_height = 8 + in.u8() % 64;
    size_t mask_len = in.u8();
    mask_len |= (size_t)in.u8() << 8;
    if (mask_len > in.n)
        mask_len = in.n;
    picture mask, colour;
    decode(in.p, mask_len, &mask);
    decode(in.p + mask_len, in.n - mask_len, &colour);
    vexlogo_build_points(&mask, &colour);
    for (int64_t t : {2500LL, 6000LL})
        vexlogo_draw(frame.data(), t);
    vexlogo_scene_free();
    release(&mask);
    release(&colour);
    return 0;
}
