// The transaction river's table and logo. The table is made up: 240 seconds
// of two to five transactions a second, each with a hash of 64 hexadecimal
// digits, an amount and a second amount of 0.01 to about 21 whole units
// (100000000 to a unit) and a short word, all drawn from a fixed seed.
#include <cstdio>
#include <string>

#include "tools/picgen/picgen.h"

// The classic linear congruential rule, 0..32767.
static uint32_t river_seed = 7411;
static int32_t river_next()
{
    river_seed = river_seed * 214013u + 2531011u;
    return (int32_t)((river_seed >> 16) & 0x7FFF);
}

// 0.01 to about 21 units, small amounts more often than large ones.
static int64_t river_amount()
{
    int32_t a = river_next(), b = river_next();
    return 1000000 + (int64_t)(a % 2100) * (b % 1000) * 1000;
}

static int table()
{
    static const char* const words[] = {"in", "out", "fee", "swap", "gift", "pay", "rent", "tip"};
    static const char hex[] = "0123456789abcdef";
    std::string text;
    int32_t second = 1200000000;
    for (int32_t s = 0; s < 240; s++, second++) {
        int32_t n = 2 + river_next() % 4;
        for (int32_t k = 0; k < n; k++) {
            std::string hash;
            for (int32_t i = 0; i < 64; i++)
                hash += hex[river_next() & 15];
            char line[256];
            snprintf(line, sizeof line, "%d,%s,%d,%d,%d,%d,%d,%lld,%s,%lld\n", second, hash.c_str(), 300000 + s,
                     k, river_next() % 9, 1 + river_next() % 3, river_next() % 500, (long long)river_amount(),
                     words[river_next() % 8], (long long)river_amount());
            text += line;
        }
    }
    return pg_write_bytes("btcriver/data.csv", std::vector<uint8_t>(text.begin(), text.end()));
}

// 320 x 120: the word "RIVER" in pale blue over dark water rings.
static int logo()
{
    pg_image img(320, 120);
    const pg_palette deep = {{0.1f, 0.2f, 0.35f}, {0.1f, 0.15f, 0.25f}, {1.0f, 1.0f, 1.0f}, {0.6f, 0.65f, 0.7f}};
    pg_rings(img, deep, {{0.3f, 0.5f}, {0.8f, 0.3f}}, 0.12f);
    const float pale[3] = {0.75f, 0.9f, 1.0f};
    if (pg_text(img, "RIVER", "fonts\\arial.ttf", 48, 160.0f, 60.0f, pale, 0.0f) != 0)
        return -1;
    return pg_write_tga32("btcriver/logo.tga", img);
}

int pg_set_btcriver()
{
    if (table() != 0)
        return -1;
    return logo();
}
