// The 3D sphere's polar maps and kernel: the kernel against the radial
// search written out plainly, the cases that follow from the lift tables,
// pixels no sample reaches, missing maps, and channels at once.
#include <gtest/gtest.h>

#include <cmath>
#include <thread>

#include "app/mem.h"
#include "pfx_kernel_fixture.h"
#include "posteffects/kernels/pfx_k_3dsphere.h"

namespace {

// Checks the sphere kernel against a slow, direct search over the same polar maps. maps sets the
// frame size, fills the scratch frames with this value and builds the global map set, so it comes
// before the other helpers. sphere then runs the kernel on a copy and returns its frame, while
// search works out the expected one. A pixel that no sample reaches is not written, so this value
// stays there on both sides.
const uint32_t marker = 0x5A5A5A5Au;

struct Sphere : KernelTest {
    const pfx_sphere_map_set& m = pfx_sphere_maps;

    // A render size with its maps and every scratch frame holding the marker.
    void maps(int w, int h)
    {
        // The size must be set first, because the init builds the maps for the current frame size.
        size(w, h, marker);
        pfx_k_3dsphere_init();
        ASSERT_EQ(m.built_w, w);
    }
    int32_t ray_at(int32_t j, int32_t k) const { return m.ray[j * PFX_SPHERE_RADII + k]; }

