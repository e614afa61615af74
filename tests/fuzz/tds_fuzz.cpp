// Feeds 3DS model bytes to the 3DS reader.
#include "r3d/tds_reader.h"
#include "tests/fuzz/model_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz_model_parser(tds_parse, data, size);
    return 0;
}
