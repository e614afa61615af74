// The typer source: the text typed into its panel's two lines, set in a
// TrueType font (the configuration's "typer_font" under "fonts\", else
// "fonts\default.ttf") at the panel's size, drawn grey on black, centred or
// at the slot's position. The text picture is made once per edit, by the
// panel's callbacks on the engine thread; renders only read it. Nothing is
// saved.
#pragma once
#include <cstdint>

#include "gfx/picture.h"
#include "modules/module.h"

#define TYPER_LINE_CHARS 43
#define TYPER_LINE_BYTES 50
#define TYPER_SIZE_MIN 8
#define TYPER_SIZE_MAX 128

struct typer_state {
    int32_t x, y;
    int32_t size;
    uint8_t center;
};

extern typer_state typer_block;
extern char typer_line1[TYPER_LINE_BYTES];
extern char typer_line2[TYPER_LINE_BYTES];
extern picture typer_pic;

void src_typer_proc(uint8_t cmd, module_ctx* ctx);

// The font file: "fonts\" + "typer_font" when the key is set and its name
// stays in the data folder, else "fonts\default.ttf".
void typer_font(char* out, size_t out_size);
// The two lines joined ('|' a line break) set again into typer_pic.
void typer_make_text();
int32_t typer_size_get();
// Held to 8..128, then the text is set again.
void typer_size_set(int32_t size);
void typer_build_panel(module_ctx* ctx);
