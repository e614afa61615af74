// Display devices: the output and GUI displays the frames are presented on.
#pragma once
#include <cstdint>

#include "platform/plat_window.h"

struct disp_device;
typedef void (*disp_writer)(disp_device* d);

struct disp_device {
    int32_t width;
    int32_t height;
    int32_t bits;
    int32_t refresh;
    disp_writer frame_writer;
    uint8_t created;
    disp_device* next;
};

struct disp_list {
    disp_device* first;
    int32_t count;
};

extern disp_list display_list;

int32_t disp_enumerate(disp_list* list);
disp_device* disp_find(disp_list* list, int32_t index);
void disp_set_mode(disp_list* list, int32_t index, int32_t width, int32_t height, int32_t bits, int32_t refresh);
void disp_set_writer(disp_list* list, int32_t index, disp_writer fn);
int32_t disp_create(disp_device* d, plat_window* window, int32_t as_default);
int32_t disp_create_surfaces(disp_device* d);
int32_t disp_present(disp_device* d);
void disp_release(disp_device* d);
void disp_release_all(disp_list* list);
