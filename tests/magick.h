// ImageMagick's convert (a Debian package) makes test pictures and decodes
// them for comparison; identify describes files.
#pragma once
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

// Runs convert with the arguments; true on success.
inline bool run_convert(const std::string& args)
{
    std::string cmd = "convert " + args + " >/dev/null 2>&1";
    return system(cmd.c_str()) == 0;
}

// Whether convert is there to run.
inline bool magick_present()
{
    return system("command -v convert >/dev/null 2>&1") == 0;
}

// ImageMagick's own decoding of a picture file as raw bytes, 8 bits a
// sample: map "rgba" (R, G, B, A), "rgb" or "gray" (one byte), after the
// options given. Empty on failure.
inline std::vector<uint8_t> magick_decode(const std::string& file, const std::string& map,
                                          const std::string& options = "")
{
    std::string out = file + "." + map;
    if (!run_convert(file + " " + options + " -depth 8 " + map + ":" + out))
        return {};
    std::ifstream in(out, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// What ImageMagick's identify prints for the arguments (stdout only); empty
// on failure.
inline std::string magick_identify(const std::string& args)
{
    std::string cmd = "identify " + args + " 2>/dev/null";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p)
        return {};
    std::string out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0)
        out.append(buf, n);
    return pclose(p) == 0 ? out : std::string();
}

// Two ways of reading a picture file: its rows in the order stored (as
// convert gives them), and turned as the file's origin says (as viewers that
// honour the origin show them).
struct magick_reading {
    const char* name;
    const char* options;
};
inline constexpr magick_reading magick_readings[] = {{"rows as stored", ""}, {"origin honoured", "-auto-orient"}};

// How many pixels of the first rows of a width x height picture (32-bit
// B, G, R, x, top row first) a reading of the file shows otherwise; -1 when
// the file does not decode to that size.
inline int64_t magick_rows_differ(const std::string& file, const magick_reading& how, const uint32_t* want,
                                  int32_t width, int32_t height, int32_t rows)
{
    const std::vector<uint8_t> rgb = magick_decode(file, "rgb", how.options);
    if (rgb.size() != (size_t)width * (size_t)height * 3)
        return -1;
    int64_t differ = 0;
    for (size_t i = 0; i < (size_t)width * (size_t)rows; i++) {
        const uint8_t* p = &rgb[i * 3];
        differ += p[0] != (uint8_t)(want[i] >> 16) || p[1] != (uint8_t)(want[i] >> 8) || p[2] != (uint8_t)want[i];
    }
    return differ;
}
