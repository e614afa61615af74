#include "modules/osd_icon_art.h"

#include <cstring>

#include "modules/osd.h"

// Rows of an icon: '.' the key (transparent), '#' white, '+' light grey,
// '-' dark grey, 'o' black.
struct icon_map {
    int8_t width, height;
    uint8_t key;
    const char* rows[11];
};

static const icon_map icon_maps[OSD_ICON_COUNT] = {
    // loop: a ring with an arrow head
    {8, 8, 0, {"..###+..", ".#....#.", "#......#", "#.....##", "#......#", "#.......", ".#....#.", "..####.."}},
    // loop start
    {8, 8, 0, {"##......", "#.......", "#..#....", "#..##...", "#..###..", "#..##...", "#..#....", "##......"}},
    // loop end
    {8, 8, 0, {"......##", ".......#", "....#..#", "...##..#", "..###..#", "...##..#", "....#..#", "......##"}},
    // focus 0: layer down
    {8, 8, 0, {"...##...", "...##...", "...##...", "...##...", "#######.", ".#####..", "..###...", "...#...."}},
    // focus 1: layer up
    {8, 8, 0, {"...#....", "..###...", ".#####..", "#######.", "...##...", "...##...", "...##...", "...##..."}},
    // focus 2: layer right
    {8, 8, 0, {"....#...", "....##..", "########", "########", "....##..", "....#...", "........", "........"}},
    // focus 4: down and up together
    {8, 8, 0, {"...#....", "..###...", ".#####..", "...#....", "...#....", ".#####..", "..###...", "...#...."}},
    // focus 5: mixer section 1
    {8, 8, 0, {"########", "#......#", "#..##..#", "#...#..#", "#...#..#", "#..###.#", "#......#", "########"}},
    // focus 6: mixer section 2
    {8, 8, 0, {"########", "#......#", "#.###..#", "#...#..#", "#..#...#", "#.###..#", "#......#", "########"}},
    // pointer: a cross with an open centre, its middle at (5, 5)
    {11, 11, 0, {".....#.....", ".....+.....", ".....#.....", ".....+.....", "...........", "#+#+...+#+#",
                 "...........", ".....+.....", ".....#.....", ".....+.....", ".....#....."}},
    // LED on
    {8, 8, 1, {"..oooo..", ".o####o.", "o##++##o", "o#++++#o", "o#++++#o", "o##++##o", ".o####o.", "..oooo.."}},
    // LED off
    {8, 8, 1, {"..oooo..", ".o----o.", "o------o", "o------o", "o------o", "o------o", ".o----o.", "..oooo.."}},
};

static uint8_t icon_byte(char c, uint8_t key)
{
    switch (c) {
    case '#': return 255;
    case '+': return 176;
    case '-': return 64;
    case 'o': return 0;
    default: return key;
    }
}

int32_t osd_icon_art(int32_t id, picture* out)
{
    if (id < 0 || id >= OSD_ICON_COUNT)
        return 0;
    const icon_map& m = icon_maps[id];
    if (!gfx_pic_create8(out, m.width, m.height))
        return 0;
    uint8_t* px = pic_px8(out);
    for (int32_t y = 0; y < m.height; y++) {
        const size_t len = strlen(m.rows[y]);
        for (int32_t x = 0; x < m.width; x++)
            px[y * m.width + x] = icon_byte((size_t)x < len ? m.rows[y][x] : '.', m.key);
    }
    return 1;
}
