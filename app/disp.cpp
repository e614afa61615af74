/*
 * Keeps a linked list of display devices and takes them from enumeration to the frames they show.
 * disp_enumerate or disp_add fills the list, disp_create_all opens the devices and then makes
 * their surfaces, and disp_present_all has each device's writer fill the back surface before it is
 * flipped. The list owns its records: disp_release gives up a device's graphics objects but keeps
 * the record, while disp_destroy can free the records too. Nothing here takes a lock, so calls on
 * one list must not overlap.
 */
#include "app/disp.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <thread>

disp_list display_list;
int32_t disp_added_total;

disp_list::disp_list() : first(nullptr), count(0), default_guid{} {}

disp_list::~disp_list()
{
    if (first)
        disp_destroy(first, 1);
    first = nullptr;
}

static bool guid_is_zero(const plat_guid& g)
{
    static const plat_guid zero{};
    return memcmp(g.bytes, zero.bytes, sizeof g.bytes) == 0;
}

static bool guid_equal(const plat_guid& a, const plat_guid& b)
{
    return memcmp(a.bytes, b.bytes, sizeof a.bytes) == 0;
}

static disp_device* device_new(const plat_guid& guid)
{
    // Zeroed memory leaves next, the surfaces and both callbacks null. Records come from calloc
    // and must go back through free, not delete.
    disp_device* d = (disp_device*)calloc(1, sizeof *d);
    if (!d)
        return nullptr;
    d->guid = guid;
    // An all-zero GUID stands for the default device and is passed on as null. Otherwise the
    // pointer leads into this same record, so a copied record would still point at the original.
    d->guid_ptr = guid_is_zero(guid) ? nullptr : &d->guid;
    d->width = 640;
    d->height = 480;
    d->bits = 32;
    return d;
}

enum { APPEND_NO_MEMORY, APPEND_LISTED, APPEND_DONE };

// Appends a new record for the GUID. The default device stays first only
// until a device with its own GUID comes; a GUID already listed is refused.
static int append(disp_list* list, const plat_guid& guid)
{
    disp_device* d = device_new(guid);
    if (!d)
        return APPEND_NO_MEMORY;
    // Destroying the default record frees its memory, so a pointer got earlier from disp_find is
    // no longer valid after an append.
    if (list->first && guid_equal(list->first->guid, list->default_guid)) {
        disp_destroy(list->first, 1);
        list->first = nullptr;
        list->count = 0;
    }
    // Walking the links rather than the records lets an empty list and the tail be handled by the
    // same assignment.
    disp_device** end = &list->first;
    for (; *end; end = &(*end)->next) {
        if (guid_equal((*end)->guid, guid)) {
            free(d);
            return APPEND_LISTED;
        }
    }
    *end = d;
    list->count++;
    return APPEND_DONE;
}

int32_t disp_enum_cb(const plat_guid* guid, const char*, const char*, void* context, int32_t)
{
    disp_list* list = (disp_list*)context;
    if (!list)
        return 0;
    if (append(list, guid ? *guid : plat_guid{}) != APPEND_DONE)
        return 1;
    disp_added_total++;
    // The total counts additions, not the records left. With the default first and then two
    // monitors it reaches 3 and stops the enumeration, while the list holds 2, because the default
    // was dropped when the first monitor came.
    return disp_added_total == 3 ? 0 : 1;
}

int32_t disp_enumerate(disp_list* list)
{
    // Every enumeration starts from an empty list and a fresh count, so a
    // monitor found again (the engine's start-up retries) is never counted
    // twice and every enumeration gives the same list.
    if (list->first)
        disp_destroy(list->first, 1);
    list->first = nullptr;
    list->count = 0;
    disp_added_total = 0;
    return plat_display_enumerate(disp_enum_cb, list);
}

int32_t disp_add(disp_list* list, plat_guid guid)
{
    return append(list, guid) == APPEND_DONE ? 0 : DISP_E_FAIL;
}

// Returns null for an index outside 0 to count - 1. The setters below then do nothing.
disp_device* disp_find(disp_list* list, int32_t index)
{
    if (!list || index < 0 || index >= list->count)
        return nullptr;
    disp_device* d = list->first;
    for (int32_t i = 0; d && i < index; i++)
        d = d->next;
    return d;
}

void disp_set_mode(disp_list* list, int32_t index, int32_t width, int32_t height, int32_t bits, int32_t refresh)
{
    disp_device* d = disp_find(list, index);
    if (!d)
        return;
    d->width = width;
    d->height = height;
    d->bits = bits;
    d->refresh = refresh;
}

void disp_set_pre_present(disp_list* list, int32_t index, disp_pre_present_fn fn)
{
    if (disp_device* d = disp_find(list, index))
        d->pre_present = fn;
}

void disp_set_writer(disp_list* list, int32_t index, disp_writer_fn fn)
{
    if (disp_device* d = disp_find(list, index))
        d->frame_writer = fn;
}

int32_t disp_create(disp_device* d, plat_window* window, int32_t as_default)
{
    if (!d || !plat_window_alive(window))
        return DISP_E_FAIL;
    // A device created again gives up what it still holds.
    if (d->ddraw || d->primary || d->back)
        disp_release(d);
    d->window = window;
    // If a later step fails, the display object stays in the record until disp_release or another
    // disp_create gives it up.
    int32_t r = plat_display_create(as_default ? nullptr : d->guid_ptr, &d->ddraw);
    if (r < 0)
        return r;
    r = plat_display_set_window(d->ddraw, window, !as_default);
    if (r < 0)
        return r;
    r = plat_display_set_mode(d->ddraw, d->width, d->height, d->bits);
    return r < 0 ? r : 0;
}

