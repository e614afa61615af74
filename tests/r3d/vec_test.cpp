// The float vectors: zero when they come into being, packed as plain floats.
#include <gtest/gtest.h>

#include <cstring>

#include "r3d/vec2.h"
#include "r3d/vec3.h"

namespace {

// Reads a fresh local array, then leaves other values in it, so a second
// call would see them if the array were not zeroed anew.
template <class V, int N>
int fresh_nonzero_floats()
{
    V p[N];
    constexpr size_t floats = sizeof(V) / sizeof(float) * N;
    float f[floats];
    memcpy(f, p, sizeof p);
    int nonzero = 0;
    for (float v : f)
        nonzero += v != 0.0f;
    for (V& v : p) {
        const float junk[3] = {7.5f, -3.0f, 11.0f};
        memcpy((void*)&v, junk, sizeof v);
    }
    volatile float sink = p[N - 1].x;
    (void)sink;
    return nonzero;
}

TEST(Vec, FreshArraysReadZeroOnEveryCall)
{
    for (int call = 0; call < 3; call++) {
        EXPECT_EQ((fresh_nonzero_floats<vec2, 4>()), 0) << call;
        EXPECT_EQ((fresh_nonzero_floats<vec3, 4>()), 0) << call;
    }
}

TEST(Vec, ArraysArePlainFloatLists)
{
    const vec3 p[2] = {{1, 2, 3}, {4, 5, 6}};
    const vec2 q[2] = {{7, 8}, {9, 10}};
    float f[6], g[4];
    static_assert(sizeof p == sizeof f && sizeof q == sizeof g);
    memcpy(f, p, sizeof p);
    memcpy(g, q, sizeof q);
    for (int i = 0; i < 6; i++)
        EXPECT_EQ(f[i], (float)(i + 1));
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(g[i], (float)(i + 7));
}

}   // namespace
