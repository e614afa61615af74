// Writes the show's combos below zelvane/ of an assets folder:
// - combos/zelv-<stamp>.cmb: the four keyword lines and the channel's
//   parameter lines, exactly as the posteffects engine saves a record made
//   from a few lines of each combo's own on a channel just reset in the
//   windowed show (its pipeline labels where the default layout puts them);
// - combos/zelv-<stamp>.tga: its 64 x 24 icon, a two-colour ramp with the
//   name;
// - gui/wpe_combo_noicon.tga: the icon of a combo without one.
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/engine_state.h"
#include "config/file_save.h"
#include "config/picture_load.h"
#include "config/tga.h"
#include "gfx/font.h"
#include "posteffects/engine/pfx_lines.h"
#include "posteffects/pfx_proc.h"

namespace fs = std::filesystem;

#define ICON_W 64
#define ICON_H 24

struct combo_art {
    const char* name;
    const char* desc;
    uint32_t left, right;   // the icon's ramp, 0xRRGGBB
    std::vector<const char*> lines;
};

static const combo_art combos[] = {
    {"SOFT GLOW", "WIDE BLUR OVER RICH COLOUR", 0x301060, 0xF0A040, {"gausian,40", "saturation,90", "gamma,150"}},
    {"MIRROR FOUR", "FOLDED BOTH WAYS", 0x103040, 0x40E0C0, {"mirror_hor", "mirror_ver", "hue,120"}},
    {"THRESHOLD POP", "TWO COLOURS", 0x280050, 0xFFDC00,
     {"trashhold,100,rgb", "high_color,255,220,0", "low_color,40,0,80"}},
    {"CONTOUR LINES", "BRIGHT EDGES ON NEGATIVE", 0x000000, 0xE0E0E0, {"countour,48,light_rgb", "nega"}},
    {"MOSAIC PULSE", "BLOCKS ON THE FIRST GENERATOR", 0x602000, 0xFF6020,
     {"mosaic,12", "mosaic_size_gen,1", "gen,1,freq,4", "gen,1,sin,10"}},
    {"KALEIDO SPIN", "TURNING AND DRIFTING MIRRORS", 0x002060, 0x80C0FF,
     {"kaleido,200,v2", "kaleido_rot,8", "shift_x,6", "shift_y,-3"}},
    {"RETRO DITHER", "FEW COLOURS IN ORDERED DOTS", 0x204000, 0xC0FF40, {"dither,60,2", "posterize,6"}},
    {"FLIP STROBE", "MIRRORED AND FLASHING", 0x500000, 0xFFFFFF, {"flip_hor", "strobo", "strobo_delay,6"}},
};

static std::vector<std::string> saved;

static void collect(const char* line)
{
    saved.push_back(line);
}

// The defaults changed by the combo's lines, as the engine saves them.
static std::vector<std::string> parameter_lines(const combo_art& c)
{
    pfx_defaults(0);
    module_ctx ctx{};
    ctx.instance = &pfx_work;
    for (const char* line : c.lines) {
        ctx.line = line;
        posteffects_parse_line(&ctx);
    }
    saved.clear();
    ctx.line_writer = collect;
    posteffects_save(&ctx);
    return saved;
}

static uint32_t mix(uint32_t a, uint32_t b, int num, int den)
{
    uint32_t out = 0;
    for (int s = 0; s < 24; s += 8) {
        int ca = (int)(a >> s & 0xFF), cb = (int)(b >> s & 0xFF);
        out |= (uint32_t)(ca + (cb - ca) * num / den) << s;
    }
    return out;
}

// A left-to-right ramp with a dark frame and a text in the middle.
static bool write_icon(const std::string& path, uint32_t left, uint32_t right, const char* text)
{
    picture pic{};
    if (!gfx_pic_create32(&pic, ICON_W, ICON_H))
        return false;
    uint32_t* px = pic_px32(&pic);
    for (int y = 0; y < ICON_H; y++)
        for (int x = 0; x < ICON_W; x++) {
            bool frame = x == 0 || y == 0 || x == ICON_W - 1 || y == ICON_H - 1;
            px[y * ICON_W + x] = frame ? 0x202020 : mix(left, right, x, ICON_W - 1);
        }
    int w = 0, h = 0;
    font_measure(&w, &h, FONT_6X6_PROP, "%s", text);
    int x = (ICON_W - w) / 2, y = (ICON_H - h) / 2;
    font_printf(&pic, 0x000000, x + 1, y + 1, FONT_6X6_PROP, "%s", text);
    font_printf(&pic, 0xFFFFFF, x, y, FONT_6X6_PROP, "%s", text);
    bool ok = tga_save(path.c_str(), px, ICON_W, ICON_H, 2, 0) == 0;
    dpack_picture_release(&pic);
    return ok;
}

static bool write_text(const std::string& path, const std::string& text)
{
    file_save s;
    if (file_save_begin(&s, path.c_str(), 0, 0644) != 0)
        return false;
    file_save_text(&s, text);
    return file_save_end(&s) == 0;
}

// The first word of a name on the icon: the 6 x 6 font fits about ten
// characters.
static std::string icon_text(const char* name)
{
    std::string s = name;
    size_t blank = s.find(' ');
    return blank == std::string::npos ? s : s.substr(0, blank);
}

static bool write_combos()
{
    int slot = 0;
    for (const combo_art& c : combos) {
        char stamp[32];
        snprintf(stamp, sizeof stamp, "010125-2000%02d", slot);
        std::string text = std::string("$combo_name,") + c.name + "\r\n$combo_desc," + c.desc +
                           "\r\n$combo_pos," + std::to_string(slot) + "\r\n$combo_icon,zelv-" + stamp + ".tga\r\n";
        for (const std::string& line : parameter_lines(c))
            text += line + "\r\n";
        std::string base = std::string("zelvane/combos/zelv-") + stamp;
        if (!write_text(base + ".cmb", text) || !write_icon(base + ".tga", c.left, c.right, icon_text(c.name).c_str()))
            return false;
        slot++;
    }
    return true;
}

int main(int argc, char** argv)
{
    std::error_code ec;
    if (argc != 2 || chdir(argv[1]) != 0) {
        fprintf(stderr, "usage: %s <assets folder>\n", argv[0]);
        return 2;
    }
    // The show's render size: the positions the lines keep are read in it.
    frame_width = 640;
    frame_height = 480;
    // The windows are shown, as when a combo is saved from them: a reset
    // lays the pipeline board's labels out, and the combo keeps that layout.
    gui_shown = 1;
    fs::create_directories("zelvane/combos", ec);
    fs::create_directories("zelvane/gui", ec);
    if (!write_combos() || !write_icon("zelvane/gui/wpe_combo_noicon.tga", 0x303030, 0x505050, "NO ICON")) {
        fprintf(stderr, "cannot write the combos below %s/zelvane\n", argv[1]);
        return 1;
    }
    return 0;
}
