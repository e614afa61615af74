// What the program says of itself: its name and version, its makers and
// year, and the libraries it is built on. The about view shows the first two
// lines and the maker-logo screen's credits show all of them, each with its
// own colour markup before the same words; the show window's title is made
// of the first two. A text about the program is added here and nowhere else,
// so every place that names the program says the same.
#pragma once

#include "app/log.h"

#define ABOUT_PRODUCT_LINE BUILD_PRODUCT " " BUILD_VERSION
#define ABOUT_MAKERS_LINE BUILD_MAKERS ", " BUILD_YEARS
#define ABOUT_USES_LINE "uses"
// The libraries the engine links (cmake/deps.cmake and CMakeLists.txt).
#define ABOUT_LIBRARIES_LINE "SDL2, FFmpeg, FreeType, libjpeg, stb_image and zlib"
#define ABOUT_GRAPHICS_LINE "OpenGL through GLEW and Mesa"
#define ABOUT_GREETING_LINE "greetings to everyone who plays it live"

// The lines above, in that order, ended by a null pointer.
extern const char* const about_texts[];
