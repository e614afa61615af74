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

// ImageMagick's own decoding of a picture file as raw bytes, 8 bits a
// sample: map "rgba" (R, G, B, A) or "gray" (one byte). Empty on failure.
inline std::vector<uint8_t> magick_decode(const std::string& file, const std::string& map)
{
    std::string out = file + "." + map;
    if (!run_convert(file + " -depth 8 " + map + ":" + out))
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
