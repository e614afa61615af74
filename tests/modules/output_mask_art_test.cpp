// The shipped output mask is the picture our code draws: whole in the middle,
// darker toward the corners.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "config/tga.h"
#include "modules/output_mask_art.h"
#include "tests/test_paths.h"

// Loads the shipped mask and compares it pixel by pixel with what output_mask_art draws at the
// same size, then spot-checks the drawn picture's middle, corner and left edge.
TEST(OutputMaskArt, TheShippedMaskIsTheDrawnVignette)
{
    picture shipped{};
    ASSERT_EQ(tga_load((std::string(test_source_dir()) + "/assets/morunda-mask.tga").c_str(), 0, &shipped), 0);
    ASSERT_EQ(shipped.kind, PIC_32BIT);
    // The loop below reads n pixels from both buffers, so a size mismatch has to stop the test
    // here.
    ASSERT_EQ(shipped.width, OUTPUT_MASK_ART_W);
    ASSERT_EQ(shipped.height, OUTPUT_MASK_ART_H);
    const size_t n = (size_t)OUTPUT_MASK_ART_W * OUTPUT_MASK_ART_H;
    std::vector<uint32_t> drawn(n);
    output_mask_art(drawn.data(), OUTPUT_MASK_ART_W, OUTPUT_MASK_ART_H);
    const uint32_t* px = pic_px32(&shipped);
    size_t differ = 0;
    // Counting the differences gives one failure with a total instead of one per pixel.
    for (size_t i = 0; i < n; i++)
        differ += px[i] != drawn[i];
    EXPECT_EQ(differ, 0u) << "rewrite with zelvane_outputmaskgen assets";
    EXPECT_EQ(drawn[540 * 1920 + 960], 0xFFFFFFFFu) << "the middle is whole";
    EXPECT_EQ(drawn[0], drawn[n - 1]) << "symmetric";
    EXPECT_EQ(drawn[0] & 0xFF, 96u) << "the corner";
    EXPECT_LT(drawn[540 * 1920] & 0xFF, 255u) << "the edge is darkened";
    free(shipped.pixels);
}
