// Reads the input as a curve file through the loader's stream core, then
// measures, resamples, smooths and evaluates the curve at parameters taken
// from the input's first bytes, and checks that the saved text loads back
// with the same point count.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "demokit/curves/kit3d_curve.h"
#include "tests/fuzz/fuzz_reader.h"

using namespace kit3d;

namespace {

kit3d_curve load_bytes(const void* data, size_t size)
{
    kit3d_curve c;
    if (size == 0)
        return c;
    FILE* f = fmemopen(const_cast<void*>(data), size, "r");
    c.load_stream(f);
    if (f)
        fclose(f);
    return c;
}

float as_float(int32_t bits)
{
    float f;
    memcpy(&f, &bits, sizeof f);
    return f;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz_reader in{data, size};
    // Resampled counts, like loaded ones, kept to the input's own size.
    int32_t out_count = (int32_t)((in.u8() | (in.u8() << 8)) % (2 * size + 24)) - 8;
    int32_t subdiv = (int32_t)(in.u8() % 12) - 2;
    uint8_t closed = in.u8() & 1;
    float t = as_float(in.i32());

    kit3d_curve c = load_bytes(data, size);
    // A count far past what the bytes hold is zero-filled by the loader;
    // its cost then follows the number, not the input: a few such counts
    // show the zero-fill, the rest of the run stays fast.
    if ((size_t)c.count > size + 64)
        return 0;
    c.closed = closed;
    c.compute_length();
    flagged_vec3 p{1, 0, 0, 0}, a{1, 0, 0, 0}, b{1, 0, 0, 0};
    c.eval(t, p);
    c.frame_at(t, p, a, b);
    // The tracks as a caller fills them, one short.
    c.attrib = c.points;
    if (!c.points.empty())
        c.attrib2.assign(c.points.begin(), c.points.end() - 1);
    c.frame_at(t, p, a, b);
    c.eval((float)c.count - 0.5f, p);

    kit3d_curve copy;
    copy.assign_from(c);
    copy.assign_from(copy);
    copy.smooth_y();
    copy.resample(out_count, subdiv);
    copy.compute_length();
    copy.eval(t, p);
    copy.frame_at(t, p, a, b);
    // The containment test costs count x count: kept to small pairs.
    if ((int64_t)c.count * copy.count < 100000)
        (void)c.quit_if_inside(&copy);

    const std::string text = copy.save_text();
    kit3d_curve back = load_bytes(text.data(), text.size());
    if (back.count != copy.count)
        abort();
    return 0;
}
