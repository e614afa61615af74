// The kaleidoscope's cells, the 3D plane's corners and the anaglyph.
#include <map>
#include <set>
#include <utility>

#include "pfx_fx_fixture.h"
#include "pfx_k_faces.h"
#include "posteffects/kernels/pfx_k_anaglyph.h"
#include "posteffects/kernels/pfx_k_kaleido.h"
#include "posteffects/kernels/pfx_k_plane.h"

namespace {

struct KaleidoTest : FxTest {
    picture tex{};
    void SetUp() override
    {
        FxTest::SetUp();
        begin(640, 480);
        tex.kind = PIC_32BIT;
        tex.width = 640;
        tex.height = 480;
    }
    std::vector<pfx_face_rec> faces(uint8_t pattern, int32_t size, int32_t px = 0, int32_t py = 0,
                                    int32_t rot = 0)
    {
        FaceRecorder r;
        pfx_k_kaleido_faces(pattern, &tex, size, px, py, rot, &r);
        return r.faces;
    }
    // Screen points that carry more than one texture point.
    static int32_t torn_points(const std::vector<pfx_face_rec>& f)
    {
        std::map<std::pair<int32_t, int32_t>, std::set<std::pair<float, float>>> at;
        for (auto& face : f)
            for (auto& c : face.c)
                at[{c.sx, c.sy}].insert({c.u, c.v});
        int32_t n = 0;
        for (auto& [p, t] : at)
            n += t.size() > 1;
        return n;
    }
};

void expect_corner(const pfx_corner_rec& c, int32_t x, int32_t y, float cz = 1.0f)
{
    EXPECT_EQ(c.sx, x);
    EXPECT_EQ(c.sy, y);
    EXPECT_EQ(c.cz, cz);
}

TEST_F(KaleidoTest, FirstPatternCells)
{
    const auto f = faces(PFX_KALEIDO_V1, 100);
    ASSERT_EQ(f.size(), 648u);   // 9 rows of 9 cells of 8
    // The first cell (centre (-150, -129)): q0, q1, q3 with M, T, L.
    expect_corner(f[0].c[0], -200, -172);
    expect_corner(f[0].c[1], -150, -172);
    expect_corner(f[0].c[2], -200, -129);
    EXPECT_EQ(f[1].c[1].sx, -150);   // q4, the centre
    EXPECT_EQ(f[1].c[1].sy, -129);
    const float du = 0.078125f, tv = (float)(0.5f - (float)(43.3 / 480));
    EXPECT_EQ(f[0].c[0].u, 0.5f);
    EXPECT_EQ(f[0].c[0].v, 0.5f);
    EXPECT_EQ(f[0].c[1].u, 0.5f);
    EXPECT_EQ(f[0].c[1].v, tv);
    EXPECT_NEAR(tv, 0.409792f, 1e-6);
    EXPECT_EQ(f[0].c[2].u, 0.5f - du);
    EXPECT_EQ(f[0].c[2].v, 0.5f);
    EXPECT_EQ(f[2].c[1].u, 0.5f + du);   // q5: R
    // The next cell is mirrored: q0 at (0, -172), q5 at (-100, -129).
    expect_corner(f[8].c[0], 0, -172);
    expect_corner(f[8 + 2].c[1], -100, -129);
    EXPECT_EQ(f[8].texture, &tex);
    // The last cell of the last row: centre (650, 559).
    EXPECT_EQ(f[647].c[0].sx, 650 + 50);   // q5 of a cell with k = 11 (odd)
    EXPECT_EQ(torn_points(f), 0);          // seamless
}

TEST_F(KaleidoTest, ShiftAndTurnMoveCornersNotTexturePoints)
{
    const auto base = faces(PFX_KALEIDO_V1, 100);
    const auto right = faces(PFX_KALEIDO_V1, 100, 64);
    expect_corner(right[0].c[0], -250, -172);
    EXPECT_EQ(faces(PFX_KALEIDO_V1, 100, -64)[0].c[0].sx, -150);
    const auto turned = faces(PFX_KALEIDO_V1, 100, 0, 0, 64);
    expect_corner(turned[0].c[0], 839, 652);
    expect_corner(turned[0].c[1], 789, 652);
    expect_corner(turned[0].c[2], 839, 609);
    // pos_y 64 moves the rows up by trunc(50 x 64 x 0.01353125) = 43.
    EXPECT_EQ(faces(PFX_KALEIDO_V1, 100, 0, 64)[0].c[0].sy, -172 - 43);
    for (uint8_t pattern : {PFX_KALEIDO_V1, PFX_KALEIDO_V2}) {
        const auto a = faces(pattern, 100);
        for (auto [px, py, rot] : {std::tuple{64, 0, 0}, {-31, 17, 0}, {0, 0, 64}, {12, -64, -23}}) {
            const auto b = faces(pattern, 100, px, py, rot);
            ASSERT_EQ(a.size(), b.size());
            for (size_t i = 0; i < a.size(); i++)
                for (int k = 0; k < 3; k++) {
                    ASSERT_EQ(a[i].c[k].u, b[i].c[k].u);
                    ASSERT_EQ(a[i].c[k].v, b[i].c[k].v);
                }
        }
    }
}

TEST_F(KaleidoTest, SecondPatternCells)
{
    const auto f = faces(PFX_KALEIDO_V2, 100);
    ASSERT_EQ(f.size(), 480u);   // 8 rows of 10 cells of 6
    // The first row: layout A, centres x = -150, -50, ..., the first column
    // mirrored; its first triangle p0, p1, p2 with T, R, B.
    expect_corner(f[0].c[0], -100, -250);
    expect_corner(f[0].c[1], -150, -300);
    expect_corner(f[0].c[2], -200, -250);
    EXPECT_EQ(f[6].c[1].sx, -50);   // the next cell's p1
    const float du = 50.0f / 640, dv = 50.0f / 480;
    EXPECT_EQ(f[0].c[0].u, 0.5f);
    EXPECT_EQ(f[0].c[0].v, 0.5f - dv);
    EXPECT_EQ(f[0].c[1].u, 0.5f + du);
    EXPECT_EQ(f[0].c[2].v, 0.5f + dv);
    // The second row: layout B, not shifted, p0 with L.
    expect_corner(f[60].c[0], -150, -125);
    EXPECT_EQ(f[60].c[0].u, 0.5f - du);
    EXPECT_EQ(torn_points(f), 70);   // row boundaries
    // (-100, -175): T in the second row, B in the first.
    std::set<std::pair<float, float>> at;
    for (auto& face : f)
        for (auto& c : face.c)
            if (c.sx == -100 && c.sy == -175)
                at.insert({c.u, c.v});
    EXPECT_EQ(at, (std::set<std::pair<float, float>>{{0.5f, 0.5f - dv}, {0.5f, 0.5f + dv}}));
    // size H: T and B at the picture's top and bottom rows.
    const auto full = faces(PFX_KALEIDO_V2, 480);
    std::set<float> vs;
    for (auto& face : full)
        for (auto& c : face.c)
            vs.insert(c.v);
    EXPECT_EQ(vs, (std::set<float>{0.0f, 0.5f, 1.0f}));
}

TEST_F(KaleidoTest, OutOfRangeValuesAreHeld)
{
    // Sizes below 32 draw as 32, values beyond +-64 as +-64.
    EXPECT_EQ(faces(PFX_KALEIDO_V1, 0).size(), faces(PFX_KALEIDO_V1, 32).size());
    EXPECT_EQ(faces(PFX_KALEIDO_V2, -5, 1000, -1000, 999)[0].c[0].sx,
              faces(PFX_KALEIDO_V2, 32, 64, -64, 64)[0].c[0].sx);
    // A size beyond the frame: a few large cells, the texture points off the
    // picture (the filler holds them to its edges).
    EXPECT_FALSE(faces(PFX_KALEIDO_V2, 100000).empty());
}

// Drawn through the filler: a picture whose pixels name their places, the
// size beyond the picture's height, every pixel of the result one of the
// picture's or the destination's earlier one.
TEST_F(KaleidoTest, DrawsFromThePictureOnly)
{
    pframe src = coords(), dst = uniform(0xDEADBEEF);
    tex.pixels = src.data();
    for (auto [pattern, size] : {std::pair{PFX_KALEIDO_V1, 100}, {PFX_KALEIDO_V2, 100}, {PFX_KALEIDO_V2, 900}}) {
        std::fill(dst.begin(), dst.end(), 0xDEADBEEF);
        (pattern == PFX_KALEIDO_V1 ? pfx_k_kaleido_v1 : pfx_k_kaleido_v2)(dst.data(), 2, &tex, size, 10, -7, 9);
        int32_t kept = 0;
        for (size_t i = 0; i < pixels(); i++) {
            if (dst[i] == 0xDEADBEEF) {
                kept++;
                continue;
            }
            ASSERT_LT(dst[i] & 0xFFFF, 640u);
            ASSERT_LT(dst[i] >> 16, 480u);
        }
        EXPECT_LT(kept, 640 * 480 / 20) << size;   // the turn leaves the corners
        EXPECT_EQ(dst[pixels()], 0xDEADBEEF);      // the spare row untouched
    }
}

TEST_F(KaleidoTest, PlaneCorners)
{
    FaceRecorder r;
    pfx_k_3dplane_faces(&tex, 0, 0, 0, 1.0f, 0, 0, &r);
    ASSERT_EQ(r.faces.size(), 2u);
    expect_corner(r.faces[0].c[0], 0, 0, 64.0f);
    expect_corner(r.faces[0].c[1], 640, 0, 64.0f);
    expect_corner(r.faces[0].c[2], 640, 480, 64.0f);
    EXPECT_EQ(r.faces[1].c[0], r.faces[0].c[2]);
    expect_corner(r.faces[1].c[1], 0, 480, 64.0f);
    EXPECT_EQ(r.faces[1].c[2], r.faces[0].c[0]);
    EXPECT_EQ(r.faces[1].c[1].u, 0.0025f);
    EXPECT_EQ(r.faces[1].c[1].v, 0.9975f);
    EXPECT_EQ(r.faces[0].texture, &tex);
    // Scale 0: every corner at the centre less the offset.
    FaceRecorder z;
    pfx_k_3dplane_faces(&tex, 0.3f, -0.2f, 0.1f, 0.0f, 5, -10, &z);
    for (auto& f : z.faces)
        for (auto& c : f.c) {
            EXPECT_EQ(c.sx, 315);
            EXPECT_EQ(c.sy, 250);
        }
    // px 5 moves every corner 5 left; a turn about Z alone keeps the depth.
    FaceRecorder s, t;
    pfx_k_3dplane_faces(&tex, 0, 0, 0, 1.0f, 5, 0, &s);
    pfx_k_3dplane_faces(&tex, 0, 0, 1.0f, 1.0f, 0, 0, &t);
    EXPECT_EQ(s.faces[0].c[1].sx, 635);
    EXPECT_EQ(s.faces[1].c[1].sx, -5);
    for (auto& f : t.faces)
        for (auto& c : f.c)
            EXPECT_FLOAT_EQ(c.cz, 64.0f);
}

TEST_F(KaleidoTest, PlaneBehindTheEyeIsNotDrawn)
{
    // A frame four times higher than wide: the plane is 64 x 256 units, and
    // turned almost a quarter about X its lower edge comes to the eye.
    begin(100, 400);
    FaceRecorder r;
    pfx_k_3dplane_faces(&tex, -1.5f, 0, 0, 1.0f, 0, 0, &r);
    EXPECT_TRUE(r.faces.empty());
    FaceRecorder ok;
    pfx_k_3dplane_faces(&tex, -0.2f, 0, 0, 1.0f, 0, 0, &ok);
    EXPECT_EQ(ok.faces.size(), 2u);
}

// The anaglyph as written down: grey map, smears painted left to right.
pframe anaglyph_model(const pframe& in, int32_t w, int32_t h, int32_t level)
{
    pframe out((size_t)w * h, 0);
    for (int32_t y = 0; y < h; y++)
        for (int32_t x = 0; x < w; x++) {
            const uint32_t p = in[(size_t)y * w + x];
            const int32_t g = (int32_t)((p & 0xFF) + (p >> 8 & 0xFF) + (p >> 16 & 0xFF)) / 3;
            const int32_t d = level * g / 255;
            const int32_t s = std::max(x - d, 0), e = std::min(x + d, w - 1);
            for (int32_t j = s; j < e; j++) {
                uint32_t& o = out[(size_t)y * w + j];
                o = j <= x ? (o & ~0xFFu) | (uint32_t)g : (o & ~0xFF0000u) | (uint32_t)g << 16;
            }
        }
    return out;
}

TEST_F(KaleidoTest, AnaglyphMatchesPaintingTheSmears)
{
    for (auto [w, h] : {std::pair{37, 5}, {640, 4}, {1, 3}, {2, 2}, {333, 7}}) {
        begin(w, h);
        for (int32_t level : {0, 1, 7, 50, 200, 255, 320, 999, -4}) {
            // Random frames, and frames of few bright spots in the dark.
            for (int kind = 0; kind < 2; kind++) {
                pframe in = random();
                if (kind)
                    for (auto& p : in)
                        p = crt_rand() % 9 ? p & 0x0F0F0F : p;
                set(in);
                uint32_t* before = frame;
                pfx_k_anaglyph(&frame, 1, level);
                ASSERT_NE(frame, before);
                ASSERT_TRUE(same(frame, anaglyph_model(in, w, h, std::clamp(level, 0, 320))))
                    << w << " x " << h << " level " << level << " kind " << kind;
            }
        }
    }
}

TEST_F(KaleidoTest, AnaglyphOfOneGrey)
{
    begin(64, 3);
    // Grey 128 (a frame of B, G, R = 100, 130, 154): d = level x 128 / 255.
    const uint32_t grey = 0xFF9A8264;
    auto run_at = [&](int32_t level) {
        set(uniform(grey));
        pfx_k_anaglyph(&frame, 0, level);
        return shown();
    };
    for (uint32_t p : run_at(0))
        ASSERT_EQ(p, 0u);
    const pframe one = run_at(2), two = run_at(4);   // d = 1, d = 2
    for (int32_t y = 0; y < 3; y++)
        for (int32_t x = 0; x < 64; x++) {
            const uint32_t a = one[(size_t)y * 64 + x], b = two[(size_t)y * 64 + x];
            EXPECT_EQ(a, x < 63 ? 128u : 0u) << x;
            EXPECT_EQ(b, (x < 63 ? 128u : 0u) | (x >= 1 && x <= 62 ? 128u << 16 : 0u)) << x;
        }
    // Missing scratch frames: the frame stays.
    set(uniform(grey));
    uint32_t* before = frame;
    fx_frames[0] = nullptr;
    pfx_k_anaglyph(&frame, 0, 100);
    EXPECT_EQ(frame, before);
}

}  // namespace
