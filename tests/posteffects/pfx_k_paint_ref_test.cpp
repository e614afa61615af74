// The brush-stroke painter against a copy of its plain loop (a sine and
// cosine worked out for every candidate): the same pictures, records and
// random numbers, byte for byte, over a table of small pictures and
// settings, each well within the call's allowance of candidates.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/engine_trunc.h"
#include "gfx/gfx_circle_octant.h"
#include "gfx/gfx_fill.h"
#include "gfx/gfx_line.h"
#include "posteffects/kernels/pfx_k_paint.h"
#include "r3d/model3d.h"
#include "r3d/r3d_tri_flat.h"
#include "tests/posteffects/pfx_k_paint_recs.h"
#include "tests/posteffects/pfx_kernel_fixture.h"

namespace {

// The painter as it was before its angle tables, kept as the reference.
namespace ref {

// Candidates of one sweep at most: ten full turns (a longer arc only tests
// the same angles again).
const int PAINT_SWEEP_MAX = 2000;

// What one call of paint_strokes works out up front and the search and colour checks then read.
// The picture is w by h pixels with both at least 1, and the distances r_first to r_last are both
// included.
struct paint_call {
    uint32_t* target;
    const uint32_t* source;
    int32_t w, h;
    int32_t similar;
    int32_t r_first, r_last;   // distances searched
    // Divisor of the random start angle, held to at least 1 so that the remainder is defined.
    int32_t angle_rand;
    // In radians and single precision, unlike arc. The rounding decides which pixels are tested,
    // so changing either type changes the pictures.
    float a_start;
    double arc;
};

struct paint_point {
    int32_t x, y;
};

// Compares the three colour bytes, blue first, and ignores the top byte. A negative limit matches
// nothing, 0 asks for equal colours, and 255 or more accepts any pixel.
bool similar(uint32_t p, const uint8_t* q, int32_t limit)
{
    for (int b = 0; b < 3; b++)
        if (std::abs((int32_t)((p >> (8 * b)) & 0xFF) - (int32_t)q[b]) > limit)
            return false;
    return true;
}

// The neighbour search from v against the reference bytes ref (B, G, R).
bool paint_search(const paint_call& c, paint_point v, const uint8_t* ref, paint_point* found)
{
    for (int32_t r = c.r_first; r <= c.r_last; r++) {
        // One random number is drawn for each distance, even when the arc turns out empty. The
        // test compares the generator's next number, so the count and order of draws are part of
        // the result.
        const int32_t t = crt_rand() % c.angle_rand;
        const float a0 = (float)(t * 6.283185306 / 360 + c.a_start);
        const float a1 = (float)(c.arc + a0);
        // A zero or backward arc tests no candidate and moves on to the next distance, so
        // searching distances 2 to 6 costs five random numbers and finds nothing.
        if (a1 <= a0)
            continue;
        float a = a0;
        // The start angle is tested before the arc's end is looked at, so an arc that is not empty
        // has at least one candidate.
        for (int n = 0; n < PAINT_SWEEP_MAX; n++) {
            // Sine goes with x and cosine with y, so angle 0 points down the picture. The cast
            // cuts towards zero, so a coordinate of -0.5 becomes 0 and still counts as inside.
            const int32_t px = (int32_t)(v.x + r * sin((double)a));
            const int32_t py = (int32_t)(v.y + r * cos((double)a));
            // A candidate outside the frame ends the sweep at this distance and is not just
            // skipped. The next distance begins again from a newly drawn angle.
            if (px < 0 || py < 0 || px >= c.w || py >= c.h)
                break;
            if (similar(c.source[(size_t)py * c.w + px], ref, c.similar)) {
                *found = {px, py};
                return true;
            }
            // The step is a two-hundredth of a turn, rounded to single precision each time.
            // Working the angle out as a0 + n * step would drift from this sum and pick other
            // pixels.
            const float next = (float)(a + 0.031415926);
            if (!(next < a1) || next <= a)   // arc done, or the step lost in a large angle
                break;
            a = next;
        }
    }
    // Nothing matched at any distance, and *found is left as it was.
    return false;
}

// The 20 sample parameters 0, 0.05, .. 0.95 of the colour checks, summed in
// single precision.
struct paint_steps {
    float t[20];
    paint_steps()
    {
        float v = 0;
        for (float& x : t) {
            x = v;
            // Added in double precision and rounded back to float each time, so the parameters
            // carry the running error and can differ slightly from i * 0.05.
            v = (float)(v + 0.05);
        }
    }
};
// Built once and shared by the line and triangle checks.
const paint_steps steps20;

// One sample of a colour check: matches when R, G, B are each within the
// limit of the running colour (R, G, B), which then moves halfway to it.
void paint_sample(const paint_call& c, float fx, float fy, uint8_t* run, int32_t* matches)
{
    // Held to the frame, so rounding at the border cannot read outside the picture.
    const int32_t x = std::clamp((int32_t)fx, 0, c.w - 1), y = std::clamp((int32_t)fy, 0, c.h - 1);
    const uint32_t p = c.source[(size_t)y * c.w + x];
    // Red first, to match the running colour; the search compares in the opposite order.
    const uint8_t s[3] = {(uint8_t)(p >> 16), (uint8_t)(p >> 8), (uint8_t)p};
    for (int b = 0; b < 3; b++)
        if (std::abs((int32_t)s[b] - (int32_t)run[b]) > c.similar)
            return;
    // Reached only when all three bytes are within the limit. A running 100 and a sample of 110
    // give 105, so the check can follow a slow gradient, while a rejected sample leaves the colour
    // alone.
    for (int b = 0; b < 3; b++)
        run[b] = (uint8_t)((run[b] + s[b]) >> 1);
    (*matches)++;
}

// Samples the way from s towards p and moves the caller's colour along with it, so the stroke is
// later drawn in the colour the check ended on. The last parameter is 0.95, so p itself is not
// sampled.
bool paint_check_line(const paint_call& c, paint_point s, paint_point p, uint8_t* run)
{
    int32_t matches = 0;
    for (float t : steps20.t)
        paint_sample(c, (float)s.x + t * (float)(p.x - s.x), (float)s.y + t * (float)(p.y - s.y), run, &matches);
    // Needs 15 of the 20 samples.
    return matches >= 20 * 75 / 100;
}

// Covers the triangle with 20 lines of 20 samples, each running from a point on the side s to p1
// to the matching point on the side s to p2. In the first line t is 0, so its 20 samples all fall
// on s.
bool paint_check_triangle(const paint_call& c, paint_point s, paint_point p1, paint_point p2, uint8_t* run)
{
    int32_t matches = 0;
    for (float t : steps20.t) {
        const float ax = (float)s.x + t * (float)(p1.x - s.x), ay = (float)s.y + t * (float)(p1.y - s.y);
        const float bx = (float)s.x + t * (float)(p2.x - s.x), by = (float)s.y + t * (float)(p2.y - s.y);
        for (float u : steps20.t)
            paint_sample(c, ax + u * (bx - ax), ay + u * (by - ay), run, &matches);
    }
    // Needs 360 of the 400 samples, a stricter share than for a line.
    return matches >= 400 * 90 / 100;
}

void paint_triangle(uint32_t* target, int32_t slot, paint_point a, paint_point b, paint_point d, const uint8_t* rgb)
{
    model3d_vertex v[3];
    const paint_point corners[3] = {a, b, d};
    model3d_face face;
    for (int i = 0; i < 3; i++) {
        v[i].sx = corners[i].x;
        v[i].sy = corners[i].y;
        // The face points into the local array, so both must last until the draw call returns.
        face.v[i] = &v[i];
    }
    r3d_tri_flat(target, slot, &face, rgb);
}

// Picks a random pixel for each stroke, searches around it for pixels of similar colour and draws
// the chosen shape between them. The random draws, the drawing and the callback must keep their
// order, since the test compares all three.
void paint_strokes(uint32_t* target, int32_t slot, const uint32_t* source, int32_t steps, int32_t walk_steps,
                       int32_t shader, int32_t alfa, int32_t fill, int32_t pixel_start_dist, int32_t pixel_dist,
                       int32_t angle_start, int32_t angle_start_rand, int32_t arc_length, int32_t pixel_similiar,
                       int32_t dist_fade, img_stroke_fn fn)
{
    // Returns before any random number is drawn.
    if (steps < 1 || !target || !source || frame_width < 1 || frame_height < 1)
        return;
    paint_call c;
    c.target = target;
    c.source = source;
    c.w = frame_width;
    c.h = frame_height;
    c.similar = pixel_similiar;
    c.angle_rand = std::max(angle_start_rand, 1);
    c.a_start = (float)(angle_start * 6.283185306 / 360);
    c.arc = arc_length * 2 * 3.141592653 / 360;
    // Beyond the frame's extent every candidate lies outside: those
    // distances are not searched.
    const int32_t reach = 2 * (c.w + c.h);
    // The two limits differ by one so that a range wholly out of reach becomes empty. In a 64 x 48
    // frame reach is 224: an end of 400 becomes 224, and 500 to 600 would become 225 to 224.
    c.r_first = std::clamp(pixel_start_dist, -reach, reach + 1);
    c.r_last = std::clamp(pixel_dist, -reach - 1, reach);
    // Widened so that the product with alfa is worked out in 64 bits.
    const int64_t fade = dist_fade;
    // With no fade and alfa 255 this comes to 100. Outlined triangles, rectangles and circles use
    // it, while walks and lines are drawn at 255.
    const uint8_t outline =
        (uint8_t)engine_trunc32((float)((100 - fade) * alfa / 255) + (float)alfa * (float)dist_fade);
    walk_steps = std::max(walk_steps, 1);
    // Shared by the whole call, not granted to each stroke, so it bounds the loop at eleven passes
    // per requested stroke.
    int64_t retries = 10 * (int64_t)steps;

    // k moves on only at the end of the body, so a rejected stroke that is picked again does not
    // use up a step.
    for (int32_t k = 0; k < steps;) {
        const int32_t x0 = crt_rand() % c.w;
        const int32_t y0 = crt_rand() % c.h;
        const paint_point s = {x0, y0};
        const uint32_t sp = source[(size_t)y0 * c.w + x0];
        const uint8_t ref[3] = {(uint8_t)sp, (uint8_t)(sp >> 8), (uint8_t)(sp >> 16)};   // B, G, R
        // Made anew from the picked pixel on each pass, because the colour checks change it. The
        // order is red first, the reverse of ref.
        uint8_t rgb[3] = {ref[2], ref[1], ref[0]};
        bool rejected = false;
        paint_point p, p2;
        // Tests the distances as given. With the start past the end, each step still draws its two
        // random numbers and paints nothing.
        if (pixel_start_dist <= pixel_dist) {
            switch (shader) {
            case GPF_SHADER_WALK: {
                paint_point v = s;
                // Each point found becomes the start of the next search, but ref stays the first
                // pixel's colour, so a long walk cannot drift away from it.
                for (int32_t left = walk_steps; left > 0 && paint_search(c, v, ref, &p); left--) {
                    gfx_line_aa(target, v.x, v.y, p.x, p.y, rgb, 255, 0);
                    if (fn)
                        fn(VEC_REC_STROKE, v.x, v.y, p.x, p.y, 0, 0, rgb, 255);
                    v = p;
                }
                break;
            }
            case GPF_SHADER_LINE:
                if (!paint_search(c, s, ref, &p))
                    break;
                // A failed check marks the stroke for another try, whereas a search that finds
                // nothing counts as a finished step.
                if (paint_check_line(c, s, p, rgb))
                    gfx_line_aa(target, x0, y0, p.x, p.y, rgb, 255, 0);
                else
                    rejected = true;
                break;
            case GPF_SHADER_TRIANGLE:
                // The second search runs only if the first succeeded, so a miss also saves its
                // random numbers.
                if (!paint_search(c, s, ref, &p) || !paint_search(c, s, ref, &p2))
                    break;
                if (!paint_check_triangle(c, s, p, p2, rgb)) {
                    rejected = true;
                } else if (fill) {
                    // The corners go in the order s, p2, p, and the record below lists them the
                    // same way.
                    paint_triangle(target, slot, s, p2, p, rgb);
                    if (fn)
                        fn(VEC_REC_TRIANGLE, x0, y0, p2.x, p2.y, p.x, p.y, rgb, 255);
                } else {
                    gfx_line_aa(target, x0, y0, p2.x, p2.y, rgb, outline, 0);
                    gfx_line_aa(target, p2.x, p2.y, p.x, p.y, rgb, outline, 0);
                    gfx_line_aa(target, p.x, p.y, x0, y0, rgb, outline, 0);
                }
                break;
            case GPF_SHADER_RECT:
                if (paint_search(c, s, ref, &p))
                    gfx_rect_aa(target, x0, y0, p.x, p.y, rgb, outline);
                break;
            case GPF_SHADER_CIRCLE:
                if (paint_search(c, s, ref, &p)) {
                    // The centre is the midpoint, but the radius is the full distance with 1 added
                    // to each difference: from (10, 10) to (13, 14) it is sqrt(16 + 25), cut to 6.
                    const double dx = p.x - x0 + 1, dy = p.y - y0 + 1;
                    gfx_circle(target, (x0 + p.x) / 2, (y0 + p.y) / 2, (int32_t)sqrt(dx * dx + dy * dy), rgb,
                               outline);
                }
                break;
            default:
                // Draws nothing, but the search still uses up its random numbers.
                paint_search(c, s, ref, &p);
                break;
            }
        }
        // A stroke that failed its colour check is picked again while the
        // call's retries last (on noise almost every stroke fails).
        if (rejected && retries > 0) {
            retries--;
            continue;
        }
        k++;
    }
}

}  // namespace ref

// The candidates the painter's last call tested.
int64_t probes;

// Has the same parameters as the reference, so that run() can choose between the two, and keeps
// the returned count for the allowance check.
void paint_strokes(uint32_t* target, int32_t slot, const uint32_t* source, int32_t steps, int32_t walk_steps,
                   int32_t shader, int32_t alfa, int32_t fill, int32_t pixel_start_dist, int32_t pixel_dist,
                   int32_t angle_start, int32_t angle_start_rand, int32_t arc_length, int32_t pixel_similiar,
                   int32_t dist_fade, img_stroke_fn fn)
{
    probes = img_paint_strokes(target, slot, source, steps, walk_steps, shader, alfa, fill, pixel_start_dist,
                               pixel_dist, angle_start, angle_start_rand, arc_length, pixel_similiar, dist_fade, fn);
}

using paint_test::record;
using paint_test::recs;
using paint_test::StrokeRec;

// One row of the tables below, in the order the initialisers list the values; the name appears in
// failure messages.
struct Setting {
    const char* name;
    int32_t steps, walk_steps, shader, alfa, fill, start, dist, angle, angle_rand, arc, similar, fade;
};

// What one painter made: the picture, the records and the generator's next
// number.
struct Painted {
    kframe frame;
    std::vector<StrokeRec> recs;
    int next;
};

// Gives the reference and the painter the same blank frame, empty record list and seed, then
// compares what each leaves behind.
struct PaintRefTest : KernelTest {
    // The plain loop's picture, or the painter's.
    static Painted run(bool plain, const kframe& src, const Setting& s, uint32_t seed)
    {
        Painted out{uniform(0), {}, 0};
        recs.clear();
        crt_srand(seed);
        (plain ? ref::paint_strokes : paint_strokes)(out.frame.data(), 0, src.data(), s.steps, s.walk_steps, s.shader,
                                                     s.alfa, s.fill, s.start, s.dist, s.angle, s.angle_rand, s.arc,
                                                     s.similar, s.fade, record);
        // Copied, because the next run clears the shared list.
        out.recs = recs;
        // Shows whether both used up the same count of random numbers, which equal pictures alone
        // would not prove.
        out.next = crt_rand();
        return out;
    }
};

TEST_F(PaintRefTest, PaintsAsThePlainLoopByteForByte)
{
    // Besides ordinary strokes the rows aim at the reference's special branches: empty and
    // backward arcs, arcs beyond the sweep's cap, an angle so large that the step is lost,
    // distances past the frame, an empty range and zero strokes.
    const Setting settings[] = {
        {"clip player", 400, 75, GPF_SHADER_WALK, 255, 1, 8, 16, 0, 360, 360, 10, 0},
        {"recorded triangles", 400, 1, GPF_SHADER_TRIANGLE, 255, 1, 6, 16, 0, 360, 360, 12, 0},
        {"recorded walks", 150, 12, GPF_SHADER_WALK, 255, 1, 3, 8, 0, 360, 360, 12, 0},
        {"lines", 60, 75, GPF_SHADER_LINE, 255, 1, 4, 12, 0, 360, 360, 20, 0},
        {"outlined triangles", 60, 75, GPF_SHADER_TRIANGLE, 200, 0, 2, 9, 30, 90, 270, 30, 40},
        {"rectangles", 80, 75, GPF_SHADER_RECT, 180, 1, 5, 7, 0, 360, 360, 16, 10},
        {"circles", 80, 75, GPF_SHADER_CIRCLE, 255, 1, 1, 6, 0, 360, 360, 16, 0},
        {"search only", 50, 75, 7, 255, 1, 8, 16, 0, 360, 360, 10, 0},
        {"one start angle", 100, 20, GPF_SHADER_WALK, 255, 1, 2, 6, 45, 1, 90, 12, 0},
        {"starts past the table", 100, 20, GPF_SHADER_WALK, 255, 1, 3, 9, 0, 1000, 360, 12, 0},
        {"negative start, long arc", 60, 20, GPF_SHADER_WALK, 255, 1, 3, 9, -400, 30, 720, 8, 0},
        {"arc short of a row", 60, 20, GPF_SHADER_WALK, 255, 1, 3, 9, 0, 360, 402, 8, 0},
        {"arc of a row", 60, 20, GPF_SHADER_WALK, 255, 1, 3, 9, 0, 360, 403, 8, 0},
        {"arc past a row", 60, 20, GPF_SHADER_WALK, 255, 1, 3, 9, 0, 360, 404, 8, 0},
        {"arc of ten turns", 20, 10, GPF_SHADER_WALK, 255, 1, 3, 5, 0, 360, 3700, 0, 0},
        {"no arc", 40, 20, GPF_SHADER_WALK, 255, 1, 2, 6, 0, 360, 0, 255, 0},
        {"backward arc", 40, 20, GPF_SHADER_WALK, 255, 1, 2, 6, 0, 360, -90, 255, 0},
        {"huge start angle", 60, 20, GPF_SHADER_WALK, 255, 1, 2, 6, 2000000000, 360, 360, 12, 0},
        {"from distance zero", 30, 5, GPF_SHADER_WALK, 255, 1, 0, 3, 0, 360, 360, 10, 0},
        {"past the frame", 30, 5, GPF_SHADER_WALK, 255, 1, 20, 400, 0, 360, 360, 10, 0},
        {"start past the end", 30, 5, GPF_SHADER_WALK, 255, 1, 9, 8, 0, 360, 360, 10, 0},
        {"no strokes", 0, 5, GPF_SHADER_WALK, 255, 1, 8, 16, 0, 360, 360, 10, 0},
    };
    const struct {
        const char* name;
        int w, h;
    } pictures[] = {{"noise", 64, 48}, {"flat", 40, 30}, {"stripes", 64, 48}, {"gradient", 64, 48},
                    {"slopes", 51, 37}};
    for (auto& pic : pictures) {
        size(pic.w, pic.h);
        kframe src = uniform(0);
        const std::string name = pic.name;
        if (name == "noise")
            src = random();
        else if (name == "slopes")
            src = smooth();
        for (int y = 0; y < pic.h; y++)
            for (int x = 0; x < pic.w; x++) {
                // The gradient's bytes stay in range without masking: at most 63 * 4 = 252, 47 * 5
                // = 235 and (63 + 47) * 2 = 220, so none spills into its neighbour.
                uint32_t& p = at(src, x, y);
                if (name == "flat")
                    p = 0x00336699u;
                else if (name == "stripes")
                    p = (x / 5 + y / 7) % 3 == 0 ? 0x00D02010u : (x / 5) % 2 ? 0x0010C040u : 0x00203040u;
                else if (name == "gradient")
                    p = (uint32_t)(x * 4) | (uint32_t)(y * 5) << 8 | (uint32_t)((x + y) * 2) << 16;
            }
        for (auto& s : settings)
            for (uint32_t seed : {5u, 4242u}) {
                const Painted want = run(true, src, s, seed);
                const Painted got = run(false, src, s, seed);
                EXPECT_EQ(got.frame, want.frame) << pic.name << ", " << s.name << ", seed " << seed;
                EXPECT_EQ(got.recs, want.recs) << pic.name << ", " << s.name << ", seed " << seed;
                EXPECT_EQ(got.next, want.next) << pic.name << ", " << s.name << ", seed " << seed;
                // Drawn whole: the call's allowance is never reached here.
                EXPECT_LT(probes, PAINT_PROBE_ALLOWANCE) << pic.name << ", " << s.name << ", seed " << seed;
            }
    }
}

// The likeness limits around the byte's range and pictures whose unused top
// byte varies, on searches whose circles lie inside the frame (compared
// four candidates at a time), cross its edges, or both.
TEST_F(PaintRefTest, PaintsAsThePlainLoopAtEveryLikenessLimit)
{
    // Below 0 no pixel matches and the searches run to their end; from 255 up the first candidate
    // inside the frame matches.
    const int32_t limits[] = {-1000, -1, 0, 1, 7, 127, 128, 254, 255, 256, 1000};
    const struct {
        const char* name;
        int32_t start, dist;
    } reaches[] = {{"inside", 1, 4}, {"clip player", 8, 16}, {"to the edges", 10, 30}};
    size(64, 48);
    kframe noise = random();
    kframe bands = uniform(0);
    for (int y = 0; y < 48; y++)
        for (int x = 0; x < 64; x++) {
            // Near colours in narrow bands, the top byte running over its range.
            const uint32_t v = (uint32_t)((x / 3 * 29 + y / 2 * 7) & 0xFF);
            // Blue and green move in opposite directions and red stays between 64 and 191. The top
            // byte can pass 255, as 60 * 4 + 47 = 287 does, and the shift then keeps its low eight
            // bits, 31.
            at(bands, x, y) = v | (255 - v) << 8 | (v / 2 + 64) << 16 | (uint32_t)(x * 4 + y) << 24;
        }
    const struct {
        const char* name;
        const kframe* src;
    } pictures[] = {{"noise", &noise}, {"bands", &bands}};
    for (auto& pic : pictures)
        for (int32_t limit : limits)
            for (auto& reach : reaches) {
                const Setting s = {"limit", 60, 20, GPF_SHADER_WALK, 255, 1, reach.start, reach.dist, 0, 360, 360,
                                   limit, 0};
                const Painted want = run(true, *pic.src, s, 77);
                const Painted got = run(false, *pic.src, s, 77);
                EXPECT_EQ(got.frame, want.frame) << pic.name << ", limit " << limit << ", " << reach.name;
                EXPECT_EQ(got.recs, want.recs) << pic.name << ", limit " << limit << ", " << reach.name;
                EXPECT_EQ(got.next, want.next) << pic.name << ", limit " << limit << ", " << reach.name;
            }
}

}  // namespace
