// Two slots rendering the crypto puzzle at once, as two render workers do,
// each on its own instance and layer: the frames equal those rendered one
// slot after the other, and the puzzle's golden.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sources/crypto/src_crypto.h"
#include "tests/sources/source_harness.h"

namespace {

struct CryptoThread : SourceTest {};

TEST_F(CryptoThread, TwoSlotsRenderAtOnceAsTheyDoAlone)
{
    size(160, 120);
    start(src_crypto_proc, "crypto");
    // The levels differ between the slots; nothing draws with them.
    const std::vector<std::string> lines[2] = {{"red,200"}, {"green_level,77"}};
    src_crypto_snap(0);
    const two_slot_hashes h = render_two_slots(src_crypto_proc, lines, 45);
    for (int s = 0; s < 2; s++) {
        EXPECT_EQ(h.together[s], h.alone[s]) << "slot " << s;
        ASSERT_EQ(h.alone[s].size(), 12u);
        for (uint64_t v : h.alone[s])
            EXPECT_EQ(v, h.alone[0][0]) << "one still puzzle in both slots";
    }
    expect_hash("crypto", "puzzle_160x120", frame(1));
}

}  // namespace
