// The crypto source's entry and reset: the block reported on every command,
// the level lines, the snap link, the panel, the cleared layer, and the puzzle
// that every reset builds alike.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/plat_rand.h"
#include "sources/crypto/crypto_svg.h"
#include "sources/crypto/crypto_words.h"
#include "sources/crypto/src_crypto.h"
#include "tests/sources/crypto/crypto_assets_fixture.h"
#include "tests/sources/source_harness.h"
#include "tests/sources/source_panel_check.h"
#include "tests/sources/source_extremes.h"

namespace {

// Checks the crypto source first through its command entry and then by calling the puzzle reset
// directly. CryptoTest starts the source and places it as instance 0, and its tests look at two
// places: the instance's state, read through the harness, and the shared crypto_block that the
// commands report back. CryptoPuzzle does without the harness and hands its own states to
// src_crypto_reset. The last test plays the source with saved lines at far values.
struct CryptoTest : SourceTest {
    void SetUp() override
    {
        SourceTest::SetUp();
        start(src_crypto_proc, "crypto");
        place(src_crypto_proc, 0);
    }
    src_crypto_state* st() { return state<src_crypto_state>(0); }
};

TEST_F(CryptoTest, ResetGivesTheDefaultsAndReportsTheBlock)
{
    module_ctx ctx{};
    // Planted so that the check for 0 below proves the reset writes the field, not just that it
    // was already clear.
    crypto_block.snap_request = 1;
    call(src_crypto_proc, MOD_CMD_RESET, 0, &ctx);
    EXPECT_EQ(ctx.state_block, &crypto_block);
    EXPECT_EQ(ctx.state_size, (int32_t)sizeof(src_crypto_state));
    EXPECT_EQ(crypto_block.snap_request, 0);
    EXPECT_EQ(crypto_block.ang, 107);
    EXPECT_EQ(crypto_block.pos, 23);
    EXPECT_EQ(crypto_block.wheel_row, 0);
    EXPECT_EQ(crypto_block.word_count, 1626);
    EXPECT_EQ(crypto_block.levels.red_level + crypto_block.levels.green_level + crypto_block.levels.blue_level, 0);
}

TEST_F(CryptoTest, LevelLinesLoadClampedAndSaveRedFirst)
{
    EXPECT_EQ(save(src_crypto_proc, 0),
              (std::vector<std::string>{"red_level,0", "green_level,0", "blue_level,0"}));
    // A shortened name, another letter case and a blank before the number all load. Values are
    // held to 0..255, so 300 becomes 255 and -4 becomes 0.
    load(src_crypto_proc, 0, "red,300");
    load(src_crypto_proc, 0, "green_level,-4");
    load(src_crypto_proc, 0, "Blue_Level, 17");
    EXPECT_EQ(st()->levels.red_level, 255);
    EXPECT_EQ(st()->levels.green_level, 0);
    EXPECT_EQ(st()->levels.blue_level, 17);
    // The whole state is compared byte by byte, so a refused line may not touch any field. An
    // empty name matches nothing, and red_levelx shows that a name may be cut short, as red was
    // above, but may not run past its end.
    const std::vector<uint8_t> before(state<uint8_t>(0), state<uint8_t>(0) + sizeof(src_crypto_state));
    for (const char* other : {"ang,5", "pos,3", "snap_request,1", "level,9", ",7", "red_levelx,9"})
        load(src_crypto_proc, 0, other);
    EXPECT_EQ(memcmp(before.data(), state<uint8_t>(0), before.size()), 0);
    EXPECT_EQ(save(src_crypto_proc, 0),
              (std::vector<std::string>{"red_level,255", "green_level,0", "blue_level,17"}));
}

TEST_F(CryptoTest, OtherCommandsOnlyReportTheBlock)
{
    const std::vector<uint8_t> inst(state<uint8_t>(0), state<uint8_t>(0) + sizeof(src_crypto_state));
    const std::vector<uint8_t> block((uint8_t*)&crypto_block, (uint8_t*)&crypto_block + sizeof crypto_block);
    for (uint8_t cmd : {2, 7, 8, 9, 10, 12, 13, 14, 15, 16}) {
        // A fresh ctx for each command means the pointer and size must come from that very call.
        // The non-zero arg would show up in one of the two memory comparisons if a command stored
        // it.
        module_ctx ctx{};
        ctx.arg = 20;
        call(src_crypto_proc, cmd, 0, &ctx);
        EXPECT_EQ(ctx.state_block, &crypto_block) << (int)cmd;
        EXPECT_EQ(ctx.state_size, (int32_t)sizeof(src_crypto_state)) << (int)cmd;
        EXPECT_EQ(ctx.panel1, nullptr) << (int)cmd;
        EXPECT_EQ(memcmp(inst.data(), state<uint8_t>(0), inst.size()), 0) << (int)cmd;
        EXPECT_EQ(memcmp(block.data(), &crypto_block, block.size()), 0) << (int)cmd;
    }
}

TEST_F(CryptoTest, SnapLinkHoldsUntilTheNextReset)
{
    // The argument works inversely: 1 leaves the request alone and 0 raises it.
    src_crypto_snap(1);
    EXPECT_EQ(crypto_block.snap_request, 0);
    src_crypto_snap(0);
    EXPECT_EQ(crypto_block.snap_request, 1);
    // Rendering does not use the request up. It stays raised until place resets the source.
    for (int i = 0; i < 3; i++)
        render(src_crypto_proc, 0);
    EXPECT_EQ(crypto_block.snap_request, 1);
    place(src_crypto_proc, 0);
    EXPECT_EQ(crypto_block.snap_request, 0);
}

TEST_F(CryptoTest, TheRenderClearsWhatTheLayerHeld)
{
    // The same scene is drawn over black and over a grey pattern. Equal bytes mean no old pixel
    // shows through or is blended in; the factor 4 turns pixels into bytes.
    fill(frame(0), 0);
    render(src_crypto_proc, 0);
    const std::vector<uint32_t> on_black(frame(0), frame(0) + (size_t)width() * height());
    fill(frame(0), 0x5A5A5A5Au);
    render(src_crypto_proc, 0);
    EXPECT_EQ(memcmp(on_black.data(), frame(0), on_black.size() * 4), 0);
}

TEST_F(CryptoTest, PanelBothWindows)
{
    module_ctx ctx{};
    call(src_crypto_proc, MOD_CMD_BUILD_GUI, -1, &ctx);
    panel_row link = panel_links(1, 10, "~175~snap~134~", src_crypto_snap);
    link.help = SRC_PANEL_HELP;
    expect_panel(ctx, "BLACK",
                 {panel_background(), panel_slider(1, 0, "ang", 5, 0, 320, &crypto_block.ang),
                  panel_slider(7, 0, "pos", 5, 0, 27, &crypto_block.pos), link});
    // The link's callback is the snap.
    const gui_links* l = (const gui_links*)ctx.panel2->elements->next->next->next->item;
    // The link is the fourth element, behind the background and the two sliders, so a row added
    // ahead of it would make the cast above read another kind of item. The request is cleared
    // first so that the click alone can raise it.
    crypto_block.snap_request = 0;
    l->on_click(0);
    EXPECT_EQ(crypto_block.snap_request, 1);
}

// The puzzle.
struct CryptoPuzzle : testing::Test {
    // make_unique value-initialises both states, so the entries a reset leaves unwritten compare
    // equal too.
    std::unique_ptr<src_crypto_state> a = std::make_unique<src_crypto_state>();
    std::unique_ptr<src_crypto_state> b = std::make_unique<src_crypto_state>();
};

TEST_F(CryptoPuzzle, TwoResetsBuildTheSamePuzzle)
{
    src_crypto_reset(a.get(), 1920, 1080, src_crypto_phrase);
    // The next draw after a reset is a fingerprint of the generator. It is then reseeded and
    // advanced, so the second reset can reach the same draw and the same puzzle only by seeding
    // the generator itself.
    const int first = crt_rand();
    crt_srand(77);
    crt_rand();
    src_crypto_reset(b.get(), 1920, 1080, src_crypto_phrase);
    EXPECT_EQ(crt_rand(), first);
    EXPECT_EQ(memcmp(a->groups, b->groups, sizeof a->groups), 0);
    EXPECT_EQ(a->sequence_len, b->sequence_len);
    EXPECT_EQ(memcmp(a->sequence, b->sequence, sizeof a->sequence), 0);
}

TEST_F(CryptoPuzzle, GroupsSequenceAndDecoysKeepTheirRules)
{
    src_crypto_reset(a.get(), 1920, 1080, src_crypto_phrase);
    // A 0 leaves the group's size free within 3..7; the other fifteen sizes are set and add up to
    // 66.
    const int32_t fixed[25] = {0, 0, 0, 0, 0, 6, 3, 3, 3, 3, 7, 6, 4, 6, 7, 3, 3, 3, 3, 6, 0, 0, 0, 0, 0};
    int32_t sum = 0, k = 0;
    for (int32_t g = 0; g < 25; g++) {
        const src_crypto_group& gr = a->groups[g];
        SCOPED_TRACE("group " + std::to_string(g));
        if (fixed[g]) {
            EXPECT_EQ(gr.size, fixed[g]);
        }
        EXPECT_GE(gr.size, 3);
        EXPECT_LE(gr.size, 7);
        EXPECT_GE(gr.position, 0);
        EXPECT_LT(gr.position, gr.size);
        EXPECT_EQ(gr.word, src_crypto_word_index(src_crypto_phrase[g]));
        EXPECT_LT(gr.word, 1626);
        // k runs on across the groups: the sequence is all groups laid end to end, and a group's
        // phrase word stands at its position within its own stretch.
        for (int32_t j = 0; j < gr.size; j++, k++) {
            const int32_t v = a->sequence[k];
            if (j == gr.position) {
                EXPECT_EQ(v, gr.word);
            } else if (g >= 23) {
                // In the last two groups a decoy must repeat a word from further up the sequence.
                // The search stops before entry k - 1, so a match with the direct neighbour alone
                // does not count.
                bool earlier = false;
                for (int32_t e = 0; e < k - 1; e++)
                    earlier |= a->sequence[e] == v;
                EXPECT_TRUE(earlier) << "entry " << k;
            } else {
                EXPECT_GE(v, 0);
                EXPECT_LT(v, 1626);
            }
        }
        sum += gr.size;
    }
    EXPECT_EQ(a->sequence_len, sum);
    // Ten free groups of 3 to 7 add 30 to 70 to the fixed 66, which gives 96 to 136. The rest of
    // the 256 entries must be 0.
    EXPECT_GE(sum, 96);
    EXPECT_LE(sum, 136);
    for (int32_t e = sum; e < 256; e++)
        EXPECT_EQ(a->sequence[e], 0);
    // The walk document starts with the header for the render size.
    char header[1024];
    src_crypto_svg_start(header, 1920, 1080);
    EXPECT_STREQ(a->walk_svg, header);
    src_crypto_reset(b.get(), 64, 48, src_crypto_phrase);
    src_crypto_svg_start(header, 64, 48);
    EXPECT_STREQ(b->walk_svg, header);
}

TEST_F(CryptoPuzzle, ThePhraseIsTwentyFourWordsAndARepeat)
{
    std::set<int32_t> first24;
    for (int32_t g = 0; g < 24; g++) {
        const int32_t i = src_crypto_word_index(src_crypto_phrase[g]);
        EXPECT_LT(i, 1626);
        // A missing word would give 1626, the word count, so the range check comes before the set
        // is used to count distinct words.
        first24.insert(i);
    }
    EXPECT_EQ(first24.size(), 24u);
    EXPECT_EQ(first24.count(src_crypto_word_index(src_crypto_phrase[24])), 1u);
}

TEST_F(CryptoPuzzle, AMissingPhraseWordGivesTheCount)
{
    const char* phrase[25];
    memcpy(phrase, src_crypto_phrase, sizeof phrase);
    // 1626 is one past the last valid index, so code that looks a group's word up in the list has
    // to allow for it.
    phrase[3] = "notaword";
    phrase[24] = "Zzz";
    src_crypto_reset(a.get(), 1920, 1080, phrase);
    EXPECT_EQ(a->groups[3].word, 1626);
    EXPECT_EQ(a->groups[24].word, 1626);
    int32_t k = 0;
    for (int32_t g = 0; g < 3; g++)
        k += a->groups[g].size;
    // k is where group 3 starts, the sizes of groups 0 to 2 added up. The missing word's index
    // goes into the sequence like that of a found word.
    EXPECT_EQ(a->sequence[k + a->groups[3].position], 1626);
}

}  // namespace

// Every saved line far past its range with the show's pictures and fonts,
// at both ends of the clock: the levels load as their bounds.
using CryptoLines = CryptoAssetsTest;

TEST_F(CryptoLines, SavedLinesAtFarValuesLoadAsTheirBounds)
{
    const src_extremes_seen seen = src_play_extremes(*this, src_crypto_proc, 0);
    // One line is expected at the upper bound and one at the lower, so both ends of 0..255 are
    // covered.
    src_expect_held(seen, {{0, "blue_level", 255}, {1, "green_level", 0}});
}
