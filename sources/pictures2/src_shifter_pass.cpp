// The shifter's combined pass: rows gathered from the source through the
// maps, faded, and fired three rows behind.
#include "sources/pictures2/src_shifter_pass.h"

#include <cstring>
#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "gfx/pix_kernels.h"

// Builds the output frame row by row from the top, gathering each pixel from its source place,
// fading it, and then firing the row three above. The order matters because the fire reads the
// three rows below its own after their fade but before their own fire. Where the CPU has AVX2 and
// this flag is not 0, vector loops take the leading columns in blocks of eight and hand the column
// they reached to the plain loops, which finish the row. Both kinds of loop have to give the same
// pixels.
int shifter_pass_vector = 1;

// The fade row as arithmetic on 16-bit lanes, when it gives every entry of
// the row: (((v x mul + add) mod 65536) x m) >> (16 + s).
struct fade_sum {
    bool ok;
    uint16_t mul, add, m;
    int32_t s;
};

static uint32_t fade_sum_of(const fade_sum& f, uint32_t v)
{
    // The mask repeats the wrap of a 16-bit lane, so the check in fade_sum_for tests exactly what
    // fade8 will compute.
    uint32_t t = (v * f.mul + f.add) & 0xFFFFu;
    return ((t * f.m) >> 16) >> f.s;
}

// Colour-table rows weigh (v x k / 127) or lighten toward white by
// (r - 127) / 128; a table of other contents keeps its lookups.
static fade_sum fade_sum_for(const uint8_t* row)
{
    fade_sum f{};
    for (int32_t k = 0; k < 128 + 128; k++) {
        if (k < 128) {
            pix_box_div d = pix_box_divisor(127);
            f = {true, (uint16_t)k, d.inc, d.m, d.shift};
        } else {
            // Multiplying by 512 and dropping 16 bits divides by 128. With b = 64 and v = 100 the
            // sum is 100 x 64 + 255 x 64 = 22720, which gives 177; b = 128 turns every value into
            // 255.
            const int32_t b = k - 127;   // 1 .. 128
            f = {true, (uint16_t)(128 - b), (uint16_t)(255 * b), 512, 0};
        }
        // The two end entries reject most candidates cheaply before the full comparison.
        if (fade_sum_of(f, 0) != row[0] || fade_sum_of(f, 255) != row[255])
            continue;
        bool all = true;
        for (uint32_t v = 0; v < 256 && all; v++)
            all = fade_sum_of(f, v) == row[v];
        if (all)
            return f;
    }
    return fade_sum{};
}

static inline uint32_t fade_px(const uint8_t* row, uint32_t p)
{
    // The top byte passes through unchanged; only the three colour bytes go through the row.
    return (p & 0xFF000000u) | (uint32_t)row[p >> 16 & 255] << 16 | (uint32_t)row[p >> 8 & 255] << 8 | row[p & 255];
}

static void fade_run(uint32_t* v, int32_t n, const uint8_t* row)
{
    for (int32_t i = 0; i < n; i++)
        v[i] = fade_px(row, v[i]);
}

// Pixels x0 .. x1 - 1 of output row y, unfaded.
static void gather_run(const shifter_pass& p, int32_t y, int32_t x0, int32_t x1, uint32_t* out)
{
    const int32_t w = p.w, h = p.h;
    const int32_t above = y > 0 ? y - 1 : h - 1;
    for (int32_t x = x0; x < x1; x++) {
        int32_t jx = x, jy = y;
        if (p.twirl_shift) {
            const uint32_t at = p.twirl_shift[(size_t)y * w + x];
            jx = (int32_t)(at & 0xFFFF);
            jy = (int32_t)(at >> 16);
        }
        if (p.shift_map) {
            // At most 255 pixels earlier in row order: this row or the one
            // above, the first row's wrapping to the last.
            jx = x - p.shift_map[(size_t)y * w + x];
            // With w = 320, x = 10 and a map value of 30, jx becomes -20 and then 300 in the row
            // above. One added width is enough because a map value is at most 255 and w at least
            // 256.
            if (jx < 0) {
                jx += w;
                jy = above;
            }
        }
        if (p.twirl) {
            const uint8_t c = p.twirl[(size_t)jy * w + jx];
            // These steps are not wrapped here, so the twirl codes themselves have to lead to
            // pixels of the frame.
            jx += shifter_twirl_across(c);
            jy += shifter_twirl_down(c);
        }
        if (p.shift) {
            // The shift wraps within the row: with w = 320 and dx = 10, column 4 reads column 314.
            // A single correction relies on dx below w and dy below h.
            jx -= p.dx;
            if (jx < 0)
                jx += w;
            jy += p.dy;
            if (jy >= h)
                jy -= h;
        }
        out[x] = p.src[(size_t)jy * w + jx];
    }
}

