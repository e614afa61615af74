// The BVH motion loader.
#include "demokit/figures/kit3d_bvh.h"

#include <cstdio>
#include <sstream>

#include "demokit/files/kit3d_file_text.h"
#include "platform/plat_file.h"
#include "platform/plat_path.h"

namespace kit3d {

namespace {

// Turns a BVH file into a joint tree with matrices per frame. load reads the whole text,
// load_stream feeds it word by word to parse_word, and state says what the next plain word means.
// made_ owns the joints, while root, current, parent and children only point into it; the parts
// are raw pointers that release_parts frees. The frame time's value triggers collect_joints, which
// fixes the order in which motion_value hands out numbers, so the hierarchy has to come first.
struct part_row {
    const char* joint;
    const char* path;  // null: the joint gets no part
};

// Names match exactly, case included, so a motion that uses the lower-case names of the figure
// tables in kit3d_body.cpp gets no parts.
const part_row part_table[] = {
    {"LeftKnee", "Other/obj/leftforeleg.obj"},
    {"RightKnee", "Other/obj/rightforeleg.obj"},
    {"LeftHip", "Other/obj/leftthigh.obj"},
    {"RightHip", "Other/obj/rightthigh.obj"},
    {"LeftAnkle", "Other/obj/leftfoot.obj"},
    {"RightAnkle", "Other/obj/rightfoot.obj"},
    {"Chest", nullptr},
    {"Chest2", "Other/obj/torso.obj"},
    {"LeftShoulder", "Other/obj/leftshoulder.obj"},
    {"RightShoulder", "Other/obj/rightshoulder.obj"},
    {"LeftElbow", "Other/obj/leftforearm.obj"},
    {"RightElbow", "Other/obj/rightforearm.obj"},
    {"LeftWrist", "Other/obj/lefthand.obj"},
    {"RightWrist", "Other/obj/righthand.obj"},
    {"Neck", "Other/obj/neck.obj"},
    {"Head", "Other/obj/head.obj"},
};

// The index is stored as the channel's code, so the order must match enum bvh_channel.
const char* const channel_words[6] = {"Xposition", "Yposition", "Zposition", "Zrotation", "Xrotation", "Yrotation"};

}  // namespace

// A listed joint without a model and an unlisted joint both give null, and the caller treats them
// alike.
const char* bvh_part_path(const std::string& name)
{
    for (const part_row& r : part_table)
        if (name == r.joint)
            return r.path;
    return nullptr;
}

bvh_motion::bvh_motion(std::string path)
{
    reset_channels();
    load(path);
}

bvh_motion::bvh_motion(std::istream& in, std::string path)
{
    reset_channels();
    if (verbose)
        printf("File \"%s\" found.\n", path.c_str());
    load_stream(in, path);
}

bvh_motion::~bvh_motion()
{
    release_parts();
}

// Setting part to null lets this run again in the destructor after a failed load_stream without a
// double delete.
void bvh_motion::release_parts()
{
    for (auto& j : made_) {
        delete j->part;
        j->part = nullptr;
    }
}

void bvh_motion::reset_channels()
{
    translation.identity();
    rotation_y.identity();
    rotation_x.identity();
    rotation_z.identity();
}

void bvh_motion::load(std::string path)
{
    char resolved[PLAT_PATH_MAX];
    std::string text;
    // Stays in force when the path cannot be resolved, so that case is reported as not found.
    int32_t reason = PLAT_FILE_MISSING;
    if (plat_path_resolve(path.c_str(), resolved, sizeof resolved) == 0)
        kit3d_file_text(resolved, BVH_MAX_FILE_BYTES, text, &reason);
    if (reason != PLAT_FILE_TAKEN) {
        if (reason == PLAT_FILE_MISSING)
            printf("File \"%s\" not found.\n", path.c_str());
        else
            printf("File \"%s\" refused: it %s.\n", path.c_str(), plat_file_reason_text(reason));
        throw fileNotFound();
    }
    std::istringstream in(text);
    if (verbose)
        printf("File \"%s\" found.\n", path.c_str());
    load_stream(in, path);
}

void bvh_motion::load_stream(std::istream& in, const std::string&)
{
    values_read = joint_index = channel_index = channel_count = 0;
    reset_channels();
    state = 0;
    std::string word;
    try {
        // A depth or count limit ends the loop without an exception, so the joints and matrices
        // read so far stay in use.
        while (!too_deep_ && !refused && in >> word)
            parse_word(word);
    } catch (const fileNotFound&) {
        // No motion is made: the parts built so far go with it.
        release_parts();
        // Thrown when a part's model is missing. If a constructor was calling, the destructor will
        // not run, so the parts have to be freed here; made_ frees the joints itself.
        throw fileNotFound();
    }
    // Replaces the count the file declared. It includes the rest matrix, so 100 motion frames give
    // 101.
    frame_count = root ? (int32_t)root->frames.size() : 0;
    if (verbose) {
        printf("framesNum = %d\n", frame_count);
        printf("frametime = %g\n", (double)frame_time);
        // An estimate for the printed line only, taking three channels per joint and six for the
        // root. 100 motion frames of 57 values give 5700 / 303 = 18, less 1 = 17. The wide type
        // keeps the product from overflowing.
        long long parts = frame_count > 0 ? (long long)values_read / ((long long)frame_count * 3) - 1 : 0;
        printf("%lld bodyparts\n", parts);
    }
}

void bvh_motion::refuse(const char* what, int32_t limit)
{
    printf("BVH: more than %d %s, the rest of the file is not read.\n", limit, what);
    fflush(stdout);
    refused = true;
}

bvh_joint* bvh_motion::make_joint(bvh_joint* parent)
{
    // Each joint is allocated on its own, so the plain pointers to it stay valid when made_ grows.
    made_.push_back(std::make_unique<bvh_joint>());
    bvh_joint* j = made_.back().get();
    j->parent = parent;
    if (parent) {
        j->depth = parent->depth + 1;
        parent->children.push_back(j);
    }
    return j;
}

// Keywords are tested first, whatever the state; other words fall through to the switch as values.
// States 5, 7 and 9 have no case there, so words after End, MOTION or Frame are ignored until the
// next keyword.
void bvh_motion::parse_word(std::string word)
{
    if (word == "HIERARCHY") {
        printf("%d\n", state);
        // goes on as a value word
    } else if (word == "OFFSET") {
        offset_index = 0;
        state = 1;
        return;
    } else if (word == "ROOT") {
        if (made_.size() >= BVH_MAX_JOINTS) {
            refuse("joints", BVH_MAX_JOINTS);
            return;
        }
        root = current = make_joint(nullptr);
        state = 4;
        return;
    } else if (word == "{") {
        return;
    } else if (word == "}") {
        // The root's closing brace leaves current at the root, since stepping to its parent would
        // give null.
        if (current && current != root) {
            current = current->parent;
            state = 0;
        }
        return;
    } else if (word == "JOINT" || word == "Site") {
        // Both need a joint to hang from.
        if (!current)
            return;
        // The root has depth 0, so the deepest joint made has depth 256. This bounds the recursion
        // in collect_joints and draw_joint.
        if (current->depth >= BVH_MAX_DEPTH) {
            too_deep_ = true;
            return;
        }
        if (made_.size() >= BVH_MAX_JOINTS) {
            refuse("joints", BVH_MAX_JOINTS);
            return;
        }
        current = make_joint(current);
        // JOINT takes the next word as its name; an End Site goes straight to state 0 and keeps
        // its name empty.
        state = word == "JOINT" ? 3 : 0;
        return;
    } else if (word == "CHANNELS") {
        state = 2;
        return;
    } else if (word == "End") {
        state = 5;
        return;
    } else if (word == "MOTION") {
        state = 7;
        return;
    } else if (word == "Frames:") {
        state = 8;
        return;
    } else if (word == "Frame") {
        state = 9;
        return;
    } else if (word == "Time:") {
        state = 10;
        return;
    }

    switch (state) {
    case 1:
        if (current && offset_index >= 0 && offset_index <= 2)
            current->offset[offset_index] = kit3d_atof32(word);
        // Counts the word even when no joint took it, so the state still ends after three.
        if (++offset_index > 2) {
            offset_index = 0;
            state = 0;
        }
        break;
    case 2:
        if (!current)
            break;
        // Zero means the count itself has not been read yet. For "3 Zrotation Xrotation Yrotation"
        // the first word sets 3 and the rest add codes 3, 4 and 5; an unknown word adds nothing.
        if (channel_count == 0) {
            channel_count = kit3d_atoi32(word);
            if (channel_count > BVH_MAX_CHANNELS) {
                refuse("channels on a joint", BVH_MAX_CHANNELS);
                return;
            }
        } else {
            for (int32_t c = 0; c < 6; c++)
                if (word == channel_words[c]) {
                    if (current->channels.size() >= BVH_MAX_CHANNELS) {
                        refuse("channels on a joint", BVH_MAX_CHANNELS);
                        return;
                    }
                    current->channels.push_back(c);
                    break;
                }
        }
        // Reached after the count too, so a count of 0 on a joint without channels ends the state
        // at once.
        if ((int64_t)current->channels.size() == (int64_t)channel_count) {
            state = 0;
            channel_count = 0;
        }
        break;
    case 3:
        if (!current)
            break;
        current->name = word;
        if (const char* path = bvh_part_path(word)) {
            // May throw fileNotFound, which passes through parse_word to the handler in
            // load_stream.
            rigid* r = new rigid(path);
            r->transform.m[10] = 1.0f;
            current->part = r;
        }
        state = 0;
        break;
    case 4:
        if (root)
            root->name = word;
        state = 0;
        break;
    case 8:
        frame_count = kit3d_atoi32(word);
        state = 0;
        break;
    case 10:
        frame_time = kit3d_atof32(word);
        state = 11;
        current = root;
        // A second frame time collects nothing again.
        if (root && !collected_) {
            // A second walk would put another rest matrix among the motion frames and list each
            // joint twice.
            collected_ = true;
            collect_joints(root);
        }
        break;
    case 11:
        motion_value(word);
        break;
    default:
        break;
    }
}

void bvh_motion::motion_value(const std::string& word)
{
    // Counts dropped values as well, so it is the number of motion words seen.
    values_read++;
    if (joints.empty()) {
        values_dropped++;
        return;
    }
    if (joint_index < 0 || (size_t)joint_index >= joints.size())
        joint_index = 0;
    bvh_joint* j = joints[(size_t)joint_index];
    if (j->channels.empty()) {
        // Nothing takes the value; the next joint takes the next one.
        values_dropped++;
        channel_index = 0;
        if ((size_t)++joint_index >= joints.size())
            joint_index = 0;
        return;
    }
    if (channel_index < 0 || (size_t)channel_index >= j->channels.size())
        channel_index = 0;
    int32_t code = j->channels[(size_t)channel_index];
    float v = kit3d_atof32(word);
    // Degrees become radians with the sign turned: 90 gives about -1.5708.
    float a = (float)((double)v * 3.141593 / -180.0);
    switch (code) {
    case BVH_XPOSITION:
        translation.translate(v, 0.0f, 0.0f);
        break;
    case BVH_YPOSITION:
        translation.translate(0.0f, v, 0.0f);
        break;
    case BVH_ZPOSITION:
        translation.translate(0.0f, 0.0f, v);
        break;
    case BVH_ZROTATION:
        rotation_z.rotate_z(a);
        break;
    case BVH_XROTATION:
        rotation_x.rotate_x(a);
        break;
    case BVH_YROTATION:
        rotation_y.rotate_y(a);
        break;
    default:
        break;
    }
    channel_index++;
    if ((size_t)channel_index >= j->channels.size()) {
        // The product is always translation, then Z, X and Y rotation, whatever order the file
        // lists the channels in. That is why each kind gathers in a matrix of its own until the
        // joint's last channel.
        mat4 m = mat4::multiply(translation, mat4::multiply(mat4::multiply(rotation_z, rotation_x), rotation_y));
        if (matrices_made < BVH_MAX_MATRICES) {
            j->frames.push_back(m);
            matrices_made++;
        } else {
            // Only the matrix is given up. The indices below still advance, so later values stay
            // lined up with their joints, and draw_joint falls back to a joint's last matrix.
            values_dropped += (int32_t)j->channels.size();
        }
        // The next joint must start from identity, or it would inherit this one's movement.
        reset_channels();
        channel_index = 0;
        joint_index++;
    }
    if ((size_t)joint_index >= joints.size())
        joint_index = 0;
}

// Goes parent first, in file order. Every joint reached gets a rest matrix as element 0, but only
// those with children join the list, so a leaf takes no motion values.
void bvh_motion::collect_joints(bvh_joint* j)
{
    if (!j)
        return;
    mat4 rest;
    rest.identity();
    rest.translate(j->offset[0], j->offset[1], j->offset[2]);
    j->frames.push_back(rest);
    if (!j->children.empty())
        joints.push_back(j);
    for (bvh_joint* c : j->children)
        collect_joints(c);
}

}  // namespace kit3d
