// Rotate 90, tile, 3D plane, stretch and kaleido on a channel's frame.
#include "gfx/bilinear_weights.h"
#include "gfx/scalers.h"
#include "pfx_fx_fixture.h"
#include "posteffects/kernels/pfx_k_kaleido.h"
#include "posteffects/kernels/pfx_k_plane.h"
#include "posteffects/kernels/pfx_k_tile.h"

namespace {

struct GeometryFx : FxTest {
    // A picture of place names with alpha set, so drawn pixels show.
    static pframe marked()
    {
        pframe f = coords();
        for (auto& p : f)
            p |= 0x80000000u;
        return f;
    }
    // A frame as the texture picture the effects draw from.
    static picture texture(pframe& f)
    {
        picture p{};
        p.kind = PIC_32BIT;
        p.width = frame_width;
        p.height = frame_height;
        p.pixels = f.data();
        return p;
    }
    static uint64_t hash(const pframe& f)
    {
        uint64_t h = 1469598103934665603ull;
        for (uint32_t p : f)
            h = (h ^ p) * 1099511628211ull;
        return h;
    }
    // The first and last rows of column x that were drawn (-1 if none).
    std::pair<int32_t, int32_t> drawn_rows(int32_t x) const
    {
        int32_t a = -1, b = -1;
        for (int32_t y = 0; y < frame_height; y++)
            if (at(frame, x, y)) {
                if (a < 0)
                    a = y;
                b = y;
            }
        return {a, b};
    }
    std::pair<int32_t, int32_t> drawn_cols(int32_t y) const
    {
        int32_t a = -1, b = -1;
        for (int32_t x = 0; x < frame_width; x++)
            if (at(frame, x, y)) {
                if (a < 0)
                    a = x;
                b = x;
            }
        return {a, b};
    }
};

TEST_F(GeometryFx, Rotate90TurnsTheCentredSquare)
{
    begin(640, 480);
    const pframe in = marked();
    for (int left = 0; left < 2; left++) {
        set(in);
        rec().rotate_90 = 1;
        rec().rotate_90_left = (uint8_t)left;
        uint32_t* before = frame;
        run(pfx_fx_rotate_90);
        ASSERT_NE(frame, before);
        for (int32_t y = 0; y < 480; y++)
            for (int32_t x : {0, 79, 560, 639})
                ASSERT_EQ(at(frame, x, y), 0u);
        for (int32_t r = 0; r < 480; r++)
            for (int32_t c = 0; c < 480; c++) {
                const uint32_t out = left ? at(frame, 80 + r, 479 - c) : at(frame, 80 + 479 - r, c);
                ASSERT_EQ(out, at(in, 80 + c, r)) << left << " " << r << " " << c;
            }
        if (left) {
            EXPECT_EQ(at(frame, 80, 479), at(in, 80, 0));
        } else {
            EXPECT_EQ(at(frame, 559, 0), at(in, 80, 0));
            EXPECT_EQ(at(frame, 80, 0), at(in, 80, 479));
        }
    }
}

TEST_F(GeometryFx, Rotate90SquareAndTallFrames)
{
    begin(64, 64);
    const pframe in = marked();
    set(in);
    rec().rotate_90 = 1;
    run(pfx_fx_rotate_90);
    for (int32_t r = 0; r < 64; r++)
        for (int32_t c = 0; c < 64; c++)
            ASSERT_EQ(at(frame, 63 - r, c), at(in, c, r));
    // Higher than wide: left as it is.
    begin(48, 64);
    set(marked());
    rec().rotate_90 = 1;
    uint32_t* before = frame;
    run(pfx_fx_rotate_90);
    EXPECT_EQ(frame, before);
    EXPECT_TRUE(same(frame, marked()));
}

TEST_F(GeometryFx, Rotate90ZoomEnlargesABlockVertically)
{
    gfx_bilinear_weights_init();
    begin(640, 480);
    // The turned picture, then its block 640 x 320 from (20, 20), rows
    // running on into the next row, scaled to 640 x 480 over the frame with
    // its alpha kept.
    const pframe in = marked();
    set(in);
    rec().rotate_90 = 1;
    run(pfx_fx_rotate_90);
    const pframe turned(frame, frame + pixels() + 640);
    pframe want = in;
    gfx_scale_bilinear32(want.data(), 640, 480, turned.data() + 20 * 640 + 20, 640, 320, 640, 640);
    set(in);
    rec().rotate_90_zoom = 1;
    uint32_t* before = frame;
    run(pfx_fx_rotate_90);
    EXPECT_EQ(frame, before);   // drawn back into the frame
    EXPECT_EQ(shown(), shown(want));
    // On a very wide frame the block is held to H - 20 rows (the spare row
    // is the last one it may touch; the fixture's frames end there).
    for (auto [w, h] : {std::pair{640, 200}, {100, 21}, {64, 20}, {40, 8}}) {
        begin(w, h);
        set(marked());
        rec().rotate_90 = rec().rotate_90_zoom = 1;
        run(pfx_fx_rotate_90);
    }
}

TEST_F(GeometryFx, TileCrossFadesWithItsBandWidth)
{
    begin(64, 48);
    rec().tile = 1;
    EXPECT_FALSE(active("tile"));
    rec().tile_size_gen = 2;
    EXPECT_TRUE(active("tile"));
    rec().gens[1].out_a = 12;
    const pframe in = random();
    pframe want = in;
    pfx_k_tile_seams(want.data(), 12);
    set(in);
    run(pfx_fx_tile);
    EXPECT_TRUE(same(frame, want));
    // Unlinked size 9; size 0 leaves the frame.
    rec().tile_size_gen = 0;
    rec().tile_size = 9;
    want = in;
    pfx_k_tile_seams(want.data(), 9);
    set(in);
    run(pfx_fx_tile);
    EXPECT_TRUE(same(frame, want));
    rec().tile_size = 0;
    set(in);
    run(pfx_fx_tile);
    EXPECT_TRUE(same(frame, in));
}

TEST_F(GeometryFx, StretchMovesTheCorners)
{
    begin(640, 480);
    rec().stretch = 1;
    EXPECT_FALSE(active("stretch"));
    rec().stretch_level = 255;   // "hor", d = 127
    EXPECT_TRUE(active("stretch"));
    const pframe in = marked();
    set(in);
    run(pfx_fx_stretch);
    // 127 pixels beyond both edges: column 0 shows about source column
    // 127 x 639 / 893, the last about 639 less that.
    for (int32_t y : {0, 100, 478}) {
        EXPECT_EQ(drawn_cols(y), std::pair(0, 639));
        EXPECT_NEAR((int)(at(frame, 0, y) & 0xFFFF), 127.0 * 639 / 893, 1.5);
        EXPECT_NEAR((int)(at(frame, 639, y) & 0xFFFF), 639 - 127.0 * 639 / 893, 1.5);
    }
    // d = -128: squeezed between columns 128 and W - 129.
    rec().stretch_level = 0;
    set(in);
    run(pfx_fx_stretch);
    for (int32_t y : {0, 240, 478}) {
        EXPECT_EQ(drawn_cols(y), std::pair(128, 510));
        EXPECT_EQ(at(frame, 128, y) & 0xFFFF, 0u);
        EXPECT_GT((int)(at(frame, 510, y) & 0xFFFF), 630);
    }
    EXPECT_EQ(drawn_cols(479), std::pair(-1, -1));   // the bottom edge's row
    // "skew_ver", d = 10: the left edge from row 10 down, the right edge to
    // row H - 11.
    rec().stretch_level = 138;
    rec().stretch_type = 3;
    set(in);
    run(pfx_fx_stretch);
    // (The filler draws row y with the span the edges reach at y + 1, and
    // leaves the column of an upright right edge.)
    EXPECT_EQ(drawn_rows(0), std::pair(9, 479));
    EXPECT_EQ(drawn_rows(638), std::pair(0, 468));
    EXPECT_EQ(drawn_rows(639), std::pair(-1, -1));
    EXPECT_EQ(drawn_cols(479), std::pair(0, 287));
    // "ver" and "skew_hor" at d = 20, and an unknown type, as golden sums.
    const std::pair<uint8_t, uint64_t> cases[] = {{0, 0x7e5236b30bd3c649ull},
                                                  {1, 0x5276342a278a229cull},
                                                  {2, 0x58c4638d7fb7ec21ull},
                                                  {9, 0x6645363b61d545cull}};
    for (auto [type, want] : cases) {
        rec().stretch_level = 148;
        rec().stretch_type = type;
        set(in);
        run(pfx_fx_stretch);
        EXPECT_EQ(hash(shown()), want) << (int)type;
    }
}

TEST_F(GeometryFx, PlaneFillsTheFrameAtItsDefaults)
{
    begin(640, 480);
    rec()._3dplane = 1;
    EXPECT_TRUE(active("3dplane"));
    const pframe in = marked();
    set(in);
    run(pfx_fx_3dplane);
    for (uint32_t p : shown())
        ASSERT_NE(p, 0u);
    // Moved 5 to the left: the right edge at column 635 (the filler's edge
    // walk ends some rows a column short).
    rec()._3dplane_pos_x = 1;
    set(in);
    run(pfx_fx_3dplane);
    for (int32_t y = 0; y < 480; y++) {
        const auto [a, b] = drawn_cols(y);
        ASSERT_EQ(a, 0) << y;
        ASSERT_TRUE(b == 634 || b == 635) << y << " " << b;
    }
    // Scale 0: nothing.
    rec()._3dplane_pos_x = 0;
    rec()._3dplane_scale = 0;
    set(in);
    run(pfx_fx_3dplane);
    for (uint32_t p : shown())
        ASSERT_EQ(p, 0u);
}

TEST_F(GeometryFx, PlaneLinkDrivesOneAngle)
{
    begin(320, 240);
    pfx_record& r = rec();
    r._3dplane = 1;
    r._3dplane_angle_x = 300;
    r._3dplane_angle_y = 200;
    r._3dplane_angle_z = 256;
    r._3dplane_scale = 50;
    r._3dplane_pos_y = -3;
    r._3dplane_angle_gen = 1;
    r.gens[0].out_a = 40;
    const pframe in = random();
    for (uint8_t control : {0, 1, 2, 3}) {
        r._3dplane_angle_control = control;
        set(in);
        run(pfx_fx_3dplane);
        const pframe got = shown();
        int32_t a[3] = {300, 200, 256};
        if (control < 3)
            a[control] += 40;
        pframe tex_px = in, want = uniform(0);
        picture tex = texture(tex_px);
        auto rad = [](int32_t v) { return (float)((v - 256) / 162.9746617566972); };
        pfx_k_3dplane(want.data(), 0, &tex, rad(a[0]), rad(a[1]), rad(a[2]), 50 * 0.015625f, 0, -15);
        EXPECT_EQ(got, shown(want)) << (int)control;
        EXPECT_EQ(r._3dplane_angle_x, 300);
        EXPECT_EQ(r._3dplane_angle_z, 256);
    }
}

TEST_F(GeometryFx, KaleidoDrawsOverTheEarlierPicture)
{
    begin(320, 240);
    pfx_record& r = rec();
    r.kaleido = 1;
    EXPECT_EQ(r.kaleido_size, 256);   // beyond H, passed on unchanged
    const pframe earlier = uniform(0x12345678), in = random();
    for (uint8_t type : {0, 1}) {
        r.kaleido_type = type;
        r.kaleido_rot = 20;
        set(in);
        std::fill(scratch[0].begin(), scratch[0].end(), 0x12345678);
        uint32_t* before = frame;
        run(pfx_fx_kaleido);
        ASSERT_NE(frame, before);
        pframe tex_px = in, want = earlier;
        picture tex = texture(tex_px);
        (type ? pfx_k_kaleido_v2 : pfx_k_kaleido_v1)(want.data(), 0, &tex, 256, 0, 0, 20);
        EXPECT_EQ(shown(), shown(want)) << (int)type;
    }
    // An unknown pattern leaves the frame where it is.
    r.kaleido_type = 2;
    set(in);
    uint32_t* before = frame;
    run(pfx_fx_kaleido);
    EXPECT_EQ(frame, before);
}

TEST_F(GeometryFx, GoldenSums)
{
    begin(640, 480);
    crt_srand(38);   // start-up may draw random numbers of its own
    const pframe in = random();
    struct golden {
        const char* name;
        void (*fx)(module_ctx*);
        void (*set)(pfx_record&);
        uint64_t hash;
    };
    const golden cases[] = {
        {"3dplane turned", pfx_fx_3dplane,
         [](pfx_record& r) {
             r._3dplane = 1;
             r._3dplane_angle_x = 200;
             r._3dplane_angle_y = 300;
             r._3dplane_angle_z = 280;
             r._3dplane_scale = 80;
         },
         0xa9a883cc50e6783cull},
        {"kaleido v1", pfx_fx_kaleido,
         [](pfx_record& r) {
             r.kaleido = 1;
             r.kaleido_size = 100;
             r.kaleido_pos_x = 10;
             r.kaleido_rot = 7;
         },
         0xfb35548afe00e441ull},
        {"kaleido v2", pfx_fx_kaleido,
         [](pfx_record& r) {
             r.kaleido = 1;
             r.kaleido_type = 1;
             r.kaleido_size = 100;
             r.kaleido_pos_y = -20;
             r.kaleido_rot = -30;
         },
         0x5b9eb370587f4666ull},
    };
    for (const golden& g : cases) {
        rec() = defaults(0);
        g.set(rec());
        set(in);
        std::fill(scratch[0].begin(), scratch[0].end(), 0);
        run(g.fx);
        EXPECT_EQ(hash(shown()), g.hash) << g.name;
    }
}

}  // namespace