static void fire_run(uint32_t* row, int32_t w, int32_t x0)
{
    // The mask removes the bits that slide in from the neighbouring channel. Each quarter is then
    // at most 63 and four of them at most 252, so the sums never carry into the next channel.
    const uint32_t q = 0x003F3F3Fu;
    const uint32_t *r1 = row + w, *r2 = row + 2 * (size_t)w, *r3 = row + 3 * (size_t)w;
    // Columns 0 and w - 1 are left alone, as they lack a neighbour on one side.
    for (int32_t x = x0; x <= w - 2; x++)
        row[x] = (row[x] & 0xFF000000u) |
                 ((((r1[x] >> 2) & q) + ((r2[x - 1] >> 2) & q) + ((r2[x + 1] >> 2) & q) + ((r3[x] >> 2) & q)));
}

#if defined(__x86_64__)
__attribute__((target("avx2"))) static inline __m256i fade8(__m256i v, const fade_sum& f)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i mul = _mm256_set1_epi16((short)f.mul), add = _mm256_set1_epi16((short)f.add);
    const __m256i m = _mm256_set1_epi16((short)f.m);
    const __m128i s = _mm_cvtsi32_si128(f.s);
    // Unpacking and packing both work within 128-bit halves, so the pixels come back in their
    // original order. The high half of the 16-bit product stands for the shift by 16 in
    // fade_sum_of.
    __m256i lo = _mm256_unpacklo_epi8(v, zero), hi = _mm256_unpackhi_epi8(v, zero);
    lo = _mm256_srl_epi16(_mm256_mulhi_epu16(_mm256_add_epi16(_mm256_mullo_epi16(lo, mul), add), m), s);
    hi = _mm256_srl_epi16(_mm256_mulhi_epu16(_mm256_add_epi16(_mm256_mullo_epi16(hi, mul), add), m), s);
    const __m256i alpha = _mm256_set1_epi32((int)0xFF000000u);
    return _mm256_blendv_epi8(_mm256_packus_epi16(lo, hi), v, alpha);
}

// Eight reads by index (pixels or twirl bytes): scalar loads, which this
// family of CPUs runs faster than its gather.
template <typename T>
__attribute__((target("avx2"))) static inline __m256i read8(const T* base, __m256i at)
{
    alignas(32) int32_t i[8];
    alignas(32) uint32_t v[8];
    _mm256_store_si256((__m256i*)i, at);
    for (int32_t l = 0; l < 8; l++)
        v[l] = base[i[l]];
    return _mm256_load_si256((const __m256i*)v);
}