    // The kernel's result as the search defines it: from half the pixel's
    // distance outward, the first sample of its ray lifted that far.
    kframe search(const kframe& src, int c, int type) const
    {
        std::vector<int32_t> height(PFX_SPHERE_RAYS * PFX_SPHERE_RADII);
        for (int32_t j = 0; j < PFX_SPHERE_RAYS; j++)
            for (int32_t k = 0; k < m.ray_len[j]; k++) {
                uint32_t p = src[ray_at(j, k)];
                int sum = byte(p, 0) + byte(p, 1) + byte(p, 2);
                // sum is at most 765, so s is at most c - 1 and the divisor c - s never falls
                // below 1. Type 1 turns the brightness round, so black lifts most. White at c 255
                // and k 100 has s = 765 x 254 / 767 = 253 and rises by 49 x 253 / 2 = 6198.
                int s = (type ? 767 - sum : sum) * (c - 1) / 767;
                height[j * PFX_SPHERE_RADII + k] = k + (k * c / 511) * s / (c - s);
            }
        kframe out(pixels(), marker);
        for (size_t p = 0; p < pixels(); p++) {
            // angle holds the index of the ray's first sample, so the division gives the ray
            // number.
            int32_t a = m.angle[p] / PFX_SPHERE_RADII, g = m.dist[p];
            // The first hit wins, even if later samples also reach g. For g = 5 the search starts
            // at k = 2.
            for (int32_t k = g / 2; k < m.ray_len[a]; k++)
                if (height[a * PFX_SPHERE_RADII + k] >= g) {
                    out[p] = src[ray_at(a, k)];
                    break;
                }
        }
        return out;
    }
    // The kernel on src for channel c; its result.
    kframe sphere(const kframe& src, int size, int type, int channel = 0)
    {
        // The kernel exchanges pointers, so the scratch setup is renewed before each run.
        // Assigning the same number of elements keeps the vector's memory, so pointers to it stay
        // valid.
        reset_scratch();
        scratch[channel].assign(scratch[channel].size(), marker);
        kframe f = src;
        uint32_t* frame = f.data();
        pfx_k_3dsphere(&frame, channel, (uint8_t)size, (uint8_t)type);
        EXPECT_EQ(frame, scratch[channel].data()) << "exchanged";
        return kframe(frame, frame + pixels());
    }
};

TEST_F(Sphere, PolarMaps)
{
    maps(200, 151);
    const int32_t cx = 100, cy = 75, centre = cy * 200 + cx;
    EXPECT_EQ(m.angle[centre], 0);
    EXPECT_EQ(m.dist[centre], 0);
    EXPECT_EQ(m.dist[(cy + 4) * 200 + cx + 3], 5);
    EXPECT_EQ(m.dist[0], (int32_t)std::sqrt(100.0 * 100 + 75 * 75));
    EXPECT_EQ(m.angle[(cy + 9) * 200 + cx], 129 * 512) << "straight down";
    EXPECT_EQ(m.ray_len[0], 100) << "to the right edge";
    for (int32_t j = 0; j < PFX_SPHERE_RAYS; j++) {
        ASSERT_EQ(ray_at(j, 0), centre);
        ASSERT_EQ(ray_at(j, m.ray_len[j]), -1);
        ASSERT_GE(ray_at(j, m.ray_len[j] - 1), 0);
    }
    EXPECT_EQ(ray_at(0, 99), cy * 200 + 199);
    // The maps of another size replace these.
    maps(64, 40);
    EXPECT_EQ(m.ray_len[0], 32);
}

TEST_F(Sphere, KernelGivesTheSearchsResult)
{
    for (auto [w, h] : {std::pair{200, 150}, std::pair{121, 97}}) {
        maps(w, h);
        for (int kind = 0; kind < 2; kind++) {
            const kframe src = kind ? smooth() : random();
            for (int size : {1, 2, 3, 40, 128, 255})
                for (int type : {0, 1})
                    ASSERT_EQ(sphere(src, size, type), search(src, size, type))
                        << w << " x " << h << " size " << size << " type " << type << (kind ? " smooth" : "");
        }
    }
}

TEST_F(Sphere, CentreAndPolarResample)
{
    maps(160, 120);
    const kframe src = random();
    const kframe flat = sphere(src, 1, 0);
    // At the centre the distance is 0 and sample 0 has height 0, so the search hits at once for
    // any size and type.
    for (int type : {0, 1})
        for (int size : {1, 77, 255})
            EXPECT_EQ(at(sphere(src, size, type).data(), 80, 60), at(src.data(), 80, 60));
    // Size 1 lifts nothing: every pixel its ray's sample at its distance.
    for (size_t p = 0; p < pixels(); p++) {
        int32_t a = m.angle[p] / PFX_SPHERE_RADII, g = m.dist[p];
        ASSERT_EQ(flat[p], g < m.ray_len[a] ? src[ray_at(a, g)] : marker) << p;
    }
    // Size 2: "light" lifts nothing, "dark" only pure black.
    EXPECT_EQ(sphere(src, 2, 0), flat);
    kframe grey = src;
    // The added bit gives every pixel a sum of at least 1, so none is pure black.
    for (auto& p : grey)
        p |= 0x00010000u;
    EXPECT_EQ(sphere(grey, 2, 1), sphere(grey, 1, 0));
}

TEST_F(Sphere, SizeTwoDarkLiftsOnlyBlack)
{
    maps(1200, 40);
    // The right edge is 600 pixels away, but a ray stops at 512 samples.
    ASSERT_EQ(m.ray_len[0], 512);
    sphere(uniform(0), 2, 1, 3);
    for (int32_t k : {0, 255, 256, 510, 511})
        EXPECT_EQ(m.height[3][k], k + (k >= 256) + (k == 511)) << k;
    sphere(uniform(0x00000100u), 2, 1, 3);
    for (int32_t k : {0, 256, 511})
        EXPECT_EQ(m.height[3][k], k) << k;
}

TEST_F(Sphere, WhiteLiftedAtFullSize)
{
    maps(320, 240);
    const kframe white = uniform(0x00FFFFFFu);
    sphere(white, 255, 0, 2);
    EXPECT_EQ(m.height[2][100], 100 + 49 * 253 / 2);
    EXPECT_EQ(m.height[2][100], 6298);
    EXPECT_EQ(m.height[2][7 * PFX_SPHERE_RADII + 0], 0);
}

TEST_F(Sphere, UnreachedPixelsKeepTheScratchFrame)
{
    maps(1200, 40);
    const kframe src = random();
    const kframe out = sphere(src, 1, 0);
    EXPECT_EQ(at(out.data(), 0, 20), marker) << "600 from the centre";
    EXPECT_EQ(at(out.data(), 1199, 0), marker);
    EXPECT_NE(at(out.data(), 600, 20), marker);
}

TEST_F(Sphere, MissingMapsLeaveTheFrame)
{
    maps(64, 48);
    const kframe src = random();
    kframe f = src;
    uint32_t* frame = f.data();
    pfx_k_3dsphere(&frame, 0, 0, 0);
    EXPECT_EQ(frame, f.data()) << "size 0";
    pfx_k_3dsphere(&frame, 4, 9, 0);
    EXPECT_EQ(frame, f.data()) << "no channel 4";

    // No init follows, so the maps are still those of 64 x 48. f was made for that size too, so
    // the call must return before it walks the frame.
    size(66, 48, marker);
    pfx_k_3dsphere(&frame, 0, 9, 0);
    EXPECT_EQ(frame, f.data()) << "maps of another size";

    // Makes an allocation inside the init fail. The countdown returns to 0 right afterwards, so
    // that later allocations succeed.
    mem_fail_countdown = 3;
    pfx_k_3dsphere_init();
    mem_fail_countdown = 0;
    EXPECT_EQ(m.built_w, 0);
    EXPECT_EQ(m.angle, nullptr);
    pfx_k_3dsphere(&frame, 0, 9, 0);
    EXPECT_EQ(frame, f.data()) << "maps failed";
    EXPECT_EQ(f, src);
}

// Channels run the kernel at once on different workers: each its own
// heights, answers and scratch frame.
TEST_F(Sphere, ChannelsAtOnceThread)
{
    maps(96, 64);
    const kframe a = random(), b = smooth();
    const kframe want_a = search(a, 200, 0), want_b = search(b, 90, 1);
    kframe fa = a, fb = b;
    uint32_t *pa = fa.data(), *pb = fb.data();
    std::thread ta([&] {
        for (int i = 0; i < 3; i++) {
            pfx_k_3dsphere(&pa, 1, 200, 0);
            // The kernel leaves the result in pa and the source in fx_frames[1]. Swapping them
            // back lets the next pass read the source again and leaves the last result in
            // fx_frames[1], where it is compared.
            std::swap(pa, fx_frames[1]);
        }
    });
    std::thread tb([&] {
        for (int i = 0; i < 3; i++) {
            pfx_k_3dsphere(&pb, 2, 90, 1);
            std::swap(pb, fx_frames[2]);
        }
    });
    ta.join();
    tb.join();
    EXPECT_EQ(kframe(fx_frames[1], fx_frames[1] + pixels()), want_a);
    EXPECT_EQ(kframe(fx_frames[2], fx_frames[2] + pixels()), want_b);
}

}  // namespace
