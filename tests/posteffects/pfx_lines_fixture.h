// Channel parameter lines as the host moves them: the lines a channel record
// saves, and lines read into a record one at a time. The fixture loads three
// fonts, four offset pairs, three fader maps and four cached pictures.
#pragma once
#include <string>
#include <vector>

#include "gfx/imgcache.h"
#include "mixer/fader_maps.h"
#include "pfx_fixture.h"
#include "posteffects/kernels/pfx_font.h"

struct PfxLines : PfxTest {
    int32_t width() override { return 64; }
    int32_t height() override { return 48; }

    int32_t fonts0 = pfx_font_count, pairs0 = pfx_offset_count, maps0 = fader_map_count;
    int32_t lens0 = pfx_lens_level, twirl0 = pfx_twirl_level;
    char* names0[3];
    char map_names[3][16] = {"red.tga", "blue.tga", "Mixed.tga"};
    char pic_names[4][16] = {"dots.tga", "grid.tga", "Upper.tga", "a,b.tga"};
    std::vector<uint8_t> px = std::vector<uint8_t>(16, 7);
    picture pics[4];

    void SetUp() override
    {
        PfxTest::SetUp();
        start();
        pfx_font_count = 3;
        pfx_offset_count = 4;
        fader_map_count = 3;
        for (int i = 0; i < 3; i++) {
            names0[i] = fader_maps[i].name;
            fader_maps[i].name = map_names[i];
        }
        gfx_imgcache_clear();
        for (int i = 0; i < 4; i++) {
            pics[i] = picture{PIC_8BIT, 4, 4, px.data(), nullptr, nullptr, 0};
            gfx_imgcache_add(&pics[i], pic_names[i], "test");
        }
        pfx_picture_list_refresh();
    }
    void TearDown() override
    {
        gfx_imgcache_clear();
        pfx_picture_list_refresh();
        for (int i = 0; i < 3; i++)
            fader_maps[i].name = names0[i];
        pfx_font_count = fonts0;
        pfx_offset_count = pairs0;
        fader_map_count = maps0;
        pfx_lens_level = lens0;
        pfx_twirl_level = twirl0;
        PfxTest::TearDown();
    }

    static std::vector<std::string>& written()
    {
        static std::vector<std::string> lines;
        return lines;
    }
    static void collect(const char* line) { written().push_back(line); }

    // The lines of a record, as channel c writes them.
    static std::vector<std::string> save(pfx_record* rec, int32_t c = 0)
    {
        written().clear();
        module_ctx ctx{};
        ctx.slot = (uint8_t)c;
        ctx.instance = rec;
        ctx.line_writer = collect;
        pfx_proc(MOD_CMD_SAVE, &ctx);
        return written();
    }
    static void read(pfx_record* rec, const std::string& line, int32_t c = 0)
    {
        module_ctx ctx{};
        ctx.slot = (uint8_t)c;
        ctx.instance = rec;
        ctx.line = line.c_str();
        pfx_proc(MOD_CMD_LOAD_LINE, &ctx);
    }
    static void read(pfx_record* rec, const std::vector<std::string>& lines, int32_t c = 0)
    {
        for (const std::string& l : lines)
            read(rec, l, c);
    }
    // The record after one line over the defaults.
    static pfx_record after(const std::string& line)
    {
        pfx_record r = defaults(0);
        read(&r, line);
        return r;
    }
};
