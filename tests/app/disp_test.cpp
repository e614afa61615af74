/*
 * Follows display devices from being reported or added to a list, through mode, callbacks, window
 * and surfaces, to being presented and released. The Disp tests bring no device up, so they cover
 * the rules of the list and the refusals. The DispVideo tests run the whole path on SDL's dummy
 * driver and read pixels back to see what a writer, a fill or a copy left. disp_added_total is a
 * global shared by the tests, so both fixtures zero it first.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>

#include "app/disp.h"
#include "tests/platform/video_fixture.h"

namespace {

plat_guid guid_of(uint8_t n)
{
    plat_guid g{};
    g.bytes[0] = n;
    g.bytes[15] = 0x5A;
    return g;
}

// Runs one reported device through the callback.
int32_t report(disp_list* list, const plat_guid* g)
{
    return disp_enum_cb(g, "device", "driver", list, 0);
}

struct Disp : ::testing::Test {
    disp_list list;
    void SetUp() override { disp_added_total = 0; }
};

// A return of 1 asks for the next device. With no monitor following, the default device stays
// listed, with a null guid_ptr and a mode of 640 x 480 x 32 until disp_set_mode changes it.
TEST_F(Disp, DefaultDeviceAloneStaysAsIndexZero)
{
    EXPECT_EQ(report(&list, nullptr), 1);
    ASSERT_EQ(list.count, 1);
    disp_device* d = disp_find(&list, 0);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->guid_ptr, nullptr);
    EXPECT_EQ(d->width, 640);
    EXPECT_EQ(d->height, 480);
    EXPECT_EQ(d->bits, 32);
    EXPECT_EQ(d->frame_writer, nullptr);
    EXPECT_EQ(d->ddraw, nullptr);
    EXPECT_EQ(disp_find(&list, 1), nullptr);
    EXPECT_EQ(disp_find(&list, -1), nullptr);
}

TEST_F(Disp, TwoMonitorsReplaceTheDefaultAndStopTheEnumeration)
{
    plat_guid a = guid_of(1), b = guid_of(2);
    EXPECT_EQ(report(&list, nullptr), 1);
    EXPECT_EQ(report(&list, &a), 1);
    // Still 1 after two reports: the first monitor takes the place of the default device rather
    // than joining it.
    EXPECT_EQ(list.count, 1);
    EXPECT_EQ(report(&list, &b), 0);  // the third device appended stops it
    ASSERT_EQ(list.count, 2);
    EXPECT_EQ(memcmp(disp_find(&list, 0)->guid.bytes, a.bytes, 16), 0);
    // guid_ptr points into the record itself, not at the caller's guid, so a record copied
    // elsewhere would still point into the old one.
    EXPECT_EQ(disp_find(&list, 0)->guid_ptr, &disp_find(&list, 0)->guid);
    EXPECT_EQ(memcmp(disp_find(&list, 1)->guid.bytes, b.bytes, 16), 0);
    EXPECT_EQ(disp_find(&list, 2), nullptr);
    // Counts the devices appended, including the default one since removed, so it is 3 while the
    // list holds 2.
    EXPECT_EQ(disp_added_total, 3);

    // Reported again into the same list, the default device is appended
    // after the monitors (which are refused) and nothing stops any more;
    // indices 0 and 1 keep their devices. disp_enumerate therefore starts
    // from an empty list.
    disp_device* first = disp_find(&list, 0);
    disp_device* second = disp_find(&list, 1);
    // This brings list.count to 3 and still returns 1, so a list of three is not by itself what
    // stops the enumeration.
    EXPECT_EQ(report(&list, nullptr), 1);
    EXPECT_EQ(report(&list, &a), 1);
    EXPECT_EQ(report(&list, &b), 1);
    EXPECT_EQ(list.count, 3);
    // Addresses are compared: the records must stay where they are when another is appended, or
    // pointers kept from disp_find would go stale.
    EXPECT_EQ(disp_find(&list, 0), first);
    EXPECT_EQ(disp_find(&list, 1), second);
    EXPECT_EQ(disp_find(&list, 2)->guid_ptr, nullptr);
    EXPECT_EQ(disp_find(&list, 3), nullptr);
}

TEST_F(Disp, AddRefusesListedGuidsAndSettersFindTheirIndex)
{
    EXPECT_EQ(disp_enum_cb(nullptr, "", "", nullptr, 0), 0);
    EXPECT_EQ(disp_add(&list, guid_of(7)), 0);
    EXPECT_EQ(disp_add(&list, guid_of(8)), 0);
    EXPECT_EQ(disp_add(&list, guid_of(7)), DISP_E_FAIL);
    EXPECT_EQ(list.count, 2);
    EXPECT_EQ(disp_added_total, 0);

    auto writer = [](uint8_t*, int32_t, int32_t, int32_t) {};
    auto pre = [] {};
    disp_set_mode(&list, 1, 1280, 720, 32, 60);
    disp_set_writer(&list, 1, writer);
    disp_set_pre_present(&list, 1, pre);
    disp_set_mode(&list, 2, 1, 1, 1, 1);  // no such device: nothing
    disp_set_writer(&list, -1, writer);
    disp_device* d = disp_find(&list, 1);
    EXPECT_EQ(d->width, 1280);
    EXPECT_EQ(d->height, 720);
    EXPECT_EQ(d->refresh, 60);
    EXPECT_NE(d->frame_writer, nullptr);
    EXPECT_NE(d->pre_present, nullptr);
    EXPECT_EQ(disp_find(&list, 0)->frame_writer, nullptr);
}

TEST_F(Disp, OperationsOnDevicesThatAreNotUp)
{
    disp_add(&list, guid_of(1));
    disp_device* d = disp_find(&list, 0);
    EXPECT_EQ(disp_create(d, nullptr, 1), DISP_E_FAIL);
    EXPECT_EQ(d->window, nullptr);
    EXPECT_EQ(disp_create_surfaces(d), DISP_E_FAIL);
    EXPECT_EQ(disp_present(d), DISP_E_FAIL);
    EXPECT_EQ(disp_present(nullptr), DISP_E_FAIL);
    EXPECT_EQ(disp_present_all(&list), DISP_E_FAIL);
    // The two refusals differ: index 0 exists but has no buffer to fill, which gives PLAT_E_FAIL,
    // while index 3 names no device and gives DISP_E_FAIL.
    EXPECT_EQ(disp_fill(&list, 0, 0), PLAT_E_FAIL);
    EXPECT_EQ(disp_fill(&list, 3, 0), DISP_E_FAIL);
    EXPECT_EQ(disp_copy_back(&list, 0, 5), DISP_E_FAIL);
    disp_list empty;
    EXPECT_EQ(disp_create_all(&empty, nullptr), DISP_E_FAIL);
    disp_release(d);
    disp_release_all(&list);
}

// Devices on SDL's dummy video driver (one 1024 x 768 monitor).
struct DispVideo : VideoFixture {
    disp_list list;

    void SetUp() override
    {
        disp_added_total = 0;
        VideoFixture::SetUp();
    }
    void TearDown() override
    {
        // The devices go first, while the fixture's window and video driver they were created on
        // still exist.
        disp_release_all(&list);
        VideoFixture::TearDown();
    }
    uint32_t screen_pixel(int x, int y) { return shown_pixel(plat_window_sdl(window), x, y); }
};

// What the writers were called with.
struct writer_call {
    int calls;
    uint8_t* bits;
    int32_t pitch, width, height;
};
writer_call seen;
int pre_calls;

// Each value depends on the pixel's place, to show up a wrong pitch or offset: (10, 10) holds 70 +
// 130 = 200. Rows are reached in bytes because pitch is a byte count.
void pattern_writer(uint8_t* bits, int32_t pitch, int32_t width, int32_t height)
{
    seen = {seen.calls + 1, bits, pitch, width, height};
    for (int32_t y = 0; y < height; y++)
        for (int32_t x = 0; x < width; x++)
            ((uint32_t*)(bits + (size_t)y * pitch))[x] = (uint32_t)(x * 7 + y * 13) & 0xFFFFFF;
}

TEST_F(DispVideo, EnumeratedMonitorPresentsWhatTheWriterWrites)
{
    ASSERT_EQ(disp_enumerate(&list), 0);
    ASSERT_EQ(list.count, SDL_GetNumVideoDisplays());
    ASSERT_EQ(disp_enumerate(&list), 0);
    ASSERT_EQ(list.count, SDL_GetNumVideoDisplays()) << "enumerated again: each monitor once";
    ASSERT_NE(disp_find(&list, 0)->guid_ptr, nullptr);
    disp_set_mode(&list, 0, 1024, 768, 32, 1);
    disp_device* d = disp_find(&list, 0);
    ASSERT_EQ(disp_create(d, window, 1), 0);
    EXPECT_EQ(d->window, window);
    ASSERT_EQ(disp_create_surfaces(d), 0);

    // No writer: nothing is locked or flipped.
    seen = {};
    pre_calls = 0;
    disp_set_pre_present(&list, 0, [] { pre_calls++; });
    EXPECT_EQ(disp_present(d), 0);
    // The pre-present hook runs even when there is no writer to fill a frame.
    EXPECT_EQ(pre_calls, 1);
    EXPECT_EQ(screen_pixel(10, 10), 0u);

    disp_set_writer(&list, 0, pattern_writer);
    EXPECT_EQ(disp_present_all(&list), 0);
    EXPECT_EQ(pre_calls, 2);
    EXPECT_EQ(seen.calls, 1);
    EXPECT_EQ(seen.width, 1024);
    EXPECT_EQ(seen.height, 768);
    EXPECT_GE(seen.pitch, 4096);
    EXPECT_EQ(screen_pixel(10, 10), (uint32_t)(10 * 7 + 10 * 13));
    EXPECT_EQ(screen_pixel(1023, 767), (uint32_t)(1023 * 7 + 767 * 13));

    // A window that is gone: refused, the record unchanged.
    plat_window* gone = plat_window_create("gone", 0, 0, 8, 8, 0, plat_window_default);
    plat_window_destroy(gone);
    // The same record as d, still up at this point, so a refused create must leave its window in
    // place.
    disp_device* spare = disp_find(&list, 0);
    EXPECT_EQ(disp_create(spare, gone, 1), DISP_E_FAIL);
    EXPECT_EQ(spare->window, window);

    // Released: not up any more; created again with the same mode and writer.
    disp_release_all(&list);
    // disp_release_all gives up what the devices hold but keeps their records in the list, so d
    // stays valid along with its mode and writer.
    EXPECT_EQ(d->ddraw, nullptr);
    EXPECT_EQ(d->back, nullptr);
    EXPECT_EQ(disp_present(d), DISP_E_FAIL);
    EXPECT_EQ(seen.calls, 1);
    ASSERT_EQ(disp_create(d, window, 1), 0);
    ASSERT_EQ(disp_create_surfaces(d), 0);
    EXPECT_EQ(disp_present(d), 0);
    EXPECT_EQ(seen.calls, 2);
    EXPECT_EQ(seen.width, 1024);

    // Created again while up: what it held is given up first.
    ASSERT_EQ(disp_create(d, window, 1), 0);
    // A new disp_create drops the surfaces too, so disp_create_surfaces has to follow before the
    // next present; calling it twice in a row is accepted.
    EXPECT_EQ(d->primary, nullptr);
    ASSERT_EQ(disp_create_surfaces(d), 0);
    ASSERT_EQ(disp_create_surfaces(d), 0);
    EXPECT_EQ(disp_present(d), 0);
}

TEST_F(DispVideo, CreateAllFillAndCopyBack)
{
    // Two devices on the one monitor: the monitor's own and the default one.
    ASSERT_EQ(disp_add(&list, plat_guid{}), 0);
    ASSERT_EQ(disp_enumerate(&list), 0);
    ASSERT_EQ(list.count, 1);  // the default device gave way to the monitor
    disp_list two;
    ASSERT_EQ(disp_add(&two, list.first->guid), 0);
    ASSERT_EQ(disp_add(&two, plat_guid{}), 0);
    ASSERT_EQ(two.count, 2);
    // Each size is larger in one direction, so the copy below must take the smaller of both: 48 of
    // 64 and 48 wide, 32 of 32 and 40 high.
    disp_set_mode(&two, 0, 64, 32, 32, 0);
    disp_set_mode(&two, 1, 48, 40, 32, 0);
    // disp_create_all makes the surfaces as well, which is why a back buffer exists without a call
    // to disp_create_surfaces.
    ASSERT_EQ(disp_create_all(&two, window), 0);
    ASSERT_NE(disp_find(&two, 1)->back, nullptr);

    EXPECT_EQ(disp_fill(&two, 0, 0x00123456), 0);
    EXPECT_EQ(disp_fill(&two, 1, 0x00ABCDEF), 0);
    ASSERT_EQ(disp_copy_back(&two, 0, 1), 0);
    // The copy covers what both buffers hold: 48 x 32 of the 48 x 40.
    uint8_t* bits;
    int32_t pitch, w, h;
    ASSERT_EQ(plat_display_lock(disp_find(&two, 1)->back, &bits, &pitch, &w, &h), 0);
    // Usable only between the lock and the unlock, since bits points into the locked buffer.
    auto at = [&](int32_t x, int32_t y) { return ((uint32_t*)(bits + (size_t)y * pitch))[x] & 0xFFFFFF; };
    EXPECT_EQ(at(0, 0), 0x123456u);
    EXPECT_EQ(at(47, 31), 0x123456u);
    EXPECT_EQ(at(0, 32), 0xABCDEFu);
    EXPECT_EQ(at(47, 39), 0xABCDEFu);
    plat_display_unlock(disp_find(&two, 1)->back);
    // TearDown releases only the fixture's list, so this local one has to be released here.
    disp_release_all(&two);
}

}  // namespace
