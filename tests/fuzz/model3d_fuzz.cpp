// Feeds ".3d" model bytes to the model parser.
#include "r3d/model3d_file.h"
#include "tests/fuzz/model_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz_model_parser(model3d_parse, data, size);
    return 0;
}
