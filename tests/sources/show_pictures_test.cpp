// The show's generated pictures (tools/picgen, committed under assets/) as
// the picture sources find them.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/engine_state.h"
#include "config/confman.h"
#include "gif/gif_frames.h"
#include "gfx/imgcache.h"
#include "sources/frame/src_pics.h"
#include "sources/pictures1/src_alfapic.h"
#include "sources/pictures1/src_picblock.h"
#include "sources/pictures1/src_picblur.h"
#include "sources/pictures1/src_picliner.h"
#include "sources/pictures2/src_genetron.h"
#include "sources/pictures2/src_lumatron.h"
#include "sources/pictures2/src_mtadist.h"
#include "sources/pictures2/src_noise.h"
#include "sources/pictures2/src_tq_schm.h"
#include "tests/sources/source_harness.h"
#include "tests/test_files.h"
#include "tests/test_paths.h"

namespace {

struct ShowPicturesTest : SourceTest {
    src_pic_list other{};
    void SetUp() override
    {
        SourceTest::SetUp();
        track(&alfapic_pics);
        track(&other);
        // The assets folder is the data folder.
        std::filesystem::remove("dat");
        std::filesystem::create_directory_symlink(std::string(test_source_dir()) + "/assets", "dat");
    }
    static int32_t soft_alpha_pixels(const picture* p)
    {
        int32_t n = 0;
        for (int32_t i = 0; i < p->width * p->height; i++) {
            uint32_t a = pic_px32(p)[i] >> 24;
            n += a > 0 && a < 255;
        }
        return n;
    }
};

TEST_F(ShowPicturesTest, AlfapicListsTwoSpritesAGreyPictureAndTwoBackdrops)
{
    std::vector<uint8_t> list = test_read_file(std::string(test_source_dir()) + "/assets/alfapic/list.txt");
    EXPECT_EQ(std::string(list.begin(), list.end()), "orb.png\r\ntitle.png\r\nclouds.png\r\nplasma.jpg\r\nsky.jpg\r\n");

    start(src_alfapic_proc, "alfapic");
    ASSERT_EQ(src_pics_count(&alfapic_pics), 5);
    const picture* const* p = alfapic_pics.pics;
    for (int i : {0, 1}) {
        EXPECT_EQ(p[i]->kind, PIC_32BIT) << i;
        // Soft edges: many pixels neither clear nor opaque.
        EXPECT_GT(soft_alpha_pixels(p[i]), p[i]->width * p[i]->height / 20) << i;
    }
    EXPECT_EQ(p[2]->kind, PIC_8BIT);
    for (int i : {3, 4}) {
        EXPECT_EQ(p[i]->kind, PIC_32BIT) << i;
        EXPECT_EQ(p[i]->width, 1920) << i;
        EXPECT_EQ(p[i]->height, 1080) << i;
    }
    EXPECT_EQ(gfx_imgcache_find("alfapic\\sky.jpg"), p[4]);

    // Another source gathers the true-colour ones, backdrops included.
    src_pics_gather(&other, "genetron", nullptr);
    ASSERT_EQ(src_pics_count(&other), 4);
    EXPECT_EQ(other.pics[2], p[3]);
    EXPECT_EQ(other.pics[3], p[4]);
}

TEST_F(ShowPicturesTest, PicblockShapesRoundBlocksByAGreyDiscOf320)
{
    start(src_picblock_proc, "picblock");
    ASSERT_TRUE(picblock_mask_usable());
    const picture& m = picblock_mask;
    EXPECT_EQ(m.width, 320);
    EXPECT_EQ(m.height, 320);
    auto at = [&](int32_t x, int32_t y) { return pic_px8(&m)[y * 320 + x]; };
    EXPECT_EQ(at(160, 160), 255);
    EXPECT_EQ(at(159, 159), 255);
    // Falling to nothing at radius 160, the same in every direction.
    EXPECT_EQ(at(160, 0), 0);
    EXPECT_EQ(at(0, 160), 0);
    EXPECT_EQ(at(0, 0), 0);
    EXPECT_EQ(at(160, 80), at(80, 160));
    EXPECT_EQ(at(160, 80), at(239, 160));
    for (int32_t x = 161; x < 319; x++)
        EXPECT_LE(at(x, 160), at(x - 1, 160)) << x;
}

// The show's render size, for the sources that fit their pictures to it
// (no frames are made: nothing renders).
void show_size()
{
    frame_width = 1920;
    frame_height = 1080;
}

TEST_F(ShowPicturesTest, PiclinerSwingsOnePictureSidewaysAndOneUpAndDown)
{
    show_size();
    track(&picliner_pics);
    start(src_picliner_proc, "picliner");
    ASSERT_EQ(src_pics_count(&picliner_pics), 2);
    const picture* const* p = picliner_pics.pics;
    // Wider than the frame: a sideways swing; as wide and taller: up and down.
    EXPECT_EQ(p[0]->width, 2400);
    EXPECT_EQ(p[0]->height, 1080);
    EXPECT_EQ(p[1]->width, 1920);
    EXPECT_EQ(p[1]->height, 1350);
    EXPECT_EQ(gfx_imgcache_find("picliner\\cascade.jpg"), p[1]);
}

TEST_F(ShowPicturesTest, NoiseKeepsAFullPictureAScaledHalfOneAndAGreyCard)
{
    show_size();
    track(&noise_pics);
    track(&tq_schm_pics);
    track(&mtadist_pics);
    start(src_noise_proc, "noise");
    ASSERT_EQ(src_pics_count(&noise_pics), 3);
    const picture* const* p = noise_pics.pics;
    EXPECT_EQ(p[0]->kind, PIC_32BIT);
    EXPECT_EQ(p[0]->width, 1920);
    EXPECT_EQ(p[0]->height, 1080);
    // 960 x 540 scaled to the render size.
    EXPECT_EQ(p[1]->kind, PIC_32BIT);
    EXPECT_EQ(p[1]->width, 1920);
    EXPECT_EQ(p[1]->height, 1080);
    EXPECT_EQ(p[2]->kind, PIC_8BIT);
    EXPECT_EQ(p[2]->width, 1920);
    EXPECT_EQ(p[2]->height, 1200);
    // The schemes and the distorted pictures take the true-colour ones.
    start(src_tq_schm_proc, "tq-schm");
    start(src_mtadist_proc, "mtadist");
    EXPECT_EQ(src_pics_count(&tq_schm_pics), 2);
    EXPECT_EQ(src_pics_count(&mtadist_pics), 2);
    EXPECT_EQ(mtadist_pics.pics[1], p[1]);
}

TEST_F(ShowPicturesTest, GenetronTakesTheFullHdPicturesOfAlfapicAndNoise)
{
    show_size();
    track(&noise_pics);
    track(&picliner_pics);
    track(&genetron_pics);
    track(&lumatron_pics);
    start(src_alfapic_proc, "alfapic");
    start(src_picliner_proc, "picliner");
    start(src_noise_proc, "noise");
    start(src_genetron_proc, "genetron");
    // alfapic's two backdrops, noise's full picture and its scaled half one;
    // no sprite, grey picture, card or picliner picture has the render size.
    ASSERT_EQ(src_pics_count(&genetron_pics), 4);
    EXPECT_EQ(genetron_pics.pics[0], gfx_imgcache_find("alfapic\\plasma.jpg"));
    EXPECT_EQ(genetron_pics.pics[1], gfx_imgcache_find("alfapic\\sky.jpg"));
    EXPECT_EQ(genetron_pics.pics[2], gfx_imgcache_find("noise\\signal.jpg"));
    EXPECT_EQ(genetron_pics.pics[3], gfx_imgcache_find("noise\\plasma_half.jpg"));
    // lumatron, enabled by a configuration, finds the same ones.
    start(src_lumatron_proc, "lumatron");
    ASSERT_EQ(src_pics_count(&lumatron_pics), 4);
    EXPECT_EQ(lumatron_pics.pics[3], genetron_pics.pics[3]);
}

TEST_F(ShowPicturesTest, PicblurHasStillsGifLoopsAndAnOnDemandBank)
{
    show_size();
    picblur_forget();
    confman_clear();
    confman_add_line("picblur_dir=morunda");
    start(src_picblur_proc, "picblur");
    ASSERT_EQ(picblur_count(), 6);
    struct want {
        const char* file;
        uint8_t bank, gif, on_demand;
        int32_t w, h;
    };
    const want wants[] = {{"stage.jpg", 0, 0, 0, 1920, 1080}, {"zoom.jpg", 0, 0, 0, 2560, 1440},
                          {"rings.gif", 1, 1, 1, 400, 240},   {"swirl.gif", 1, 1, 1, 480, 270},
                          {"bands.jpg", 2, 0, 1, 2400, 800},  {"tall.jpg", 2, 0, 1, 960, 1080}};
    for (int i = 0; i < 6; i++) {
        const picblur_entry& e = picblur_entries[i];
        EXPECT_STREQ(e.file, wants[i].file) << i;
        EXPECT_EQ(e.bank, wants[i].bank) << i;
        EXPECT_EQ(e.gif, wants[i].gif) << i;
        EXPECT_EQ(e.on_demand, wants[i].on_demand) << i;
        EXPECT_EQ(e.image.width, wants[i].w) << i;
        EXPECT_EQ(e.image.height, wants[i].h) << i;
        EXPECT_EQ(e.image.pixels != nullptr, !wants[i].on_demand) << i;
    }
    // The GIF loops: 16 and 24 frames.
    const int32_t frames[2] = {16, 24};
    for (int i = 0; i < 2; i++) {
        int32_t n = 0;
        picture** f = gif_decode_frames(&n, picblur_entries[2 + i].gif_file);
        EXPECT_EQ(n, frames[i]);
        gif_frames_free(f, n);
    }
    // Covering: the zoom picture's width, the tall one's fitted height.
    EXPECT_EQ(picblur_work[0].width, 2560);
    EXPECT_EQ(picblur_work[0].height, 2160);
    picblur_forget();
    confman_clear();
}

}  // namespace