// Eight pixels at a time; returns the columns done from 0.
__attribute__((target("avx2"))) static int32_t gather_run8(const shifter_pass& p, int32_t y, uint32_t* out,
                                                           const fade_sum& f)
{
    const int32_t w = p.w, h = p.h;
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256i vw = _mm256_set1_epi32(w), vh1 = _mm256_set1_epi32(h - 1), vh = _mm256_set1_epi32(h);
    const __m256i vy = _mm256_set1_epi32(y), vabove = _mm256_set1_epi32(y > 0 ? y - 1 : h - 1);
    const __m256i vdx = _mm256_set1_epi32(p.dx), vdy = _mm256_set1_epi32(p.dy);
    const __m256i seven = _mm256_set1_epi32(7), four = _mm256_set1_epi32(4);
    const __m256i zero = _mm256_setzero_si256();
    const size_t at_row = (size_t)y * w;
    int32_t x = 0;
    for (; x + 8 <= w; x += 8) {
        __m256i jx = _mm256_add_epi32(_mm256_set1_epi32(x), lanes), jy = vy;
        if (p.twirl_shift) {
            const __m256i at = _mm256_loadu_si256((const __m256i*)(p.twirl_shift + at_row + x));
            jx = _mm256_and_si256(at, _mm256_set1_epi32(0xFFFF));
            jy = _mm256_srli_epi32(at, 16);
        }
        if (p.shift_map) {
            const __m256i m = _mm256_cvtepu8_epi32(_mm_loadl_epi64((const __m128i*)(p.shift_map + at_row + x)));
            jx = _mm256_sub_epi32(jx, m);
            // The comparison gives all ones where the column went negative, so masking the width
            // adds w to those lanes only, and the same mask picks the row above for them.
            const __m256i back = _mm256_cmpgt_epi32(zero, jx);
            jx = _mm256_add_epi32(jx, _mm256_and_si256(back, vw));
            jy = _mm256_blendv_epi8(vy, vabove, back);
        }
        if (p.twirl) {
            __m256i c;
            if (p.shift_map)
                c = read8(p.twirl, _mm256_add_epi32(_mm256_mullo_epi32(jy, vw), jx));
            else
                c = _mm256_cvtepu8_epi32(_mm_loadl_epi64((const __m128i*)(p.twirl + at_row + x)));
            jx = _mm256_add_epi32(jx, _mm256_sub_epi32(_mm256_and_si256(c, seven), four));
            jy = _mm256_add_epi32(jy, _mm256_srli_epi32(c, 3));
        }
        if (p.shift) {
            jx = _mm256_sub_epi32(jx, vdx);
            jx = _mm256_add_epi32(jx, _mm256_and_si256(_mm256_cmpgt_epi32(zero, jx), vw));
            jy = _mm256_add_epi32(jy, vdy);
            // AVX2 compares signed integers only for greater-than, so jy > h - 1 stands for jy >=
            // h.
            jy = _mm256_sub_epi32(jy, _mm256_and_si256(_mm256_cmpgt_epi32(jy, vh1), vh));
        }
        __m256i v = read8(p.src, _mm256_add_epi32(_mm256_mullo_epi32(jy, vw), jx));
        // Fading here saves a second pass over the row; make_row must then not fade these columns
        // again.
        if (f.ok)
            v = fade8(v, f);
        _mm256_storeu_si256((__m256i*)(out + x), v);
    }
    return x;
}

__attribute__((target("avx2"))) static int32_t fade_run8(uint32_t* v, int32_t n, const fade_sum& f)
{
    int32_t i = 0;
    for (; i + 8 <= n; i += 8)
        _mm256_storeu_si256((__m256i*)(v + i), fade8(_mm256_loadu_si256((const __m256i*)(v + i)), f));
    return i;
}

__attribute__((target("avx2"))) static inline __m256i quarter8(const uint32_t* s)
{
    return _mm256_and_si256(_mm256_srli_epi32(_mm256_loadu_si256((const __m256i*)s), 2),
                            _mm256_set1_epi32(0x003F3F3F));
}

