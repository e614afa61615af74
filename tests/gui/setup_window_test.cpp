// The launcher window "SETUP MAIN" with the show's own title picture: its
// elements, the title line only from 23 to 27 December, the fullscreen
// switch and the WATCH button by mouse, and golden pictures of the whole
// 960 x 296 launcher.
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/engine_state.h"
#include "config/confman.h"
#include "config/dpack.h"
#include "config/picture_load.h"
#include "gui/windows/setup/setup_launch.h"
#include "gui/windows/setup/setup_state.h"
#include "gui/windows/setup/setup_window.h"
#include "platform/plat_instance.h"
#include "tests/gui/gui_fixture.h"
#include "tests/test_paths.h"

namespace {

// Builds the launcher window on a chosen date and checks its element list, its cells, its mouse
// handling and its painted pictures. The clock and the process start are replaced through function
// pointers, so the result does not depend on the day of the run and WATCH starts nothing. The
// window is a global that SetUp does not clear; TearDown frees it, which is why a test that builds
// twice calls TearDown and SetUp in between.
plat_local_time test_date;

void fixed_clock(plat_local_time* out)
{
    *out = test_date;
}

int spawns;

// Counts the call instead of starting a process; the 0 it returns lets the WATCH button go on to
// end the launcher.
int count_spawn(const char* const*)
{
    spawns++;
    return 0;
}

struct SetupWindow : GuiFixture {
    std::string dir, old_cwd;

    void SetUp() override
    {
        GuiFixture::SetUp();
        char tmpl[] = "/tmp/zelvane-setupwin-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        old_cwd = std::filesystem::current_path().string();
        std::filesystem::current_path(dir);
        // The launcher reads its pictures below dat/, so the assets are linked into the scratch
        // folder under that name.
        std::filesystem::create_directory_symlink(std::string(test_source_dir()) + "/assets", "dat");
        memset(&dpack_directory, 0, sizeof dpack_directory);
        confman_clear();
        setup_clock = fixed_clock;
        setup_spawn = count_spawn;
        spawns = 0;
        run_state.store(RUN_STATE_RUNNING);
        engine_time_ms = 40003;
    }
    void TearDown() override
    {
        gui_window* w = &setup_main_window;
        // The next pointer is read before its element is freed. The name goes after the elements,
        // and the cleared struct lets the following build start from an empty window.
        while (w->elements) {
            gui_element* next = w->elements->next;
            free(w->elements);
            w->elements = next;
        }
        free(w->name);
        *w = gui_window{};
        dpack_picture_release(&setup_title_picture);
        setup_clock = plat_local_now;
        setup_spawn = plat_relaunch;
        plat_instance_unlock();
        run_state.store(RUN_STATE_RUNNING);
        setup_state_reset();
        GuiFixture::TearDown();
        std::filesystem::current_path(old_cwd);
        std::error_code ec;
        // Removing the tree deletes the dat link itself and does not follow it into the assets.
        // With the error code a failed removal does not throw.
        std::filesystem::remove_all(dir, ec);
    }
    // The launcher built on that day and painted as the launcher's loop
    // paints it: the picture on the first two passes, then the title line
    // rewritten over it as its colours move.
    void build(int month, int day)
    {
        test_date = plat_local_time{2026, month, day, 20, 0, 0};
        setup_window_build();
        pass();
        pass();
        // The title's colours follow the clock modulo 8, so going from 40003 to 40004 shifts them
        // by one step and the next two passes repaint the line.
        engine_time_ms++;
        pass();
        pass();
    }
    // The kinds in list order, so a comparison checks the order of the elements as well as their
    // presence.
    static std::vector<int32_t> kinds()
    {
        std::vector<int32_t> out;
        for (gui_element* e = setup_main_window.elements; e; e = e->next)
            out.push_back(e->kind);
        return out;
    }
};

TEST_F(SetupWindow, TitleLineOnlyAroundChristmas)
{
    const std::vector<int32_t> plain = {GUI_KIND_PICTURE, GUI_KIND_KEYS, GUI_KIND_TOGGLE, GUI_KIND_BUTTON};
    const std::vector<int32_t> titled = {GUI_KIND_PICTURE, GUI_KIND_KEYS, GUI_KIND_TEXT_FN, GUI_KIND_TOGGLE,
                                         GUI_KIND_BUTTON};
    // Both sides of each limit are tried, 22 and 23, 27 and 28; the 24th of November and of
    // January show that the month counts too.
    struct Case {
        int month, day;
        bool title;
    } cases[] = {{12, 22, false}, {12, 23, true}, {12, 27, true}, {12, 28, false}, {11, 24, false}, {1, 24, false}};
    for (const Case& c : cases) {
        // The test framework has already run SetUp once, so each round first undoes the previous
        // state, and the last round is left to the framework's own TearDown.
        TearDown();
        SetUp();
        build(c.month, c.day);
        EXPECT_EQ(kinds(), c.title ? titled : plain) << c.month << "-" << c.day;
        EXPECT_STREQ(setup_main_window.name, "SETUP MAIN");
        EXPECT_EQ(setup_main_window.w, 100);
        EXPECT_TRUE(setup_main_window.visible);
        EXPECT_EQ(gui_window_list->window, &setup_main_window);
        EXPECT_EQ(cell_text(1, 16, 7), c.title ? "KORVALT" : ".......");
        EXPECT_EQ(cell_text(35, 1, 10), "fullscreen");
    }
}

TEST_F(SetupWindow, TitleLineColoursRunAlongTheText)
{
    engine_time_ms = -13;   // |t| mod 8 = 5: the cycle starts at colour 0x07
    const std::string line = setup_title_line();
    // Each letter has a four-character colour code before it, five characters in all, so three
    // letters fill 15 and the fourth code starts at position 15.
    EXPECT_EQ(line.substr(0, 15), "#07#K#04#O#0f#R");
    EXPECT_EQ(line.find("#08#V"), 15u);
}

TEST_F(SetupWindow, SwitchAndWatchByMouse)
{
    build(12, 22);
    EXPECT_EQ(setup_launch_flags.fullscreen, 1);
    // Cells are 8 pixels wide and high, so this is column 1 of row 35. A click is a press followed
    // by a release at the same point.
    mouse(8 + 4, 35 * 8 + 3, 1, 1);   // the switch's label
    mouse(8 + 4, 35 * 8 + 3);
    EXPECT_EQ(setup_launch_flags.fullscreen, 0);
    pass();
    // The label's ten letters take columns 1 to 10, so the switch's own glyphs begin at column 11.
    EXPECT_EQ(glyph_text(11, 35, 3), "<166><160><161>");
    mouse(57 * 8 + 20, 35 * 8 + 3, 1, 1);   // WATCH
    mouse(57 * 8 + 20, 35 * 8 + 3);
    EXPECT_EQ(spawns, 1);
    // Starting the show also ends the launcher's own loop.
    EXPECT_EQ(run_state.load(), RUN_STATE_QUIT);
    EXPECT_TRUE(guard_intact());
}

TEST_F(SetupWindow, GoldenLauncherPictures)
{
    build(12, 22);
    expect_golden("setup_launcher_dec22", 0, 0, 960, 296);
    TearDown();
    SetUp();
    build(12, 24);
    expect_golden("setup_launcher_dec24", 0, 0, 960, 296);
    EXPECT_TRUE(guard_intact());
}

}  // namespace
