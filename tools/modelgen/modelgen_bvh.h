// Our motions: the BVH text of a walk, made from a few sines, on the joint
// names of the animated figure's first figure set (hip as the root). Inline,
// so that tests, fuzz seeds and the demo's figures share one generator.
#pragma once
#include <cmath>
#include <cstdio>
#include <string>

// One joint of the walk's skeleton: its parent (index, -1 for the root),
// its offset, and whether an End Site closes it.
struct mg_bvh_joint {
    const char* name;
    int parent;
    float offset[3];
    bool end_site;
};

inline const mg_bvh_joint* mg_bvh_skeleton(int& count)
{
    static const mg_bvh_joint joints[] = {
        {"hip", -1, {0.0f, 0.0f, 0.0f}, false},
        {"abdomen", 0, {0.0f, 2.1f, 0.0f}, false},
        {"chest", 1, {0.0f, 4.9f, 0.0f}, false},
        {"neck", 2, {0.0f, 7.6f, 0.0f}, false},
        {"head", 3, {0.0f, 2.9f, 0.0f}, true},
        {"lCollar", 2, {1.2f, 6.3f, 0.0f}, false},
        {"lShldr", 5, {3.4f, 0.0f, 0.0f}, false},
        {"lForeArm", 6, {5.6f, 0.0f, 0.0f}, false},
        {"lHand", 7, {4.9f, 0.0f, 0.0f}, true},
        {"rCollar", 2, {-1.2f, 6.3f, 0.0f}, false},
        {"rShldr", 9, {-3.4f, 0.0f, 0.0f}, false},
        {"rForeArm", 10, {-5.6f, 0.0f, 0.0f}, false},
        {"rHand", 11, {-4.9f, 0.0f, 0.0f}, true},
        {"lThigh", 0, {2.0f, -0.4f, 0.0f}, false},
        {"lShin", 13, {0.0f, -8.4f, 0.0f}, false},
        {"lFoot", 14, {0.0f, -8.1f, 0.0f}, true},
        {"rThigh", 0, {-2.0f, -0.4f, 0.0f}, false},
        {"rShin", 16, {0.0f, -8.4f, 0.0f}, false},
        {"rFoot", 17, {0.0f, -8.1f, 0.0f}, true},
    };
    count = (int)(sizeof joints / sizeof joints[0]);
    return joints;
}

// The walk: frames motion frames of frame_time seconds, one stride every
// period frames. The root has six channels (position, then Z, X, Y
// rotation), every other joint three rotations.
inline std::string mg_bvh_walk(int frames, int period = 30, double frame_time = 1.0 / 30.0)
{
    int count = 0;
    const mg_bvh_joint* j = mg_bvh_skeleton(count);
    std::string out = "HIERARCHY\n";
    char line[256];
    // Depth-first over the table's order (children follow their parent).
    auto close_to = [&](int depth_now, int depth_want) {
        for (int d = depth_now; d > depth_want; d--)
            out += std::string((size_t)(d - 1) * 2, ' ') + "}\n";
    };
    auto depth_of = [&](int i) {
        int d = 0;
        for (; j[i].parent >= 0; i = j[i].parent)
            d++;
        return d;
    };
    int depth = 0;
    for (int i = 0; i < count; i++) {
        int d = depth_of(i);
        close_to(depth, d);
        std::string pad((size_t)d * 2, ' ');
        out += pad + (i == 0 ? "ROOT " : "JOINT ") + j[i].name + "\n" + pad + "{\n";
        snprintf(line, sizeof line, "%s  OFFSET %g %g %g\n", pad.c_str(), j[i].offset[0], j[i].offset[1],
                 j[i].offset[2]);
        out += line;
        out += pad + (i == 0 ? "  CHANNELS 6 Xposition Yposition Zposition Zrotation Xrotation Yrotation\n"
                             : "  CHANNELS 3 Zrotation Xrotation Yrotation\n");
        depth = d + 1;
        if (j[i].end_site) {
            snprintf(line, sizeof line, "%s  End Site\n%s  {\n%s    OFFSET 0 %g 0\n%s  }\n", pad.c_str(), pad.c_str(),
                     pad.c_str(), j[i].offset[1] < 0 ? -2.0 : 2.0, pad.c_str());
            out += line;
        }
    }
    close_to(depth, 0);
    snprintf(line, sizeof line, "MOTION\nFrames: %d\nFrame Time: %g\n", frames, frame_time);
    out += line;
    const double pi = 3.141592653589793;
    for (int f = 0; f < frames; f++) {
        double ph = 2.0 * pi * f / (period > 0 ? period : 1);
        double s = sin(ph), c = cos(ph);
        for (int i = 0; i < count; i++) {
            double z = 0, x = 0, y = 0;
            const std::string n = j[i].name;
            if (i == 0) {
                snprintf(line, sizeof line, "%.4f %.4f %.4f ", 0.0, 19.0 + 0.4 * cos(2 * ph), 0.3 * f);
                out += line;
                y = 4.0 * s;
            } else if (n == "lThigh" || n == "rThigh") {
                x = (n[0] == 'l' ? 1 : -1) * 25.0 * s;
            } else if (n == "lShin" || n == "rShin") {
                double k = (n[0] == 'l' ? 1 : -1) * c;
                x = k > 0 ? 40.0 * k : 0.0;
            } else if (n == "lShldr" || n == "rShldr") {
                z = (n[0] == 'l' ? -70.0 : 70.0);
                x = (n[0] == 'l' ? -1 : 1) * 20.0 * s;
            } else if (n == "lForeArm" || n == "rForeArm") {
                y = (n[0] == 'l' ? 1 : -1) * (15.0 + 10.0 * s);
            } else if (n == "abdomen" || n == "chest") {
                y = -2.0 * s;
            } else if (n == "head") {
                x = 3.0 * cos(2 * ph);
            }
            snprintf(line, sizeof line, "%.4f %.4f %.4f%s", z, x, y, i + 1 < count ? " " : "\n");
            out += line;
        }
    }
    return out;
}
