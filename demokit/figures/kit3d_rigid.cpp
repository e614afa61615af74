// The rigid body part.
#include "demokit/figures/kit3d_rigid.h"

#include <GL/glew.h>

#include <memory>

namespace kit3d {

// Holds one body part's geometry and draws it as lit triangles. The constructor copies the
// loader's lists, and the materials are copied as pointers, which the destructor deletes along
// with the loader. draw sends all faces in one batch under transform, while draw_with_lights sends
// them singly so that the lights can move between them. Both leave out faces that fail face_ok.
rigid::rigid(std::string path)
{
    std::unique_ptr<objloader> holder(new objloader(path));
    vertices = holder->vertices;
    normals = holder->normals;
    materials = holder->materials;
    use_alpha = holder->use_alpha;
    anchor = holder->anchor;
    // Released only after the copies, so the holder still frees the loader if one of them throws.
    model = holder.release();
}

rigid::~rigid()
{
    for (objloader_material* m : materials)
        delete m;
    delete model;
}

// emit_triangles calls this between glBegin and glEnd, where OpenGL allows only a few calls;
// material and colour changes are among them.
void rigid::set_material(const objloader_material& m) const
{
    glMaterialfv(GL_FRONT, GL_AMBIENT, m.ambient);
    glMaterialfv(GL_FRONT, GL_DIFFUSE, m.diffuse);
    glMaterialfv(GL_FRONT, GL_SPECULAR, m.specular);
    glMaterialfv(GL_FRONT, GL_EMISSION, m.emission);
    if (use_alpha)
        glColor4f(1.0f, 1.0f, 1.0f, m.alpha);
}

bool rigid::face_ok(const objloader_face& f) const
{
    // Corners count from 1 and index both lists. With 8 vertices and 6 normals, corner 7 is
    // refused, and so is 0.
    for (int32_t c : f.corners)
        if (c < 1 || (size_t)c > vertices.size() || (size_t)c > normals.size())
            return false;
    return true;
}

void rigid::emit_face(const objloader_face& f) const
{
    // The face is dropped whole, since a partial one would shift the grouping of the triangles
    // after it.
    if (!face_ok(f))
        return;
    for (int32_t c : f.corners) {
        const vec3& n = normals[(size_t)c - 1];
        const vec3& v = vertices[(size_t)c - 1];
        glNormal3f(n.x, n.y, n.z);
        glVertex3f(v.x, v.y, v.z);
    }
}

void rigid::emit_triangles()
{
    glBegin(GL_TRIANGLES);
    for (const objloader_material* m : materials) {
        set_material(*m);
        for (const objloader_face& f : m->faces)
            emit_face(f);
    }
    glEnd();
}

void rigid::draw()
{
    glPushMatrix();
    if (show_bounds)
        draw_world_box();
    glMultMatrixf(transform.m);
    glEnable(GL_LIGHTING);
    if (visible)
        emit_triangles();
    // Has to be off before the cross, because glColor has no effect on lit lines by default.
    glDisable(GL_LIGHTING);
    if (show_bounds) {
        draw_local_box();
        static const vec3 arms[3] = {{0.0f, 0.5f, 0.0f}, {0.5f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.5f}};
        glBegin(GL_LINES);
        glColor3f(0.2f, 0.3f, 1.0f);
        for (const vec3& a : arms) {
            vec3 p = vec3::add(anchor, a), q = vec3::subtract(anchor, a);
            glVertex3f(p.x, p.y, p.z);
            glVertex3f(q.x, q.y, q.z);
        }
        glEnd();
    }
    glPopMatrix();
}

void rigid::draw_with_lights(std::vector<light*> lights)
{
    glPushMatrix();
    glEnable(GL_LIGHTING);
    for (const objloader_material* m : materials) {
        set_material(*m);
        for (const objloader_face& f : m->faces) {
            if (!face_ok(f))
                continue;
            // Repeats on the CPU the transform and scale given to OpenGL below, to find where the
            // face's first corner lands.
            mat4 place = transform;
            place.scale_diagonal(6.5f, 7.5f, 6.5f);
            const vec3& first = vertices[(size_t)f.corners[0] - 1];
            vec3 p = place.transform_point(first.x, first.y, first.z);
            for (light* l : lights)
                if (l)
                    l->apply_at(p);
            glPushMatrix();
            glMultMatrixf(transform.m);
            glScalef(6.5f, 7.5f, 6.5f);
            // Light settings cannot change inside a glBegin pair, so each face gets its own.
            glBegin(GL_TRIANGLES);
            emit_face(f);
            glEnd();
            glPopMatrix();
        }
    }
    glDisable(GL_LIGHTING);
    glPopMatrix();
}

void rigid::compute_bounds()
{
    objloader_bounds_of(vertices, *this);
}

}  // namespace kit3d
