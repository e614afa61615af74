// zelvane_modelgen <assets folder> [set ...]: writes the show's generated
// models below the assets folder.
#include "tools/modelgen/modelgen.h"
#include "tools/modelgen/modelgen_3ds.h"

#include <cstdio>
#include <cstring>
#include <filesystem>

namespace fs = std::filesystem;

// Drives the generation of model sets and holds the output routines they share. main stores the
// assets folder, then walks the table and calls the make function of each wanted set. Sets pass
// their objects or text back through mg_write, mg_write_3ds or mg_write_text, which turn them into
// bytes and meet in write_file. That function reads the stored folder, so the folder must be set
// before a set runs.
struct mg_set {
    const char* name;
    int (*make)();
    bool named_only;  // written only when asked for by name
};

static const mg_set sets[] = {
    {"korvalt", mg_set_korvalt, false},
    {"view3d", mg_set_view3d, false},
    {"gridconnect", mg_set_gridconnect, false},
    {"needlewood", mg_set_needlewood, false},
    {"spectrum", mg_set_spectrum, false},
    {"vexlogo", mg_set_vexlogo, false},
    {"kit3d", mg_set_kit3d, true},
};

static std::string assets_folder;

// The bytes as a file below the assets folder (folders made); 0 when written.
static int write_file(const std::string& path, const std::vector<uint8_t>& out)
{
    fs::path p = fs::path(assets_folder) / path;
    fs::create_directories(p.parent_path());
    FILE* f = fopen(p.c_str(), "wb");
    if (!f)
        return -1;
    size_t n = fwrite(out.data(), 1, out.size(), f);
    // fclose comes first so that the file is closed after a short write too; it also reports
    // errors that show up when buffered bytes are flushed.
    return fclose(f) == 0 && n == out.size() ? 0 : -1;
}

int mg_write(const std::string& path, const std::vector<mg_object>& objects)
{
    std::vector<uint8_t> out;
    // Puts the low byte first, whatever the byte order of the host.
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; i++)
            out.push_back((uint8_t)(v >> (8 * i)));
    };
    // An object count leads the file; each object then has its two counts, 20 bytes a point and 8
    // a face. One object of 3 points and 1 face takes 4 + 8 + 60 + 8 = 80 bytes.
    u32((uint32_t)objects.size());
    for (const mg_object& o : objects) {
        u32((uint32_t)o.points.size());
        u32((uint32_t)o.faces.size());
        // The file holds x, then the model's z, then its y.
        for (const auto& pt : o.points)
            for (float f : {pt[0], pt[2], pt[1], pt[3], pt[4]}) {
                uint32_t bits;
                memcpy(&bits, &f, sizeof bits);
                u32(bits);
            }
        for (const auto& f : o.faces)
            for (uint16_t v : {f[0], f[1], f[2], (uint16_t)0}) {
                out.push_back((uint8_t)v);
                out.push_back((uint8_t)(v >> 8));
            }
    }
    return write_file(path, out);
}

int mg_write_3ds(const std::string& path, const std::vector<mg_object>& objects)
{
    return write_file(path, mg_3ds_bytes(objects));
}

int mg_write_text(const std::string& path, const std::string& text)
{
    return write_file(path, std::vector<uint8_t>(text.begin(), text.end()));
}

int main(int argc, char** argv)
{
    if (argc < 2 || !fs::is_directory(argv[1])) {
        fprintf(stderr, "usage: %s <assets folder> [set ...]\n", argv[0]);
        return 2;
    }
    assets_folder = argv[1];
    int status = 0;
    for (const mg_set& s : sets) {
        // Without set names this starts true for the ordinary sets; with names it starts false,
        // and a match below is needed.
        bool wanted = argc <= 2 && !s.named_only;
        for (int i = 2; i < argc; i++)
            wanted = wanted || strcmp(argv[i], s.name) == 0;
        if (wanted && s.make() != 0) {
            fprintf(stderr, "modelgen: the set %s could not be written\n", s.name);
            // A failed set doesn't stop the later ones, but the exit status keeps the failure.
            status = 1;
        }
    }
    return status;
}
