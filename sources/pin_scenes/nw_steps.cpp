#include "sources/pin_scenes/nw_steps.h"

#include <algorithm>
#include <cmath>

#include "app/engine_numeric.h"
#include "platform/plat_rand.h"

int src_depth_key_cmp(const void* a, const void* b)
{
    const float ka = ((const nw_sort_entry*)a)->key, kb = ((const nw_sort_entry*)b)->key;
    if (ka > kb)
        return 1;
    if (ka != kb)
        return -1;
    return 0;
}

bool nw_sort_before(const nw_sort_entry& a, const nw_sort_entry& b)
{
    const bool na = std::isnan(a.key), nb = std::isnan(b.key);
    if (na != nb)
        return nb;
    if (!na && a.key != b.key)
        return a.key < b.key;
    return a.id < b.id;
}

void nw_sort_from_point(int32_t s, float x, float y, float z, int32_t n)
{
    for (int32_t i = 0; i < NW_PINS; i++) {
        const nw_pin& p = nw_pins[i];
        const float dx = p.home_x[s] - x, dy = p.home_y[s] - y, dz = p.home_z[s] - z;
        nw_sort_buf[i] = {i, sqrtf(dx * dx + dy * dy + dz * dz)};
    }
    nw_sort_entry* first = nw_sort_buf;
    nw_sort_entry* last = nw_sort_buf + NW_PINS;
    if (n >= NW_PINS) {
        std::sort(first, last, nw_sort_before);
    } else if (n > 0) {
        std::nth_element(first, first + n - 1, last, nw_sort_before);
        std::sort(first, first + n, nw_sort_before);
    }
}

void nw_sort_from_pin(int32_t p, int32_t s, int32_t n)
{
    const nw_pin& q = nw_pins[p];
    nw_sort_from_point(s, q.home_x[s], q.home_y[s], q.home_z[s], n);
}

// The first NW_NEAR + 1 pins from pin p in nw_sort_before's order, as
// nw_sort_from_pin(p, s, NW_NEAR + 1) puts them first, found by walking out
// from p through the pins in order of x (by_x, count of them: those with a
// number as x). A pin whose x alone is farther than the last of the best so
// far comes after it (its distance is at least that), and so does every pin
// beyond it on that side. False when the best are not all at finite
// distances: then pins left out of by_x could belong among them.
static bool near_by_x(int32_t p, int32_t s, const int32_t* by_x, int32_t count, int32_t at, nw_sort_entry* best)
{
    const nw_pin& q = nw_pins[p];
    const float x = q.home_x[s], y = q.home_y[s], z = q.home_z[s];
    int32_t n = 0;
    auto offer = [&](int32_t id) {
        const nw_pin& o = nw_pins[id];
        const float dx = o.home_x[s] - x, dy = o.home_y[s] - y, dz = o.home_z[s] - z;
        const nw_sort_entry e = {id, sqrtf(dx * dx + dy * dy + dz * dz)};
        if (n == NW_NEAR + 1 && !nw_sort_before(e, best[NW_NEAR]))
            return;
        int32_t k = n < NW_NEAR + 1 ? n++ : NW_NEAR;
        for (; k > 0 && nw_sort_before(e, best[k - 1]); k--)
            best[k] = best[k - 1];
        best[k] = e;
    };
    auto beyond = [&](int32_t id) {
        const float dx = nw_pins[id].home_x[s] - x;
        return n == NW_NEAR + 1 && std::isfinite(best[NW_NEAR].key) && sqrtf(dx * dx) > best[NW_NEAR].key;
    };
    for (int32_t i = at; i < count && !beyond(by_x[i]); i++)
        offer(by_x[i]);
    for (int32_t i = at - 1; i >= 0 && !beyond(by_x[i]); i--)
        offer(by_x[i]);
    return n == NW_NEAR + 1 && std::isfinite(best[NW_NEAR].key);
}

