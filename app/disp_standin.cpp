// Stand-in for the display devices until they are built: one device that
// accepts every mode and presents nothing.
#include "app/disp.h"

disp_list display_list;
static disp_device the_device;

int32_t disp_enumerate(disp_list* list)
{
    // A later call finds the list filled and leaves it alone, so the one static record is linked
    // only once.
    if (!list->first) {
        list->first = &the_device;
        list->count = 1;
    }
    return 0;
}

disp_device* disp_find(disp_list* list, int32_t index)
{
    disp_device* d = list->first;
    // Index 0 takes no step and gives the first record. An index past the end walks d to null, and
    // a negative one skips the loop and is turned into null by the return.
    for (int32_t i = 0; d && i < index; i++)
        d = d->next;
    return index < 0 ? nullptr : d;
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

void disp_set_writer(disp_list* list, int32_t index, disp_writer fn)
{
    disp_device* d = disp_find(list, index);
    if (d)
        d->frame_writer = fn;
}

int32_t disp_create(disp_device* d, plat_window*, int32_t)
{
    d->created = 1;
    return 0;
}

int32_t disp_create_surfaces(disp_device*)
{
    return 0;
}

int32_t disp_present(disp_device* d)
{
    return d->created ? 0 : -1;
}

void disp_release(disp_device* d)
{
    d->created = 0;
}

void disp_release_all(disp_list* list)
{
    // Releasing a record leaves it linked, so its next pointer can still be followed afterwards.
    for (disp_device* d = list->first; d; d = d->next)
        disp_release(d);
}
