// The three overlay views of the main screen, 80 x 60 cells at (0, 0): "MENU"
// (runtime setup), "STRUCTURE" (the signal path) and "ABOUT". The top bar
// opens one at a time.
#pragma once
#include <cstdint>

#include "gfx/picture.h"
#include "gui/kit/core/gui_window.h"

#define OVERLAY_W 80
#define OVERLAY_H 60

extern gui_window win_menu_window;
extern gui_window win_structure_window;
extern gui_window win_about_window;

void win_menu_build();
void win_structure_build();
void win_about_build();

// The menu's actions: 0 MIXER RESET, 1 RESET ALL, 2 MIDI INIT.
void win_menu_links(int32_t index);

// The structure diagram's nodes: sources 0-3, posteffects channels 4-7,
// mixes 8-10, the final colour correction 11, the output 12.
struct structure_node {
    int32_t id;
    int32_t stage;
    uint8_t colour[3];
    int32_t input1;   // another node's id; -2 none
    int32_t input2;
    int32_t x;        // filled while drawing
    int32_t y;
};
// The layout for the two switches of the master chain's order.
int32_t win_structure_layout(uint8_t with_fx, uint8_t last);
// Draws the diagram of layout 0..3 with its origin at pixel (ox, oy).
void win_structure_diagram(int32_t ox, int32_t oy, int32_t layout);
// The diagram of the current layout at its place in the window.
void win_structure_draw();
// A layout's nodes (ended by id -1), their x and y as last drawn.
const structure_node* win_structure_nodes(int32_t layout);
// The text under a node's title: a source's module short name in upper case
// or "<none>", a channel's first six active effects, a mix's fader type;
// empty for the final colour correction and the output.
void win_structure_second_line(int32_t id, char* out, int32_t size);
