// The animated figure.
#include "demokit/figures/kit3d_body.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>

#include "app/engine_trunc.h"
#include "demokit/mesh/kit3d_mesh.h"

namespace kit3d {

namespace {

// A joint's figure object: up to two moves, then a scale (0: none).
struct figure_row {
    // Compared exactly, case included, with the name of the joint being drawn.
    const char* joint;
    // How many rows of move are applied; the rows a table entry leaves out are zero.
    int32_t moves;
    float move[2][3];
    float scale;
    int32_t object;
};

// Used by style 1, after its scale of 44.16 and its y flip. The moves are therefore in scaled,
// flipped units: the head's -0.18 shifts the object by about +7.95 along the joint's own y.
const figure_row figure_set1[] = {
    {"head", 1, {{0.0f, -0.18f, 0.0f}}, 0.0f, 18},
    {"neck", 1, {{0.0f, -0.08f, 0.0f}}, 0.0f, 17},
    {"chest", 1, {{0.0f, -0.23f, 0.049f}}, 1.09f, 16},
    {"abdomen", 1, {{0.0f, 0.035f, -0.03f}}, 1.04f, 6},
    {"rThigh", 0, {}, 0.0f, 4},
    {"rCollar", 1, {{-0.07f, -0.053f, 0.0f}}, 0.0f, 14},
    {"lCollar", 1, {{0.07f, -0.053f, 0.0f}}, 0.0f, 15},
    {"lShldr", 1, {{0.119f, -0.06f, 0.0f}}, 1.1f, 12},
    {"rShldr", 1, {{-0.1f, -0.06f, 0.0f}}, 1.1f, 13},
    {"rForeArm", 1, {{-0.1f, -0.06f, -0.02f}}, 1.1f, 10},
    {"lForeArm", 1, {{0.154f, -0.06f, -0.02f}}, 1.1f, 11},
    {"lHand", 1, {{0.14f, -0.07f, 0.0f}}, 1.1f, 9},
    {"rHand", 1, {{-0.14f, -0.07f, 0.0f}}, 1.1f, 8},
    {"lThigh", 1, {{0.0f, 0.0f, 0.046f}}, 0.0f, 5},
    {"rShin", 1, {{-0.032f, 0.031f, -0.058f}}, 0.0f, 3},
    {"lShin", 1, {{0.032f, 0.021f, 0.033f}}, 0.0f, 3},
    {"lFoot", 1, {{0.042f, 0.05f, 0.14f}}, 0.0f, 1},
    {"rFoot", 1, {{-0.042f, 0.05f, 0.02f}}, 0.0f, 0},
};

// Used by style 2, after a scale of 46 and with no flip. Two moves simply add up: the head's y is
// 0.05 - 0.613 = -0.563, about -25.9 in the joint's units.
const figure_row figure_set2[] = {
    {"head", 2, {{0.0f, 0.05f, 0.0f}, {0.0105f, -0.613f, -0.04f}}, 0.0f, 0},
    {"neck", 2, {{0.0f, 0.05f, 0.0f}, {0.0175f, -0.499f, -0.02f}}, 0.0f, 1},
    {"chest", 1, {{0.0f, -0.221f, 0.0f}}, 0.0f, 2},
    {"hip", 1, {{0.0f, -0.091f, -0.04f}}, 0.0f, 11},
    {"abdomen", 2, {{0.0f, -0.107f, -0.08f}, {0.0f, 0.046f, 0.02f}}, 0.9f, 12},
    {"lCollar", 1, {{-0.0765f, -0.45f, -0.02f}}, 1.05f, 4},
    {"lShldr", 2, {{-0.149f, -0.357f, -0.04f}, {0.045f, 0.015f, 0.0f}}, 0.0f, 6},
    {"lForeArm", 2, {{-0.401f, -0.364f, -0.06f}, {0.045f, 0.015f, 0.0f}}, 0.0f, 8},
    {"lHand", 2, {{-0.69f, -0.37f, -0.06f}, {0.045f, 0.015f, 0.0f}}, 0.0f, 10},
    {"rCollar", 2, {{0.05f, 0.014f, 0.0f}, {-0.01125f, -0.45f, -0.02f}}, 1.05f, 3},
    {"rShldr", 1, {{0.117f, -0.314f, -0.02f}}, 0.0f, 5},
    {"rForeArm", 1, {{0.385f, -0.314f, -0.06f}}, 0.0f, 7},
    {"rHand", 1, {{0.647f, -0.32f, -0.06f}}, 0.0f, 9},
    {"lThigh", 2, {{-0.02275f, -0.07f, -0.04f}, {0.0f, 0.0f, 0.06f}}, 0.0f, 14},
    {"lShin", 0, {}, 0.0f, 16},
    {"lFoot", 0, {}, 0.0f, 18},
    {"rThigh", 2, {{0.07f, -0.116667f, -0.02f}, {0.0f, 0.0f, 0.04f}}, 0.0f, 13},
    {"rShin", 0, {}, 0.0f, 15},
    {"rFoot", 1, {{-0.0245f, -0.0536667f, 5.55112e-17f}}, 0.0f, 17},
};

// N is deduced from the array, so both tables share this search and can grow freely. The first
// match wins, and null means that the joint draws no object.
template <size_t N>
const figure_row* row_of(const figure_row (&set)[N], const std::string& name)
{
    for (const figure_row& r : set)
        if (name == r.joint)
            return &r;
    return nullptr;
}

// OpenGL applies the last call to the vertices first, so the scale changes the object's size but
// not its moves: the first set's chest still shifts by -0.23, not -0.23 x 1.09. With a null mesh
// only the matrix changes, and the caller's glPopMatrix undoes that.
void apply_row(const figure_row& r, kit3d_mesh* mesh)
{
    for (int32_t k = 0; k < r.moves; k++)
        glTranslatef(r.move[k][0], r.move[k][1], r.move[k][2]);
    if (r.scale != 0.0f)
        glScalef(r.scale, r.scale, r.scale);
    if (mesh)
        mesh->draw_objects(r.object);
}

}  // namespace

body::body(std::string path)
{
    init();
    motion = new bvh_motion(path);
}

body::body(std::istream& in, std::string path)
{
    init();
    motion = new bvh_motion(in, path);
}

// The identity at the bottom stands in for the root's parent. draw_joint reads matrix_stack.back()
// without a test, so this element must stay; each draw_joint pops just what it pushed.
void body::init()
{
    mat4 id;
    id.identity();
    matrix_stack.push_back(id);
}

body::~body()
{
    delete motion;
}

// Element 0 is the rest matrix, so 101 matrices mean 100 motion frames. A root whose matrices were
// never made gives -1, which is why callers test for n <= 0.
int32_t body::motion_frames() const
{
    if (!motion || !motion->root)
        return 0;
    return (int32_t)motion->root->frames.size() - 1;
}

// With N = 3 the position runs 1, 2, 3 and then 1 again, because 4 reaches N + 1.
void body::update()
{
    int32_t n = motion_frames();
    frame_position += 1.0f;
    if (n <= 0 || frame_position >= (float)(n + 1))
        frame_position = 1.0f;
}

// The mesh is kept in figure_mesh for draw_figure to use further down the walk, so it must outlive
// this call.
void body::draw_skeleton(kit3d_mesh* mesh, double p1, double p2, double spread)
{
    figure_mesh = mesh;
    glPushMatrix();
    if (show_bounds)
        draw_world_box();
    if (motion && motion->root)
        draw_joint(motion->root, p1, p2, spread);
    glPopMatrix();
}

// Builds j's matrix for the current position from its parent's matrix on the stack, draws what
// hangs on j, then recurses with the new matrix on top.
void body::draw_joint(bvh_joint* j, double p1, double p2, double spread)
{
    int32_t n = motion_frames();
    // n is the divisor in frame_of, and placed reads frames[0], so neither may be empty.
    if (!j || n <= 0 || j->frames.empty())
        return;
    // Motion frame i is element i + 1; a joint short of matrices uses its
    // last one.
    auto frame_of = [&](double position) -> const mat4& {
        // The modulo makes the motion loop. With n = 10, position 3 reads motion frame 3 in
        // element 4, while position 10 wraps to motion frame 0 in element 1.
        uint32_t i = (uint32_t)engine_trunc32(position) % (uint32_t)n;
        size_t k = std::min((size_t)i + 1, j->frames.size() - 1);
        return j->frames[k];
    };
    // Takes the parent's matrix with j's rest offset, then adds the frame's translation (elements
    // 12 to 14) and last its rotation. The rest offset has to come in here because the frame
    // matrices hold channel values only.
    auto placed = [&](const mat4& f) {
        mat4 a = mat4::multiply(matrix_stack.back(), j->frames[0]);
        a.translate(f.m[12], f.m[13], f.m[14]);
        a.multiply_rotation(f);
        return a;
    };
    mat4 a = placed(frame_of((double)frame_position));
    mat4 b = placed(frame_of((double)frame_position + 1.0));
    // At position 2.25 the result is a quarter of the way from a to b. update moves in whole steps
    // from 1, so t stays 0 unless frame_position is given a fraction from outside.
    float t = frame_position - truncf(frame_position);
    a = mat4::add(a, mat4::multiply_scalar(mat4::subtract(b, a), t));

    // The children find this blended matrix as their parent's; the pop after the loop restores the
    // stack for j's siblings.
    matrix_stack.push_back(a);
    for (bvh_joint* c : j->children) {
        // Style 0 needs this call once per child, for the bone from j to c. Styles 1 and 2 look
        // only at j's name.
        draw_figure(j, c, a, spread);
        // Childless joints stop here: they have a rest matrix but no motion matrices, and appear
        // only as the end of a bone.
        if (!c->children.empty())
            draw_joint(c, p1, p2, spread);
    }
    matrix_stack.pop_back();
}

void body::draw_figure(const bvh_joint* j, const bvh_joint* child, const mat4& a, double spread)
{
    if (figure_style == 0) {
        // Bones that lead to a further joint are red, those that end at a leaf orange.
        if (!child->children.empty())
            glColor3f(1.0f, 0.1f, 0.1f);
        else
            glColor3f(0.9f, 0.5f, 0.0f);
        glPushMatrix();
        glMultMatrixf(a.m);
        glBegin(GL_LINES);
        glVertex3f(0.0f, 0.0f, 0.0f);
        // The offset is in j's space, so the line needs only j's matrix and not the child's.
        glVertex3fv(child->offset);
        glEnd();
        glPopMatrix();
    } else if (figure_style == 1) {
        static const float ambient[4] = {0.9f, 0.6f, 0.3f, 1.0f};
        static const float diffuse[4] = {0.8f, 0.7f, 0.5f, 1.0f};
        static const float specular[4] = {0.3f, 0.3f, 0.3f, 1.0f};
        glPushMatrix();
        glMultMatrixf(a.m);
        glEnable(GL_LIGHTING);
        glMaterialfv(GL_FRONT, GL_AMBIENT, ambient);
        glMaterialfv(GL_FRONT, GL_DIFFUSE, diffuse);
        glMaterialfv(GL_FRONT, GL_SPECULAR, specular);
        glScalef(44.16f, 44.16f, 44.16f);
        name = j->name;
        glScalef(1.0f, -1.0f, 1.0f);
        glPushMatrix();
        if (const figure_row* r = row_of(figure_set1, j->name)) {
            // Comes before the table's move and adds to it: the head's y becomes -0.1 - 0.18 =
            // -0.28.
            if (lower_head == 1 && j->name == "head")
                glTranslatef(0.0f, -0.1f, 0.0f);
            apply_row(*r, figure_mesh);
        }
        glPopMatrix();
        glDisable(GL_LIGHTING);
        glPopMatrix();
    } else if (figure_style == 2) {
        glPushMatrix();
        const std::string& n = j->name;
        // These shifts come before the joint's matrix, so they run along the figure's x axis
        // however the arm is turned. With spread 1.5 the left arm's joints move by 0.5, rShldr and
        // rForeArm by -0.5. They are not part of a, so no joint inherits them.
        if (n == "lCollar" || n == "lShldr" || n == "lForeArm")
            glTranslatef((float)(spread - 1.0), 0.0f, 0.0f);
        else if (n == "rCollar")
            glTranslatef((float)(3.0 - spread), 0.0f, 0.0f);
        else if (n == "rShldr" || n == "rForeArm")
            glTranslatef((float)(1.0 - spread), 0.0f, 0.0f);
        glMultMatrixf(a.m);
        glScalef(46.0f, 46.0f, 46.0f);
        if (const figure_row* r = row_of(figure_set2, j->name))
            apply_row(*r, figure_mesh);
        glDisable(GL_LIGHTING);
        glPopMatrix();
    }
}

}  // namespace kit3d