void nw_build_neighbours(int32_t s)
{
    // The pins in order of x; the walk for each pin starts at its own place.
    static int32_t by_x[NW_PINS], place[NW_PINS];
    int32_t count = 0;
    for (int32_t p = 0; p < NW_PINS; p++)
        if (!std::isnan(nw_pins[p].home_x[s]))
            by_x[count++] = p;
    std::sort(by_x, by_x + count, [s](int32_t a, int32_t b) {
        return nw_pins[a].home_x[s] < nw_pins[b].home_x[s] || (nw_pins[a].home_x[s] == nw_pins[b].home_x[s] && a < b);
    });
    for (int32_t i = 0; i < count; i++)
        place[by_x[i]] = i;
    nw_sort_entry best[NW_NEAR + 1];
    for (int32_t p = 0; p < NW_PINS; p++) {
        const nw_sort_entry* near = best;
        if (std::isnan(nw_pins[p].home_x[s]) || !near_by_x(p, s, by_x, count, place[p], best)) {
            nw_sort_from_pin(p, s, NW_NEAR + 1);
            near = nw_sort_buf;
        }
        for (int32_t k = 0; k < NW_NEAR; k++) {
            nw_pins[p].near_id[k][s] = near[k + 1].id;
            nw_pins[p].near_dist[k][s] = near[k + 1].key;
        }
    }
    // The sort buffer as the last pin's sort leaves it.
    nw_sort_from_pin(NW_PINS - 1, s, NW_NEAR + 1);
}

struct nw_vec {
    float x, y, z;
};

// (p1 - p0) x (p2 - p0), not normalised.
static nw_vec cross(nw_vec p0, nw_vec p1, nw_vec p2)
{
    const nw_vec u = {p1.x - p0.x, p1.y - p0.y, p1.z - p0.z};
    const nw_vec v = {p2.x - p0.x, p2.y - p0.y, p2.z - p0.z};
    return {u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
}

static nw_vec home(int32_t pin, int32_t s)
{
    const nw_pin& p = nw_pins[pin];
    return {p.home_x[s], p.home_y[s], p.home_z[s]};
}

void nw_orient_faces(int32_t s, int32_t mode)
{
    for (int32_t f = 0; f < NW_FACES; f++) {
        int32_t* pin = nw_faces[f].pin[s];
        const nw_vec p0 = home(pin[0], s), n = cross(p0, home(pin[1], s), home(pin[2], s));
        bool swap;
        if (mode == 0) {
            swap = n.z > 0;
        } else {
            const nw_vec out = {p0.x + 100 * n.x, p0.y + 100 * n.y, p0.z + 100 * n.z};
            const nw_vec in = {p0.x - 100 * n.x, p0.y - 100 * n.y, p0.z - 100 * n.z};
            swap = in.x * in.x + in.y * in.y + in.z * in.z > out.x * out.x + out.y * out.y + out.z * out.z;
        }
        if (swap)
            std::swap(pin[1], pin[2]);
        const int32_t r = crt_rand();
        nw_faces[f].sink = 1000.0f + 0.9765625f * (float)(r % 256);
        nw_faces[f].length = 2500.0f - nw_faces[f].sink;
    }
}

static nw_vec current(int32_t pin)
{
    const nw_pin& p = nw_pins[pin];
    return {p.pos_x, p.pos_y, p.pos_z};
}

void nw_refresh_faces(int32_t s)
{
    for (int32_t f = 0; f < NW_FACES; f++) {
        nw_face& face = nw_faces[f];
        const nw_vec p0 = current(face.pin[s][0]), p1 = current(face.pin[s][1]), p2 = current(face.pin[s][2]);
        face.centre_x[s] = (p0.x + p1.x + p2.x) / 3;
        face.centre_y[s] = (p0.y + p1.y + p2.y) / 3;
        face.centre_z[s] = (p0.z + p1.z + p2.z) / 3;
        const nw_vec n = cross(p0, p1, p2);
        const float len = sqrtf(n.x * n.x + n.y * n.y + n.z * n.z);
        if (len > 0 && std::isfinite(len)) {
            face.normal_x = n.x / len;
            face.normal_y = n.y / len;
            face.normal_z = n.z / len;
        } else {
            face.normal_x = face.normal_y = face.normal_z = 0;
        }
    }
}

void nw_pin_angles(int32_t s)
{
    for (nw_pin& p : nw_pins) {
        p.phase_a[s] = engine_angle512(0, 0, (int32_t)p.home_x[s], (int32_t)p.home_y[s]);
        p.phase_b[s] = engine_angle512(0, 0, (int32_t)p.home_y[s], (int32_t)p.home_z[s]);
    }
}
