// The model holder and its MTL material reader.
#include "demokit/model/kit3d_objloader.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "demokit/files/kit3d_file_text.h"
#include "platform/plat_file.h"
#include "platform/plat_path.h"

namespace kit3d {

// The range is tested while the value is still a double, because narrowing one beyond FLT_MAX to
// float is undefined in C++: "1e39" becomes INFINITY here. A word with no leading number gives 0,
// as atof does, and a NaN fails both tests and passes through.
float kit3d_atof32(const std::string& word)
{
    double d = atof(word.c_str());
    if (d > FLT_MAX)
        return INFINITY;
    if (d < -FLT_MAX)
        return -INFINITY;
    return (float)d;
}

// strtoll already stops at the 64-bit ends, so the two tests see a valid value for a number of any
// length: "3000000000" gives 2147483647. Text without leading digits gives 0.
int32_t kit3d_atoi32(const std::string& word)
{
    long long v = strtoll(word.c_str(), nullptr, 10);
    if (v > INT32_MAX)
        return INT32_MAX;
    if (v < INT32_MIN)
        return INT32_MIN;
    return (int32_t)v;
}

objloader::objloader(std::string path)
{
    // "a/b.obj" gives folder "a/" and file "b.obj". Without a slash the folder stays empty and
    // load_mtl looks names up as they are.
    size_t cut = path.rfind('/');
    std::string file = path;
    if (cut != std::string::npos) {
        folder = path.substr(0, cut + 1);
        file = path.substr(cut + 1);
    }
    if (verbose)
        printf("%s%s init...", folder.c_str(), file.c_str());
    // No geometry is read from file: the lists stay empty until a reader
    // fills them (a fileNotFound it raised would leave the constructor).
    if (verbose)
        printf("finished\n");
    compute_bounds();
    if (verbose)
        printf("\n");
}

objloader::~objloader() = default;

// Face corners count from 1, so element 0 is a filler and must not pull the box toward itself; the
// box therefore starts at points[1]. With x values 2 and 6 from element 1 on, the centre is 4 and
// the half size 2.
void objloader_bounds_of(const std::vector<vec3>& points, movable& m)
{
    vec3 lo, hi;
    if (points.size() >= 2) {
        lo = hi = points[1];
        for (size_t i = 1; i < points.size(); i++)
            box_extend(lo, hi, points[i]);
    }
    m.local_center = vec3::divide(vec3::add(lo, hi), 2.0f);
    m.local_half_size = vec3::subtract(hi, m.local_center);
    box_corners(lo, hi, m.local_corners);
}

void objloader::compute_bounds()
{
    objloader_bounds_of(vertices, *this);
}

void objloader::load_mtl(std::string name)
{
    const std::string full = folder + name;
    char path[PLAT_PATH_MAX];
    std::string text;
    // Starting from PLAT_FILE_MISSING makes a path that does not resolve report "not found", since
    // the file reader is then not called.
    int32_t reason = PLAT_FILE_MISSING;
    if (plat_path_resolve_data(full.c_str(), path, sizeof path) == 0)
        kit3d_file_text(path, KIT3D_MTL_MAX_BYTES, text, &reason);
    if (reason != PLAT_FILE_TAKEN) {
        if (reason == PLAT_FILE_MISSING)
            printf("file \"%s\" not found\n", full.c_str());
        else
            printf("file \"%s\" refused: it %s\n", full.c_str(), plat_file_reason_text(reason));
        throw fileNotFound();
    }
    std::istringstream in(text);
    load_mtl_stream(in, name);
}

void objloader::load_mtl_stream(std::istream& in, const std::string& name)
{
    // Both loads share the parser state, so a keyword left open by the previous file must not
    // claim this file's first numbers.
    mtl_state = 0;
    objloader_material* m = new objloader_material;
    m->name = name;
    m->emission[3] = 1.0f;
    std::string word;
    while (in >> word)
        parse_mtl_token(word, m);
    materials.push_back(m);
}

void objloader::parse_mtl_token(std::string word, objloader_material* m)
{
    if (word.empty() || word[0] == '#')
        return;
    static const struct {
        const char* word;
        int32_t state;
    } keys[] = {{"newmtl", 1}, {"Ns", 2}, {"d", 3}, {"illum", 4}, {"Kd", 5}, {"Ka", 6}, {"Ks", 7}};
    for (const auto& k : keys)
        if (word == k.word) {
            mtl_state = k.state;
            // Restarting at red matters when the colour before was cut short: after "Kd 0.5" a
            // following Ka would otherwise begin at its green.
            if (k.state >= 5)
                mtl_component = 0;
            return;
        }
    // Values after newmtl, Ns, d and illum end here, as do words outside a colour.
    if (mtl_state < 5 || mtl_state > 7 || !m)
        return;
    float* colour = mtl_state == 5 ? m->diffuse : mtl_state == 6 ? m->ambient : m->specular;
    if (mtl_component < 0 || mtl_component > 2)
        mtl_component = 0;
    colour[mtl_component++] = kit3d_atof32(word);
    // The third value completes the colour: alpha becomes opaque and state 0 makes further numbers
    // be ignored until the next keyword.
    if (mtl_component == 3) {
        colour[3] = 1.0f;
        mtl_state = 0;
    }
}

// Null entries are skipped, and index keeps the caller's value when nothing matches, so test the
// result before using it.
bool objloader::find_material(int32_t& index, std::string name) const
{
    for (size_t i = 0; i < materials.size(); i++)
        if (materials[i] && materials[i]->name == name) {
            index = (int32_t)i;
            return true;
        }
    return false;
}

}  // namespace kit3d
