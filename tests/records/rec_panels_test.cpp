/*
 * Draws the recent-events and log panels into a 640x480 frame and compares the whole buffer with a
 * second frame painted line by line through font_printf_screen. Both panels put the title at y 416
 * and the newest line at y 400, and each older line goes 8 lower in y. The fixture resets the
 * record state before and after each test, so no test sees another's events.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "gfx/font.h"
#include "records/rec_panels.h"
#include "tests/gfx/gfx_test_frame.h"
#include "tests/records/rec_fixture.h"

namespace {

struct RecPanels : GfxFixture {
    void SetUp() override
    {
        GfxFixture::SetUp();
        size(640, 480);
        RecFixture::reset();
    }
    void TearDown() override
    {
        RecFixture::reset();
        GfxFixture::TearDown();
    }
};

TEST_F(RecPanels, RecentTitleAloneWithoutPastEvents)
{
    test_frame want(640, 480);
    font_printf_screen(want.px(), 0, 416, FONT_6X6_PROP, "^^^ record");
    // Guards the comparisons below: if the title left no pixels, a panel that draws nothing would
    // match as well.
    ASSERT_GT(want.count_not(0), 0);

    test_frame empty(640, 480);
    rec_draw_recent(empty.px());
    EXPECT_EQ(empty.buf, want.buf);

    // Every event still to come: the title alone as well.
    engine_time_ms = 999;
    rec_event_add(1000, "later", nullptr, 0);
    test_frame later(640, 480);
    rec_draw_recent(later.px());
    EXPECT_EQ(later.buf, want.buf);
}

TEST_F(RecPanels, RecentShowsTheNewest32UpToTheEngineTime)
{
    for (int i = 0; i < 50; i++) {
        std::string cmd = "e" + std::to_string(i);
        rec_event_add(i * 10, cmd.c_str(), i % 2 ? "x,%s" : nullptr, 0);
    }
    // Events lie at 0, 10, ... 490, so at 400 the newest one due is e40. Thirty-two lines reach
    // down to e9, and e41 to e49 stay hidden.
    engine_time_ms = 400;
    test_frame got(640, 480), want(640, 480);
    rec_draw_recent(got.px());

    font_printf_screen(want.px(), 0, 416, FONT_6X6_PROP, "^^^ record");
    for (int i = 0; i < 32; i++) {
        int n = 40 - i;
        char line[64];
        snprintf(line, sizeof line, "00:00:00.%03d,e%d%s", n * 10, n, n % 2 ? ",x,%s" : "");
        font_printf_screen(want.px(), 0, 400 - 8 * i, FONT_6X6, "%s", line);
    }
    EXPECT_EQ(got.buf, want.buf);
    EXPECT_TRUE(got.guards_intact());

    // Fewer than 32: down to the first event.
    engine_time_ms = 25;
    test_frame few(640, 480), few_want(640, 480);
    rec_draw_recent(few.px());
    font_printf_screen(few_want.px(), 0, 416, FONT_6X6_PROP, "^^^ record");
    font_printf_screen(few_want.px(), 0, 400, FONT_6X6, "%s", "00:00:00.020,e2");
    font_printf_screen(few_want.px(), 0, 392, FONT_6X6, "%s", "00:00:00.010,e1,x,%s");
    font_printf_screen(few_want.px(), 0, 384, FONT_6X6, "%s", "00:00:00.000,e0");
    EXPECT_EQ(few.buf, few_want.buf);
}

TEST_F(RecPanels, LogTextsAreNoFormats)
{
    for (int i = 0; i < 40; i++)
        log_msg("line %d", i);
    // A log line holding format directives.
    log_node* tail = log_tail.load();
    tail->text = strdup("%s%n%x");
    // The panel's first line is the text of the node before the tail, so an empty node has to
    // follow the one holding the directives.
    log_node* node = (log_node*)calloc(1, sizeof(log_node));
    node->prev = tail;
    tail->next = node;
    log_tail.store(node);

    test_frame got(640, 480), want(640, 480);
    rec_draw_log(got.px());
    font_printf_screen(want.px(), 320, 416, FONT_6X6_PROP, "^^^ log");
    font_printf_screen(want.px(), 320, 400, FONT_6X6, "%s", "%s%n%x");
    const log_node* p = tail->prev;
    for (int i = 1; i < 32; i++, p = p->prev)
        font_printf_screen(want.px(), 320, 400 - 8 * i, FONT_6X6, "%s", p->text);
    EXPECT_EQ(got.buf, want.buf);
    EXPECT_TRUE(got.guards_intact());
}

} // namespace
