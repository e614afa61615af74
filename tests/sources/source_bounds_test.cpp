// Every bounded key of every source that loads its lines through line
// tables, fed far-off values through the source's own load (command 6): the
// field holds a value inside the row's bounds, the bound itself for a value
// far past it. A key whose row has lost its bounds is caught too: only the
// keys the shared table lists as open may take any value.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/sources/source_harness.h"
#include "tests/sources/source_line_tables.h"

namespace {

// Far-off texts. Floats read each whole; integers read the digits after
// a sign, so only the plain numbers land at a known place in their range.
struct far_text {
    const char* text;
    bool plain;
};
const far_text far_texts[] = {
    {"99999999999", true}, {"-99999999999", true}, {"2147483648", true}, {"-2147483649", true},
    {"1e300", false},      {"-1e300", false},      {"inf", false},       {"-inf", false},
    {"nan", false},
};

double clamp_i32(double v)
{
    return v <= INT32_MIN ? INT32_MIN : v >= INT32_MAX ? INT32_MAX : std::trunc(v);
}

// The field's value after a load, as a double.
double field_value(const src_line& row, const uint8_t* record)
{
    const uint8_t* at = record + row.offset;
    switch (row.type) {
    case SRC_LINE_I32: {
        int32_t v;
        memcpy(&v, at, sizeof v);
        return v;
    }
    case SRC_LINE_U8:
        return *at;
    case SRC_LINE_F32: {
        float v;
        memcpy(&v, at, sizeof v);
        return v;
    }
    default: {
        double v;
        memcpy(&v, at, sizeof v);
        return v;
    }
    }
}

bool numeric(const src_line& row)
{
    return row.type == SRC_LINE_I32 || row.type == SRC_LINE_U8 || row.type == SRC_LINE_F32 ||
           row.type == SRC_LINE_F64;
}

// The range a row's field can show: integers and bytes through the 32-bit
// clamp (a byte keeps the low byte), floats as stored.
void field_range(const src_line& row, double* lo, double* hi)
{
    *lo = row.min;
    *hi = row.max;
    if (row.type == SRC_LINE_I32 || row.type == SRC_LINE_U8) {
        *lo = clamp_i32(row.min);
        *hi = clamp_i32(row.max);
    }
    if (row.type == SRC_LINE_F32) {
        *lo = (float)row.min;
        *hi = (float)row.max;
    }
}

// Checks the value one far-off text left in the field: inside the range,
// at the nearest bound when past it, and otherwise the text's own value
// (a float's "nan" counts as the lowest).
void expect_held(const src_line& row, const far_text& far, double v)
{
    SCOPED_TRACE(std::string(row.key) + "," + far.text);
    double lo, hi;
    field_range(row, &lo, &hi);
    const bool is_float = row.type == SRC_LINE_F32 || row.type == SRC_LINE_F64;
    const double given = strtod(far.text, nullptr);
    const bool known = is_float || far.plain;
    double want = std::isnan(given) ? lo : given < lo ? lo : given > hi ? hi : given;
    if (row.type == SRC_LINE_F32)
        want = (float)want;
    if (row.type == SRC_LINE_U8 && (lo < 0 || hi > 255)) {
        // The low byte of what the range lets through.
        if (known)
            EXPECT_EQ(v, (double)(uint8_t)(int64_t)want);
        return;
    }
    ASSERT_FALSE(std::isnan(v));
    EXPECT_GE(v, lo);
    EXPECT_LE(v, hi);
    if (known)
        EXPECT_EQ(v, want);
}

std::set<std::string> words(const char* text)
{
    std::istringstream in(text);
    std::set<std::string> out;
    for (std::string w; in >> w;)
        out.insert(w);
    return out;
}

// An integer bound lies within 2^24 either way (the widest any source
// needs is noise's line steps), so one bound taken to the type's end stands
// out as well.
constexpr double INT_BOUND_MAX = 1 << 24;
// A float's bound lies where the field still counts in whole units, within
// 2^24 for a float and 2^53 for a double (the widest any source needs is
// noise's attribute position, 10^12): past it a step the source adds each
// frame moves the field by nothing, and a bound widened to the type's
// largest value stands out.
constexpr double F32_BOUND_MAX = 1 << 24;
constexpr double F64_BOUND_MAX = 9007199254740992.0;

struct SourceLineBoundsTest : SourceTest {};

TEST_F(SourceLineBoundsTest, EveryBoundedKeyHoldsFarOffValues)
{
    std::vector<uint8_t> apart(4096);
    for (const src_bounded_source& s : src_bounded_sources()) {
        SCOPED_TRACE(s.name);
        place(s.proc, 0);
        std::set<std::string> open;
        for (int where = 0; where < 2; where++) {
            for (const src_line_table* table : where == 0 ? s.tables : s.apart) {
                for (int32_t i = 0; i < table->count; i++) {
                    const src_line& row = table->rows[i];
                    if (!numeric(row))
                        continue;
                    if (src_line_open(row)) {
                        open.insert(row.key);
                        continue;
                    }
                    if (row.type == SRC_LINE_I32 || row.type == SRC_LINE_U8) {
                        EXPECT_GE(row.min, -INT_BOUND_MAX) << row.key;
                        EXPECT_LE(row.max, INT_BOUND_MAX) << row.key;
                    } else {
                        const double most = row.type == SRC_LINE_F32 ? F32_BOUND_MAX : F64_BOUND_MAX;
                        EXPECT_GE(row.min, -most) << row.key;
                        EXPECT_LE(row.max, most) << row.key;
                    }
                    for (const far_text& far : far_texts) {
                        const std::string line = std::string(row.key) + "," + far.text;
                        if (where == 0) {
                            // Through the source, into its instance.
                            load(s.proc, 0, line);
                            expect_held(row, far, field_value(row, state<uint8_t>(0)));
                        } else {
                            ASSERT_LE(row.offset + 8, apart.size());
                            std::fill(apart.begin(), apart.end(), 0);
                            src_lines_load(table, apart.data(), line.c_str());
                            expect_held(row, far, field_value(row, apart.data()));
                        }
                    }
                }
            }
        }
        EXPECT_EQ(open, words(s.open)) << "keys that take any value";
    }
}

}  // namespace
