// Windows of the program (SDL windows behind our own small interface).
#pragma once

struct plat_window;

void plat_window_set_title(plat_window* w, const char* title);
