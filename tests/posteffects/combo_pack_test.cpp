// The combos the program carries in its data pack are read with those saved
// below "dat/": a fresh folder shows the carried ones, a saved one joins
// them, and a saved file of a carried one's name replaces it. The program's
// own combos keep the pipeline board laid out.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "combo_fixture.h"
#include "gfx/coltab.h"
#include "gui/win_pfx.h"
#include "platform/plat_rand.h"
#include "tests/config/pack_test_util.h"
#include "tests/log_capture.h"
#include "tests/test_paths.h"

namespace {

struct ComboPack : ComboTest {
    dpack_cleared no_pack;
    // A one-colour 32-bit picture below `folder` ("assets" or "dat").
    static void put_icon(const std::string& folder, const std::string& name, int32_t w, int32_t h, uint32_t colour)
    {
        const std::string path = folder + "/zelvane/" + name;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::vector<uint32_t> px((size_t)w * h, colour);
        ASSERT_EQ(tga_save(path.c_str(), px.data(), w, h, 2, 0), 0);
    }
    // The pack: two combos, one with an icon of its own, and the fallback
    // icon (4 x 2); a combo in a folder below is none of them.
    void pack_two()
    {
        TempDirTest::put_text("assets/zelvane/combos/more/d.cmb", "$combo_name,below\r\n");
        TempDirTest::put_text("assets/zelvane/combos/a.cmb",
                 "$combo_name,carried a\r\n$combo_pos,0\r\n$combo_icon,a.tga\r\ninit\r\nnega\r\n");
        TempDirTest::put_text("assets/zelvane/combos/b.cmb", "$combo_name,carried b\r\n$combo_pos,1\r\ninit\r\ngray\r\n");
        put_icon("assets", "combos/a.tga", 64, 24, 0x00AA0000);
        put_icon("assets", "gui/wpe_combo_noicon.tga", 4, 2, 0x00102030);
        load_test_pack(dir, "assets");
    }
    void load()
    {
        records[0] = base;
        combo_load();
    }
    // The program's own combos and fallback icon packed as the build packs
    // them; the number of combo files.
    int32_t pack_own()
    {
        const std::string assets = std::string(test_source_dir()) + "/assets/zelvane/";
        std::filesystem::create_directories("assets/zelvane/gui");
        std::filesystem::copy(assets + "combos", "assets/zelvane/combos", std::filesystem::copy_options::recursive);
        std::filesystem::copy(assets + "gui/wpe_combo_noicon.tga", "assets/zelvane/gui/wpe_combo_noicon.tga");
        int32_t files = 0;
        for (const auto& f : std::filesystem::directory_iterator("assets/zelvane/combos"))
            files += f.path().extension() == ".cmb";
        load_test_pack(dir, "assets");
        return files;
    }
    // Channel 0 reset, the slot's combo applied, then three frames, each after a
    // tick, of a picture whose pixels name their places: the last one the
    // channel gives.
    static std::vector<uint32_t> picture_of(int32_t slot)
    {
        *mod_pfx_channel[0] = defaults(0);
        crt_srand(21);
        combo_apply(0, slot);
        std::vector<uint32_t> last;
        for (int32_t n = 0; n < 3; n++) {
            tick(0);
            std::vector<uint32_t> frame(pixels() + (size_t)frame_width);
            for (size_t i = 0; i < frame.size(); i++)
                frame[i] = (uint32_t)(i % (size_t)frame_width * 8) << 16 | (uint32_t)(i / (size_t)frame_width * 10) << 8 |
                           (uint32_t)(i * 37 & 0xFF);
            uint32_t* p = frame.data();
            module_ctx ctx{};
            ctx.target = &p;
            call(MOD_CMD_RENDER, 0, ctx);
            last.assign(p, p + pixels());
        }
        return last;
    }
    struct shown {
        int32_t slot;
        std::string name;
        int32_t icon_width;
        uint32_t icon_colour;
        bool operator==(const shown&) const = default;
    };
    // What the combo page shows: every used slot's name and icon.
    static std::vector<shown> shown_combos()
    {
        std::vector<shown> out;
        for (int32_t i = 0; i < COMBO_SLOTS; i++) {
            const combo_entry& e = combo_table[i];
            if (e.used)
                out.push_back({i, e.name, e.icon.width, e.icon.pixels ? pic_px32(&e.icon)[0] & 0xFFFFFF : 0});
        }
        return out;
    }
};

void PrintTo(const ComboPack::shown& s, std::ostream* os)
{
    *os << "{" << s.slot << ", " << s.name << ", " << s.icon_width << ", " << std::hex << s.icon_colour << "}";
}

TEST_F(ComboPack, AFreshFolderShowsTheCarriedCombos)
{
    pack_two();
    ASSERT_FALSE(std::filesystem::exists("dat"));
    LogCapture log;
    load();
    EXPECT_EQ(lines_with(log.lines(), "error"), 0);
    EXPECT_EQ(shown_combos(), (std::vector<shown>{{0, "CARRIED A", 64, 0xAA0000}, {1, "CARRIED B", 4, 0x102030}}));
    EXPECT_EQ(combo_count, 2);
    pfx_record nega = base;
    nega.nega = 1;
    ASSERT_NE(combo_table[0].record, nullptr);
    EXPECT_EQ(memcmp(combo_table[0].record, &nega, sizeof nega), 0);
}

// A saved combo joins the carried ones and keeps the slot it was saved
// from (the carried one that asked for it takes the first free slot); a
// saved file of a carried one's name, in any case, replaces it, icon too.
TEST_F(ComboPack, SavedCombosJoinAndReplaceCarriedOnesOfTheirName)
{
    pack_two();
    put_combo("A.cmb", "$combo_name,mine\r\n$combo_pos,0\r\n$combo_icon,a.tga\r\ninit\r\ngray\r\n");
    put_icon("dat", "combos/a.tga", 64, 24, 0x0000BB00);
    put_combo("c.cmb", "$combo_name,saved c\r\n$combo_pos,1\r\ninit\r\n");
    LogCapture log;
    load();
    EXPECT_EQ(lines_with(log.lines(), "error"), 0);
    EXPECT_EQ(shown_combos(), (std::vector<shown>{{0, "MINE", 64, 0x00BB00},
                                                  {1, "SAVED C", 4, 0x102030},
                                                  {2, "CARRIED B", 4, 0x102030}}));
    EXPECT_EQ(combo_count, 3);
    pfx_record gray = base;
    gray.gray = 1;
    ASSERT_NE(combo_table[0].record, nullptr);
    EXPECT_EQ(memcmp(combo_table[0].record, &gray, sizeof gray), 0) << "the saved file's lines";
}

// The program's own combos, packed as the build packs them, all show in a
// fresh folder with their names and icons.
TEST_F(ComboPack, TheProgramsOwnCombosShowInAFreshFolder)
{
    const int32_t files = pack_own();
    ASSERT_GT(files, 0);
    LogCapture log;
    load();
    const std::vector<std::string> lines = log.lines();
    EXPECT_EQ(lines_with(lines, "ERROR"), 0);
    EXPECT_EQ(lines_with(lines, "error"), 0);
    EXPECT_EQ(lines_with(lines, "FILEREAD"), 0);
    EXPECT_EQ(combo_count, files);
    for (const shown& s : shown_combos()) {
        EXPECT_FALSE(s.name.empty()) << s.slot;
        EXPECT_EQ(s.icon_width, 64) << s.slot;
    }
}

typedef std::vector<std::pair<int32_t, int32_t>> label_places;

label_places labels_of(const pfx_record& r)
{
    label_places out;
    for (const pfx_label& l : r.label)
        out.push_back({l.x, l.y});
    return out;
}

// Applied, each of the program's own combos puts the labels where the
// board's default layout does, as a combo saved from a channel just reset
// in the windowed show holds them; its picture is the one it gave when its
// files held every label in the board's corner (both run the table order).
TEST_F(ComboPack, TheProgramsOwnCombosLeaveTheBoardLaidOutAndTheirPicturesAsBefore)
{
    if (!coltab) {
        ASSERT_EQ(coltab_build(nullptr, 0), 0);
    }
    const int32_t files = pack_own();
    load();
    ASSERT_EQ(combo_count, files);
    pfx_work = base;
    win_pfx_pipeline_layout();
    const label_places laid = labels_of(pfx_work);
    const int32_t corner = COMBO_SLOTS - 1;
    const std::vector<uint32_t> plain = picture_of(COMBO_DEFAULT);
    for (int32_t slot = 0; slot < corner; slot++) {
        if (!combo_table[slot].used)
            continue;
        const char* name = combo_table[slot].name;
        combo_apply(0, slot);
        EXPECT_EQ(labels_of(records[0]), laid) << name;
        EXPECT_EQ(labels_of(pfx_work), laid) << name << ": the board's record";

        give(corner, [&](pfx_record& r) {
            r = *combo_table[slot].record;
            for (pfx_label& l : r.label)
                l = {0, 0};
        });
        const std::vector<uint32_t> laid_picture = picture_of(slot), corner_picture = picture_of(corner);
        EXPECT_TRUE(laid_picture == corner_picture) << name;
        EXPECT_FALSE(laid_picture == plain) << name << ": the picture without effects";
    }
}

}  // namespace
