// The vexlogo scene built from two pictures of any kind and size: the first
// byte sets the render width (8 to 71), the next the height (8 to 71), two
// more the mask's length; the mask's bytes follow, the colour picture takes
// the rest. Each is decoded as TGA, else by the general decoder. The build
// samples what it accepts, then the frame is drawn mid-flight and at rest.
// The colour bytes are also read as a 3DS model: as the logo model its
// first object is walked, and the first walks are drawn as curves and
// ribbons with the object's points as camera-space positions.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "app/engine_state.h"
#include "config/picture_load.h"
#include "config/tga.h"
#include "gfx/coltab.h"
#include "gfx/gfxlib.h"
#include "r3d/model3d_build.h"
#include "r3d/tds_reader.h"
#include "sources/client_logo/vexlogo_render.h"
#include "sources/client_logo/vexlogo_ribbon.h"
#include "sources/client_logo/vexlogo_scene.h"
#include "sources/client_logo/vexlogo_walk.h"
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
    model3d model{};
    if (tds_parse(in.p + mask_len, in.n - mask_len, &model)) {
        vexlogo_model_logo = model;
        vexlogo_build_walks();
        model3d_object* o = &model.objects[0];
        for (int32_t i = 0; i < o->vertex_count; i++) {
            model3d_vertex* v = &o->vertices[i];
            v->cx = v->x;
            v->cy = v->y;
            v->cz = v->z + 300.0f;
            v->outside = v->z < -250.0f;
        }
        vexlogo_pic_logo = colour;
        vexlogo_pic_colors = colour;
        for (size_t w = 0; w < 4 && (w + 1) * 64 <= vexlogo_walk_entries; w++) {
            vexlogo_draw_walk_curve(frame.data(), (int32_t)w, o, vexlogo_walks + w * 64, 64, 255);
            vexlogo_draw_walk_ribbon(frame.data(), (int32_t)w, 0, o, vexlogo_walks + w * 64, 64, 0, 2.0f,
                                     0.25f * (float)w, 20.0f);
        }
        vexlogo_pic_logo = {};
        vexlogo_pic_colors = {};
        vexlogo_model_logo = {};
        model3d_free(&model);
    }
    vexlogo_scene_free();
    release(&mask);
    release(&colour);
    return 0;
}
