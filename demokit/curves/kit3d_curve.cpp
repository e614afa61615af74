// Catmull-Rom curves: evaluation, length, resampling, smoothing, files and
// the containment test.
#include "demokit/curves/kit3d_curve.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "config/file_save.h"
#include "platform/plat_file.h"
#include "platform/plat_path.h"

namespace kit3d {

namespace {

// The four indices of a span and the fraction along it.
struct span {
    // p[1] is the point at fraction 0 and p[2] the one at fraction 1; p[0] and p[3] only shape the
    // tangents.
    int64_t p[4];
    float f;
};

// A float's whole part as an integer; beyond +-2^40 (where every float is
// whole anyway) the part is held there. Fractions are taken from the float
// itself (t - truncf(t)), which is the same below that bound.
int64_t whole(float t)
{
    double w = std::trunc((double)t);
    // Converting a float outside the integer's range is undefined, so the bound comes before the
    // cast.
    w = std::min(std::max(w, -1099511627776.0), 1099511627776.0);
    return (int64_t)w;
}

int64_t wrap(int64_t i, int64_t n)
{
    // % keeps the sign of i: for n = 5, -1 % 5 is -1, which becomes 4.
    int64_t r = i % n;
    return r < 0 ? r + n : r;
}

int64_t clamp_index(int64_t i, int64_t n)
{
    return std::min(std::max(i, (int64_t)0), n - 1);
}

// Indices for a loop of n points; every index ends up in 0..n-1.
span select_wrapping(float t, int64_t n)
{
    span s{};
    int64_t i, k;
    // Between 2 and n - 2 all four neighbours exist, so nothing needs to wrap.
    if ((float)(n - 2) > t && t > 2.0f) {
        i = whole(t);
        k = i;
        s.f = t - truncf(t);
    } else {
        // Adding 10000 turns makes moderately negative parameters positive, so that truncation
        // rounds down. With n = 5, t = -0.5 becomes 49999.5: index 49999 wraps to 4 with fraction
        // 0.5, halfway from the last point to the first.
        float shifted = t + (float)(n * 10000);
        i = whole(shifted);
        k = wrap(i, n);
        s.f = shifted - truncf(shifted);
    }
    s.p[1] = k;
    if (k > 0 && k < n - 2) {
        s.p[0] = k - 1;
        s.p[2] = k + 1;
        s.p[3] = k + 2;
    } else if (k == 0) {
        // i is still the shifted index: for n = 5 and t = 0 this is 49999, which the loop below
        // wraps to 4, the last point.
        s.p[0] = i - 1;
        s.p[2] = 1;
        s.p[3] = 2;
    } else {
        s.p[0] = k - 1;
        s.p[2] = k + 1;
        s.p[3] = k + 2;
    }
    // Short loops (1 or 2 points) and parameters far below 0 stay inside.
    for (int64_t& p : s.p)
        p = wrap(p, n);
    return s;
}

// Indices for an open curve of n points, held to its ends.
span select_clamping(float t, int64_t n)
{
    span s{};
    int64_t h;
    if ((float)(n - 2) > t && t > 2.0f) {
        h = whole(t);
        s.f = t - truncf(t);
    } else {
        s.f = t > (float)n ? 1.0f : t - truncf(t);
        if (t < 0.0f)
            s.f = 0.0f;
        h = clamp_index(whole(t), n);
    }
    // Each index is clamped on its own, so an end point stands in for its missing neighbour: n = 5
    // and t = 0.5 give 0, 0, 1, 2.
    for (int k = 0; k < 4; k++)
        s.p[k] = clamp_index(h - 1 + k, n);
    return s;
}

float catmull_rom(float p0, float p1, float p2, float p3, float f)
{
    // Each tangent is half the chord between a point's two neighbours. The cubic then yields p1 at
    // f = 0 and p2 at f = 1, and neighbouring spans share the tangent where they meet. Values 0,
    // 0, 1, 1 at f = 0.5 give 0.5.
    float m1 = 0.5f * (p2 - p0);
    float m2 = 0.5f * (p3 - p1);
    return p1 + f * m1 + f * f * (3.0f * p2 - 3.0f * p1 - 2.0f * m1 - m2 + f * (2.0f * p1 - 2.0f * p2 + m1 + m2));
}

// v must have at least the n entries the span was chosen for, so callers compare sizes first. The
// flag of out is left alone.
void interpolate(const std::vector<flagged_vec3>& v, const span& s, flagged_vec3& out)
{
    const flagged_vec3& a = v[(size_t)s.p[0]];
    const flagged_vec3& b = v[(size_t)s.p[1]];
    const flagged_vec3& c = v[(size_t)s.p[2]];
    const flagged_vec3& d = v[(size_t)s.p[3]];
    out.x = catmull_rom(a.x, b.x, c.x, d.x, s.f);
    out.y = catmull_rom(a.y, b.y, c.y, d.y, s.f);
    out.z = catmull_rom(a.z, b.z, c.z, d.z, s.f);
}

float length_of(const flagged_vec3& a, const flagged_vec3& b)
{
    flagged_vec3 d;
    flagged_subtract(a, b, d);
    return sqrtf(d.x * d.x + d.y * d.y + d.z * d.z);
}

float finite_or_zero(float t)
{
    // A NaN would pass through the bounds in whole and reach the integer cast, and infinity minus
    // its whole part is a NaN, so both are replaced before a span is chosen.
    return std::isfinite(t) ? t : 0.0f;
}

// closed is left as it is, so a loop is still a loop after loading or resampling.
void clear_curve(kit3d_curve& c)
{
    c.points.clear();
    c.attrib.clear();
    c.attrib2.clear();
    c.count = 0;
    c.polygon_length = 0.0;
    c.track_count = 3;
}

}  // namespace

kit3d_curve& kit3d_curve::assign_from(const kit3d_curve& other)
{
    // Without this return a self-copy would clear the points before reading them.
    if (&other == this)
        return *this;
    points.clear();
    attrib.clear();
    attrib2.clear();
    track_count = other.track_count;
    closed = other.closed;
    count = other.count;
    polygon_length = 0.0;
    points.insert(points.end(), other.points.begin(), other.points.end());
    attrib.insert(attrib.end(), other.attrib.begin(), other.attrib.end());
    attrib2.insert(attrib2.end(), other.attrib2.begin(), other.attrib2.end());
    return *this;
}

void kit3d_curve::eval(float t, flagged_vec3& out) const
{
    int64_t n = count;
    if (n <= 0 || points.size() < (size_t)n) {
        out = flagged_vec3{1, 0.0f, 0.0f, 0.0f};
        return;
    }
    t = finite_or_zero(t);
    span s = closed ? select_wrapping(t, n) : select_clamping(t, n);
    interpolate(points, s, out);
    if (!closed) {
        if (t > (float)n)
            out = points[(size_t)(n - 1)];
        if (t < 0.0f)
            out = points[0];
    }
}

void kit3d_curve::frame_at(float t, flagged_vec3& position, flagged_vec3& attribute,
                           flagged_vec3& attribute2) const
{
    if (points.empty()) {
        position = attribute = attribute2 = flagged_vec3{1, 100.0f, 0.0f, 0.0f};
        return;
    }
    int64_t n = count;
    if (n < 2)
        return;
    if (points.size() < (size_t)n) {
        position = flagged_vec3{1, 0.0f, 0.0f, 0.0f};
        return;
    }
    span s = select_wrapping(finite_or_zero(t), n);
    interpolate(points, s, position);
    if (track_count > 2 && attrib2.size() >= (size_t)n)
        interpolate(attrib2, s, attribute2);
    if (track_count > 1 && attrib.size() >= (size_t)n)
        interpolate(attrib, s, attribute);
}

void kit3d_curve::compute_length()
{
    if (count < 1) {
        polygon_length = 0.0;
        return;
    }
    flagged_vec3 previous{1, 0.0f, 0.0f, 0.0f};
    eval(0.0f, previous);
    double sum = 0.0;
    // The first round measures point 0 against itself and adds 0; the others add the chord from
    // point i - 1 to point i.
    for (int32_t i = 0; i < count; i++) {
        flagged_vec3 current{1, 0.0f, 0.0f, 0.0f};
        eval((float)i, current);
        sum += (double)length_of(current, previous);
        previous = current;
    }
    polygon_length = sum;
}

void kit3d_curve::resample(int32_t out_count, int32_t subdiv)
{
    if (points.size() < 4 || subdiv < 1 || count < 1 || points.size() < (size_t)count)
        return;
    // Multiplied in 64 bits, because the 32-bit product could overflow before the limit is tested.
    int64_t samples = (int64_t)count * subdiv;
    if (samples > KIT3D_CURVE_MAX_SAMPLES)
        return;
    // table[i] is the length from the start to sample i; table[0] stays 0, hence one entry more
    // than there are intervals.
    std::vector<float> table((size_t)samples + 1, 0.0f);
    float total = 0.0f;
    if (subdiv > 1) {
        for (int64_t i = 0; i < samples; i++) {
            flagged_vec3 a{1, 0.0f, 0.0f, 0.0f}, b{1, 0.0f, 0.0f, 0.0f};
            eval((float)i / (float)subdiv, a);
            eval((float)(i + 1) / (float)subdiv, b);
            total += length_of(a, b);
            table[(size_t)i + 1] = total;
        }
    } else {
        for (int32_t i = 0; i < count; i++) {
            total += length_of(points[(size_t)i], points[(size_t)((i + 1) % count)]);
            table[(size_t)i + 1] = total;
        }
    }
    int32_t wanted = std::min(out_count, (int32_t)KIT3D_CURVE_MAX_POINTS);
    std::vector<flagged_vec3> fresh;
    fresh.reserve((size_t)std::max(wanted, 0));
    int64_t j = 0;
    for (int32_t k = 0; k < wanted; k++) {
        // Dividing by wanted leaves out the end itself: four points lie at 0, 1/4, 1/2 and 3/4 of
        // the length, so on a loop the first point is not repeated.
        float s = ((float)k / (float)wanted) * total;
        // s does not decrease from one k to the next, so j goes on from its last place. The bound
        // on j keeps j + 1 inside the table when rounding puts s beyond the last entry.
        while (!(table[(size_t)j] <= s && s <= table[(size_t)j + 1]) && j < samples - 1)
            j++;
        // Coincident samples give an interval of length 0; the floor of 0.001 avoids dividing by
        // it.
        float span_len = std::max(0.001f, table[(size_t)j + 1] - table[(size_t)j]);
        // Turns a length back into a parameter: with j = 7, s lying 0.5 into an interval of length
        // 2, and subdiv = 4, u is (7 + 0.25) / 4 = 1.8125.
        float u = ((float)j + (s - table[(size_t)j]) / span_len) / (float)subdiv;
        flagged_vec3 p{1, 0.0f, 0.0f, 0.0f};
        eval(u, p);
        p.flag = 1;
        fresh.push_back(p);
    }
    // The old points go only now, since eval needed them above. This also empties both tracks, so
    // a caller that needs radii must fill attrib again.
    clear_curve(*this);
    points = std::move(fresh);
    count = (int32_t)points.size();
}

void kit3d_curve::smooth_y()
{
    size_t n = points.size();
    if (n < 3)
        return;
    // The filter works in place: points[j - 1] already has this pass's value, points[j + 1] still
    // the previous one. The first and last points stay fixed. Heights 0, 10, 0 become 0, 8, 0
    // after one pass.
    for (int pass = 0; pass < 10; pass++)
        for (size_t j = 1; j + 1 < n; j++)
            points[j].y = (float)(0.1 * ((double)points[j - 1].y + (double)points[j + 1].y) + 0.8 * (double)points[j].y);
}

void kit3d_curve::load_stream(FILE* f)
{
    clear_curve(*this);
    if (!f)
        return;
    unsigned long long wanted = 0;
    if (fscanf(f, "%llu", &wanted) != 1)
        return;
    // The file's count is capped before it sizes the reservation.
    wanted = std::min(wanted, (unsigned long long)KIT3D_CURVE_MAX_POINTS);
    points.reserve((size_t)wanted);
    // Once a number cannot be read the rest stays 0, as a stream that failed
    // reads nothing more.
    bool reading = true;
    for (unsigned long long i = 0; i < wanted; i++) {
        flagged_vec3 p{1, 0.0f, 0.0f, 0.0f};
        float* c[3] = {&p.x, &p.y, &p.z};
        for (float* v : c)
            if (reading && fscanf(f, "%f", v) != 1) {
                *v = 0.0f;
                reading = false;
            }
        points.push_back(p);
        count++;
    }
}

void kit3d_curve::load(const std::string& name)
{
    char path[PLAT_PATH_MAX];
    FILE* f = nullptr;
    int32_t reason = PLAT_FILE_MISSING;
    if (plat_path_resolve(name.c_str(), path, sizeof path) == 0)
        f = plat_file_open_stream(path, "r", INT64_MAX, &reason);
    if (!f && reason != PLAT_FILE_MISSING) {
        printf("Curve file \"%s\" refused: it %s.\n", name.c_str(), plat_file_reason_text(reason));
        fflush(stdout);
    }
    // Called with a null stream too, which empties the curve, so a failed load does not leave the
    // old points.
    load_stream(f);
    if (f)
        fclose(f);
}

std::string kit3d_curve::save_text() const
{
    // count is public and can differ from the number of points, so the smaller one is written and
    // the header matches the lines that follow.
    int32_t n = std::max(0, std::min(count, (int32_t)std::min(points.size(), (size_t)INT32_MAX)));
    std::string text = std::to_string(n) + "\r\n";
    char line[128];
    for (int32_t i = 0; i < n; i++) {
        const flagged_vec3& p = points[(size_t)i];
        snprintf(line, sizeof line, "%g %g %g\r\n", (double)p.x, (double)p.y, (double)p.z);
        text += line;
    }
    return text;
}

void kit3d_curve::save(const std::string& name) const
{
    file_save s;
    if (file_save_begin(&s, name.c_str(), 0, 0644) != 0)
        return;
    file_save_text(&s, save_text());
    file_save_end(&s);
}

int32_t kit3d_curve::quit_if_inside(const kit3d_curve* other) const
{
    if (!other)
        return 0;
    int64_t n = std::min((int64_t)count, (int64_t)points.size());
    int64_t m = std::min((int64_t)other->count, (int64_t)other->points.size());
    if (n < 1 || m < 2)
        return 0;
    for (int64_t i = 0; i < n; i++) {
        const flagged_vec3& p = points[(size_t)i];
        int64_t crossings = 0;
        for (int64_t j = 0; j < m; j++) {
            const flagged_vec3& a = other->points[(size_t)j];
            const flagged_vec3& b = other->points[(size_t)((j + 1) % m)];
            flagged_vec3 d;
            flagged_subtract(b, a, d);
            double dy = (double)d.y;
            // An edge almost level with the ray has no usable crossing and would divide by nearly
            // 0. Written with a negation, the test skips a NaN as well.
            if (!(fabs(dy) > 1e-7))
                continue;
            // s is where the edge reaches p's height, and the crossing counts when it lies at or
            // to the right of p. For p = (1, 1) and an edge from (4, 0) to (4, 2), s is 0.5 and x
            // is 4, so it counts.
            double s = ((double)p.y - (double)a.y) / dy;
            if (s >= 0.0 && s <= 1.0 && (double)a.x + s * (double)d.x >= (double)p.x)
                crossings++;
        }
        // An even number of crossings puts this point outside, which settles the answer for the
        // whole curve.
        if (crossings % 2 == 0)
            return 0;
    }
    return 1;
}

}  // namespace kit3d