int32_t disp_create_surfaces(disp_device* d)
{
    if (!d || !d->ddraw)
        return DISP_E_FAIL;
    // The old surfaces go first, and the pointers are cleared so that a failure below cannot leave
    // them pointing at released ones.
    plat_display_surface_release(d->back);
    plat_display_surface_release(d->primary);
    d->back = d->primary = nullptr;
    int32_t r = plat_display_create_primary(d->ddraw, &d->primary);
    if (r < 0)
        return r;
    r = plat_display_attached_back(d->primary, &d->back);
    return r < 0 ? r : 0;
}

int32_t disp_present(disp_device* d)
{
    if (!d || !d->ddraw || !d->primary || !d->back)
        return DISP_E_FAIL;
    // Lost surfaces are restored and checked again before anything is drawn; if the primary is
    // still lost, this frame fails and the callbacks are not run.
    if (plat_display_surface_lost(d->primary) == DISP_SURFACELOST) {
        plat_display_surface_restore(d->primary);
        plat_display_surface_restore(d->back);
        if (plat_display_surface_lost(d->primary) != 0)
            return DISP_E_FAIL;
    }
    if (d->pre_present)
        d->pre_present();
    // Without a writer the call succeeds but does not flip, although pre_present has already run.
    if (!d->frame_writer)
        return 0;
    uint8_t* bits;
    int32_t pitch, width, height;
    if (plat_display_lock(d->back, &bits, &pitch, &width, &height) != 0)
        return DISP_E_FAIL;
    if (bits)
        d->frame_writer(bits, pitch, width, height);
    // The back surface must be unlocked before the flip, which DirectDraw refuses for a locked
    // surface.
    plat_display_unlock(d->back);
    plat_display_flip(d->primary, d->back);
    return 0;
}

int32_t disp_present_all(disp_list* list)
{
    // Stops at the first failure, so the devices after it show no new frame in this round.
    for (disp_device* d = list->first; d; d = d->next) {
        int32_t r = disp_present(d);
        if (r < 0)
            return r;
    }
    return 0;
}

void disp_release(disp_device* d)
{
    if (!d)
        return;
    std::this_thread::yield();
    // Surfaces go before the display object that made them. The cleared pointers let a second call
    // skip the mode restore.
    plat_display_surface_release(d->back);
    d->back = nullptr;
    plat_display_surface_release(d->primary);
    d->primary = nullptr;
    if (d->ddraw) {
        plat_display_restore_mode(d->ddraw);
        plat_display_release(d->ddraw);
        d->ddraw = nullptr;
    }
}

void disp_release_all(disp_list* list)
{
    for (disp_device* d = list->first; d; d = d->next)
        disp_release(d);
}

int32_t disp_create_all(disp_list* list, plat_window* window)
{
    if (!list->first)
        return DISP_E_FAIL;
    for (disp_device* d = list->first; d; d = d->next) {
        // Only the first device is opened as the default. All modes are set before the second loop
        // makes any surface, because a mode change can cause existing DirectDraw surfaces to be
        // lost.
        int32_t r = disp_create(d, window, d == list->first);
        if (r < 0)
            return r;
    }
    for (disp_device* d = list->first; d; d = d->next) {
        int32_t r = disp_create_surfaces(d);
        if (r < 0)
            return r;
    }
    return 0;
}

int32_t disp_copy_back(disp_list* list, int32_t src_index, int32_t dst_index)
{
    disp_device* s = disp_find(list, src_index);
    disp_device* t = disp_find(list, dst_index);
    if (!s || !t)
        return DISP_E_FAIL;
    uint8_t *sb, *tb;
    int32_t sp, sw, sh, tp, tw, th;
    int32_t r = plat_display_lock(s->back, &sb, &sp, &sw, &sh);
    if (r != 0)
        return r;
    if (sb && plat_display_lock(t->back, &tb, &tp, &tw, &th) == 0) {
        if (tb) {
            // Copies the common area at four bytes per pixel: from 640 x 480 to 1024 x 768 that is
            // 480 rows of 2560 bytes. It goes row by row because the two pitches may differ.
            size_t row = (size_t)std::min(sw, tw) * 4;
            for (int32_t y = 0; y < std::min(sh, th); y++)
                memcpy(tb + (ptrdiff_t)y * tp, sb + (ptrdiff_t)y * sp, row);
        }
        plat_display_unlock(t->back);
    }
    return plat_display_unlock(s->back);
}

int32_t disp_fill(disp_list* list, int32_t index, uint32_t colour)
{
    disp_device* d = disp_find(list, index);
    if (!d)
        return DISP_E_FAIL;
    uint8_t* bits;
    int32_t pitch, width, height;
    int32_t r = plat_display_lock(d->back, &bits, &pitch, &width, &height);
    if (r != 0)
        return r;
    for (int32_t y = 0; bits && y < height; y++)
        std::fill_n((uint32_t*)(bits + (ptrdiff_t)y * pitch), width, colour);
    return plat_display_unlock(d->back);
}

// Releases and frees every record after d, but frees d itself only when free_it is set. It does
// not touch the list, so the caller must reset first and count, as disp_enumerate does.
void disp_destroy(disp_device* d, int32_t free_it)
{
    if (!d)
        return;
    disp_release(d);
    disp_device* p = d->next;
    d->next = nullptr;
    while (p) {
        disp_device* next = p->next;
        disp_release(p);
        free(p);
        p = next;
    }
    if (free_it)
        free(d);
}
