// Curves and geometry helpers shared by the scene-drawing sources. None keeps
// state; angles are in radians; screen y grows downward from the top-left
// corner of the render-size frame.
#pragma once

// A Bezier curve of n control points (x, y pairs), sampled at count evenly
// spaced parameters from 0 to 1 into out (count pairs). The parameter is
// accumulated by addition and forced to 1 at the end. Uses gfx_factorials: a
// factorial beyond 32! logs "under fac!" and counts as 0, so more than 33
// control points give no curve.
void gfx_bezier_curve(unsigned int n, const double* pts, int count, double* out);

// Quadratic Bezier of one coordinate at t.
float gfx_bezier2(float p0, float p1, float p2, float t);

// Perspective projection onto the render-size frame around its centre, y up;
// z not above 0.0001 becomes 0.00001 first. All three are updated in place.
void gfx_project(float* x, float* y, float* z, float focal);

// The same projection returning its three results: for loops that project
// many points, whose locals then need no address.
struct gfx_projected_point {
    float x, y, z;
};
gfx_projected_point gfx_projected(float x, float y, float z, float focal);

// (x, y) turned by angle about (cx, cy).
void gfx_rotate2d(float* out_x, float* out_y, float x, float y, float cx, float cy, float angle);

// (x, y, z) turned about the origin: about y by ay, then x by ax, then z by az.
void gfx_rotate3d(float* out_x, float* out_y, float* out_z, float x, float y, float z, float ax, float ay,
                  float az);
// The same for the point (x + dx, y + dy, z + dz).
void gfx_rotate3d_offset(float* out_x, float* out_y, float* out_z, float x, float y, float z, float dx, float dy,
                         float dz, float ax, float ay, float az);

// Unit normal of the triangle p1, p2, p3 (the cross product of p2 - p1 and
// p3 - p1); (0, 0, 0) for a triangle without area.
void gfx_tri_normal(float* out_x, float* out_y, float* out_z, float x1, float y1, float z1, float x2, float y2,
                    float z2, float x3, float y3, float z3);

// v <= lo gives a, v >= hi gives b; in between a + (b - a)(v - lo) / (hi - lo + 1),
// cut toward zero, so b is reached only at hi.
int gfx_map_range(int v, int lo, int hi, int a, int b);
