// The show picture generator: deterministic procedural art (plasma, rings,
// Perlin clouds, text set in the show's own fonts) written into an assets
// folder as JPEG, PNG and TGA pictures with their list files. Each set of
// pictures (a source's folder) is one function of the set table.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// A picture being drawn: colour and alpha 0..1 per pixel.
struct pg_pixel {
    float r, g, b, a;
};

struct pg_image {
    int32_t w = 0, h = 0;
    std::vector<pg_pixel> px;
    pg_image(int32_t width, int32_t height) : w(width), h(height), px((size_t)width * height, {0, 0, 0, 1}) {}
    pg_pixel& at(int32_t x, int32_t y) { return px[(size_t)y * w + x]; }
};

// A colour of the cosine palette a + b cos(2 pi (c t + d)), per channel.
struct pg_palette {
    float a[3], b[3], c[3], d[3];
};
pg_pixel pg_palette_at(const pg_palette& p, float t);

// Art. Every function draws the whole picture from its arguments alone.
// Plasma: a sum of sines through the palette; phase shifts the pattern.
void pg_plasma(pg_image& img, const pg_palette& pal, float scale, float phase);
// Rings: interference of concentric waves from the centres (x, y in 0..1).
void pg_rings(pg_image& img, const pg_palette& pal, const std::vector<std::pair<float, float>>& centres,
              float wavelength);
// Fractal Perlin noise 0..1 at a picture position (scale: features per side).
float pg_clouds_at(float x, float y, float scale, int octaves, int seed);
// Sky and clouds: a vertical gradient from top to horizon with noise clouds.
void pg_clouds(pg_image& img, const float top[3], const float horizon[3], float scale, int seed);
// The text set in a font of the assets folder ("fonts\\arial.ttf") at size
// points, centred at (cx, cy) in the colour, its coverage mixed over the
// picture; with glow a soft halo widens the alpha around it. 0 on success.
int pg_text(pg_image& img, const char* text, const char* font, uint8_t size, float cx, float cy,
            const float colour[3], float glow);
// Alpha: 1 inside radius r0 of the centre, falling smoothly to 0 at r1.
void pg_alpha_disc(pg_image& img, float r0, float r1);

// A rectangle of one colour (clipped to the picture).
void pg_fill(pg_image& img, int32_t x0, int32_t y0, int32_t w, int32_t h, pg_pixel c);
// The text in the show's 6 x 6 bitmap font (fixed or proportional) with its
// top left at (x, y); the pen's x after it.
int32_t pg_bitmap_text(pg_image& img, int32_t x, int32_t y, const char* text, pg_pixel c, bool proportional = false);

// Writers (paths below the assets folder, '/' between folders).
int pg_write_jpeg(const std::string& path, const pg_image& img, int quality);
int pg_write_png_rgba(const std::string& path, const pg_image& img);
int pg_write_png_grey(const std::string& path, int32_t w, int32_t h, const std::vector<uint8_t>& grey);
// An 8-bit grey TGA (the show's own TGA writer).
int pg_write_tga_grey(const std::string& path, int32_t w, int32_t h, const std::vector<uint8_t>& grey);
// A looping GIF animation of frames w x h images through the writer of our
// GIF codec: one global table of 256 colours (colour(i)), every frame's
// pixel (x, y) the index index(f, x, y), 4/100 s a frame.
int pg_write_gif_loop(const std::string& path, int32_t w, int32_t h, int32_t frames, pg_pixel (*colour)(int32_t i),
                      uint8_t (*index)(int32_t f, int32_t x, int32_t y));
// A 24-bit colour TGA (loaded as a 32-bit picture).
int pg_write_tga32(const std::string& path, const pg_image& img);
// A 32-bit TGA with alpha (B, G, R, A, top row first), written through a
// temporary.
int pg_write_tga_rgba(const std::string& path, const pg_image& img);
// Bytes as they are, written through a temporary.
int pg_write_bytes(const std::string& path, const std::vector<uint8_t>& bytes);
// A list file: one line each, ended by CR LF.
int pg_write_list(const std::string& path, const std::vector<std::string>& lines);

// The sets.
int pg_set_alfapic();
int pg_set_picblock();
int pg_set_picliner();
int pg_set_noise();
int pg_set_picblur();
int pg_set_korvalt();
int pg_set_timeline();
int pg_set_windows();
int pg_set_mainscreen();
int pg_set_tools();
int pg_set_pfxwin();
int pg_set_srcwin();
int pg_set_aviplay();
int pg_set_needlewood();
int pg_set_vexlogo();
int pg_set_b20();
int pg_set_poemviz();
int pg_set_banner();
int pg_set_particles();
int pg_set_crypto();
// The crypto shooter scene's pictures, written by the crypto set.
int pg_crypto_shooter();
int pg_set_btcriver();
int pg_set_nightmural();