// Columns 1 .. up to w - 2, eight at a time; returns the first not done.
__attribute__((target("avx2"))) static int32_t fire_run8(uint32_t* row, int32_t w)
{
    const __m256i alpha = _mm256_set1_epi32((int)0xFF000000u);
    const uint32_t *r1 = row + w, *r2 = row + 2 * (size_t)w, *r3 = row + 3 * (size_t)w;
    int32_t x = 1;
    // The bound keeps the read at x + 1 inside the row. With w = 320 the last block starts at 305
    // and 313 is returned, leaving 313 to 318 to fire_run.
    for (; x + 8 <= w - 1; x += 8) {
        const __m256i sum = _mm256_add_epi32(_mm256_add_epi32(quarter8(r1 + x), quarter8(r2 + x - 1)),
                                             _mm256_add_epi32(quarter8(r2 + x + 1), quarter8(r3 + x)));
        const __m256i keep = _mm256_and_si256(_mm256_loadu_si256((const __m256i*)(row + x)), alpha);
        _mm256_storeu_si256((__m256i*)(row + x), _mm256_or_si256(keep, sum));
    }
    return x;
}

static bool have_avx2()
{
    // The CPU is asked once, but the flag is read on every call, so it can be switched between
    // runs.
    static const bool yes = (__builtin_cpu_init(), __builtin_cpu_supports("avx2"));
    return yes && shifter_pass_vector;
}
#endif

// Row y of the fire, rows y + 1 .. y + 3 read as they are.
static void fire_row(uint32_t* f, int32_t w, int32_t y)
{
    uint32_t* row = f + (size_t)y * w;
    int32_t x = 1;
#if defined(__x86_64__)
    if (have_avx2())
        x = fire_run8(row, w);
#endif
    fire_run(row, w, x);
}

// Output row y: gathered (or the source row itself when nothing moves),
// then faded.
static void make_row(const shifter_pass& p, int32_t y, const fade_sum& f)
{
    const int32_t w = p.w;
    uint32_t* out = p.dst + (size_t)y * w;
    const bool moves = p.shift || p.twirl || p.shift_map || p.twirl_shift;
    // done counts the columns already gathered and faded those already faded. They differ when the
    // gather could not apply the fade itself.
    int32_t done = 0, faded = 0;
#if defined(__x86_64__)
    const bool vec = have_avx2();
#endif
    if (moves && !p.twirl && !p.shift_map && !p.twirl_shift) {
        // Only the shift: the row is a turned copy of a source row.
        const uint32_t* s = p.src + (size_t)((y + p.dy) % p.h) * w;
        // With w = 320 and dx = 10, output column 10 takes source column 0 and output column 0
        // takes source column 310, the same result as gather_run. memcpy needs the two rows not to
        // overlap, so dst has to be a separate frame here.
        memcpy(out + p.dx, s, 4 * (size_t)(w - p.dx));
        memcpy(out, s + (w - p.dx), 4 * (size_t)p.dx);
        done = w;
    }
#if defined(__x86_64__)
    else if (moves && vec) {
        done = gather_run8(p, y, out, f);
        if (f.ok)
            faded = done;
    }
#endif
    // Finishes the columns the vector loop left, or the whole row when it did not run; after the
    // row copy it has nothing to do.
    if (moves)
        gather_run(p, y, done, w, out);
    if (!p.fade)
        return;
#if defined(__x86_64__)
    if (vec && f.ok)
        faded += fade_run8(out + faded, w - faded, f);
#endif
    // Only columns from faded on go through the table, since a second lookup would fade a pixel
    // twice.
    fade_run(out + faded, w - faded, p.fade);
}

void shifter_pass_run(const shifter_pass* p)
{
    const int32_t w = p->w, h = p->h;
    if (w <= 0 || h <= 0)
        return;
    // Matching the row to a formula costs far more than one pixel, so it is done once per frame
    // and shared by all rows.
    const fade_sum f = p->fade ? fade_sum_for(p->fade) : fade_sum{};
    // With only the fire on, no row is made and the fire works on what dst already holds, which is
    // why dst has to be the source frame then.
    const bool made = p->shift || p->twirl || p->shift_map || p->twirl_shift || p->fade;
    for (int32_t y = 0; y < h; y++) {
        if (made)
            make_row(*p, y, f);
        // Row y - 3 can burn as soon as row y is made. The bottom three rows never burn, and a
        // frame of fewer than four rows has no fire at all.
        if (p->fire && y >= 3)
            fire_row(p->dst, w, y - 3);
    }
}
