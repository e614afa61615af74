// PNG files for tests, through stb's writer (static copies per test file).
#pragma once
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

#include <string>
#include <vector>

// Bytes R, G, B (, A) a pixel, rows top first; channels 3 or 4. true when written.
inline bool test_write_png(const std::string& path, int w, int h, int channels, const std::vector<uint8_t>& px)
{
    return stbi_write_png(path.c_str(), w, h, channels, px.data(), w * channels) != 0;
}
