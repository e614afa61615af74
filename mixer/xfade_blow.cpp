// The "blow" transition's mesh, its start (speeds and spins drawn anew) and
// its step (every face moved from its rest position by the elapsed time and
// drawn textured with the old picture over the live output).
#include "mixer/xfade_blow.h"

#include <cmath>
#include <cstring>

#include "app/engine_state.h"
#include "mixer/xfade.h"
#include "platform/plat_rand.h"
#include "r3d/r3d_tri_textured.h"

#define CELL_W 32
#define CELL_H 24
#define MESH_DEPTH 10.0f
// Moved corners are held this far out, where no frame reaches.
#define CORNER_MAX 1048576.0

model3d_vertex xfade_blow_mesh[XFADE_BLOW_ROWS + 1][XFADE_BLOW_COLUMNS + 1];
model3d_face xfade_blow_faces[XFADE_BLOW_FACES];
xfade_blow_move xfade_blow_motion[XFADE_BLOW_FACES];
void (*xfade_blow_tri)(uint32_t*, int32_t, const model3d_face*, int32_t) = r3d_tri_textured;

void xfade_blow_init()
{
    for (int32_t r = 0; r <= XFADE_BLOW_ROWS; r++)
        for (int32_t c = 0; c <= XFADE_BLOW_COLUMNS; c++) {
            model3d_vertex& v = xfade_blow_mesh[r][c];
            v = model3d_vertex{};
            v.sx = c < XFADE_BLOW_COLUMNS ? CELL_W * c : 1280;
            v.sy = CELL_H * r;
            // Only a vertex exactly on the frame's edge is pulled in by one pixel: at width 1280
            // column 40 moves to 1279, at width 640 column 20 moves to 639 and the columns beyond
            // stay off the frame.
            if (v.sx == frame_width)
                v.sx = frame_width - 1;
            if (v.sy == frame_height)
                v.sy = frame_height - 1;
            v.cz = MESH_DEPTH;
            v.u = c < XFADE_BLOW_COLUMNS ? (float)c / XFADE_BLOW_COLUMNS : 1.0f;
            v.v = (float)r / XFADE_BLOW_ROWS;
        }
    for (int32_t r = 0; r < XFADE_BLOW_ROWS; r++)
        for (int32_t c = 0; c < XFADE_BLOW_COLUMNS; c++) {
            // The cell at r = 1, c = 2 owns faces 84 and 85. Faces point into the shared mesh, so
            // one corner can belong to several of them.
            const int32_t f = 2 * (XFADE_BLOW_COLUMNS * r + c);
            model3d_vertex* a = &xfade_blow_mesh[r][c];
            model3d_vertex* b = &xfade_blow_mesh[r][c + 1];
            model3d_vertex* cc = &xfade_blow_mesh[r + 1][c];
            model3d_vertex* d = &xfade_blow_mesh[r + 1][c + 1];
            xfade_blow_faces[f] = model3d_face{};
            xfade_blow_faces[f].v[0] = a;
            xfade_blow_faces[f].v[1] = b;
            xfade_blow_faces[f].v[2] = cc;
            xfade_blow_faces[f + 1] = model3d_face{};
            xfade_blow_faces[f + 1].v[0] = b;
            xfade_blow_faces[f + 1].v[1] = cc;
            xfade_blow_faces[f + 1].v[2] = d;
            // Both triangles of a cell turn about the cell's centre, not their own: the first cell
            // gives (16, 12) twice.
            xfade_blow_motion[f].cx = (float)((a->sx + b->sx) / 2);
            xfade_blow_motion[f].cy = (float)((a->sy + cc->sy) / 2);
            xfade_blow_motion[f + 1].cx = (float)((cc->sx + d->sx) / 2);
            xfade_blow_motion[f + 1].cy = (float)((cc->sy + b->sy) / 2);
        }
}

// 0.25 .. 0.746 pixels per ms, either way.
static float speed()
{
    const float v = 0.25f + (float)(crt_rand() % 128) / 256.0f;
    return crt_rand() % 2 ? v : -v;
}

void xfade_blow_start(uint32_t*)
{
    // The centres stay as xfade_blow_init set them; only the random part is renewed.
    for (xfade_blow_move& m : xfade_blow_motion) {
        m.vx = speed();
        m.vy = speed();
        m.spin = (float)((crt_rand() % 128) - 64) / 1024.0f;
    }
}

static int32_t corner(double v)
{
    // The clamp comes before the cast, because converting a double outside the int32_t range is
    // undefined.
    v = v > CORNER_MAX ? CORNER_MAX : v < -CORNER_MAX ? -CORNER_MAX : v;
    return (int32_t)v;
}

void xfade_blow_step(uint32_t* dest, uint32_t* from, const uint32_t* to, int32_t e, int32_t, int32_t)
{
    memcpy(dest, to, engine_frame_pixels() * 4);
    picture old = xfade_picture(from);
    const double t = (double)e;
    for (int32_t i = 0; i < XFADE_BLOW_FACES; i++) {
        const xfade_blow_move& m = xfade_blow_motion[i];
        // Angle and shift follow from the total elapsed time, not from the previous step, so
        // uneven frame times do not change the path; at e = 0 every corner is at rest.
        const double a = (double)m.spin * t, ca = std::cos(a), sa = std::sin(a);
        model3d_vertex moved[3];
        model3d_face face{};
        for (int32_t k = 0; k < 3; k++) {
            // Works on a copy, since neighbouring faces read the same mesh vertex; u and v come
            // along, so each face keeps its piece of the picture.
            moved[k] = *xfade_blow_faces[i].v[k];
            const double dx = moved[k].sx - (double)m.cx, dy = moved[k].sy - (double)m.cy;
            // For centre (16, 12), corner (0, 0), a shift of (50, 25) and a quarter turn, x is 16
            // + 50 - 12 = 54 and y is 12 + 25 + 16 = 53.
            moved[k].sx = corner((double)m.cx + (double)m.vx * t + dx * ca + dy * sa);
            moved[k].sy = corner((double)m.cy + (double)m.vy * t - dx * sa + dy * ca);
            face.v[k] = &moved[k];
        }
        face.texture = &old;
        xfade_blow_tri(dest, 0, &face, 0);
    }
}
