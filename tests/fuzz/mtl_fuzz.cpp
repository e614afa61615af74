// Reads the input as an MTL material file into a model holder, twice, then
// looks the material up; the records are freed as a body part would.
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "demokit/model/kit3d_objloader.h"

using namespace kit3d;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    objloader o("Other/obj/part.obj");
    for (int pass = 0; pass < 2; pass++) {
        std::istringstream in(std::string((const char*)data, size));
        o.load_mtl_stream(in, "part.mtl");
    }
    int32_t index = -1;
    if (!o.find_material(index, "part.mtl") || index != 0)
        abort();
    for (objloader_material* m : o.materials)
        delete m;
    return 0;
}
