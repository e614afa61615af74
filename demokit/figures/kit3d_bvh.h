// BVH motion files: a HIERARCHY of joints with offsets and channels, then
// MOTION values handed out to the joints' channels in running order. The
// file is read as words through a keyword state machine; each joint gets a
// rest matrix and one local matrix per motion frame, and joints named in
// the part table get a rigid body part.
#pragma once
#include <cstdint>
#include <istream>
#include <memory>
#include <string>
#include <vector>

#include "demokit/figures/kit3d_rigid.h"
#include "demokit/math/kit3d_math.h"

namespace kit3d {

enum bvh_channel {
    BVH_XPOSITION = 0,
    BVH_YPOSITION = 1,
    BVH_ZPOSITION = 2,
    BVH_ZROTATION = 3,
    BVH_XROTATION = 4,
    BVH_YROTATION = 5,
};

// Joints deeper than this end the reading (the tree's walks recurse).
#define BVH_MAX_DEPTH 256
// Bounds that keep a motion's memory in proportion to a real figure: past
// BVH_MAX_JOINTS joints (End Sites included) or a CHANNELS count above
// BVH_MAX_CHANNELS the reading ends with a line; motion matrices past
// BVH_MAX_MATRICES (all joints together) are dropped and counted.
#define BVH_MAX_JOINTS 1024
#define BVH_MAX_CHANNELS 6
#define BVH_MAX_MATRICES (1 << 20)
// The longest BVH file read; a folder, a FIFO or a longer file is refused
// with a line and fileNotFound.
#define BVH_MAX_FILE_BYTES (64 << 20)

struct bvh_joint {
    std::string name;  // empty for an End Site
    float offset[3] = {0.0f, 0.0f, 0.0f};
    // 0: the rest matrix; k >= 1: the local matrix of motion frame k - 1.
    std::vector<mat4> frames;
    rigid* part = nullptr;
    bvh_joint* parent = nullptr;
    std::vector<int32_t> channels;
    std::vector<bvh_joint*> children;
    int32_t depth = 0;
};

class bvh_motion {
public:
    // Loads the file; a fileNotFound from load leaves the constructor.
    explicit bvh_motion(std::string path);
    // The motion from words already open (path only names it in the lines).
    bvh_motion(std::istream& in, std::string path);
    // Releases every joint made (with its part).
    ~bvh_motion();
    bvh_motion(const bvh_motion&) = delete;
    bvh_motion& operator=(const bvh_motion&) = delete;

    // Not found: a line on stdout and fileNotFound.
    void load(std::string path);
    void load_stream(std::istream& in, const std::string& path);
    void parse_word(std::string word);
    // Rest matrices for j's subtree and the joints list.
    void collect_joints(bvh_joint* j);

    bool verbose = true;
    bvh_joint* root = nullptr;
    float frame_time = 0.0f;
    bvh_joint* current = nullptr;
    // Joints with children, depth first: the order of a motion line.
    std::vector<bvh_joint*> joints;
    int32_t state = 0;
    int32_t offset_index = 0;
    int32_t channel_index = 0;
    int32_t joint_index = 0;
    int32_t values_read = 0;
    int32_t channel_count = 0;
    mat4 translation;
    mat4 rotation_y;
    mat4 rotation_x;
    mat4 rotation_z;
    // While reading, the "Frames:" value; after load, the root's matrices.
    int32_t frame_count = 0;
    // Motion values with no joint or channel to take them (counted, dropped).
    int32_t values_dropped = 0;
    // Set when the file went past BVH_MAX_JOINTS or BVH_MAX_CHANNELS.
    bool refused = false;
    // Motion matrices made so far, all joints together.
    int32_t matrices_made = 0;

private:
    bvh_joint* make_joint(bvh_joint* parent);
    void motion_value(const std::string& word);
    void reset_channels();
    void release_parts();

    std::vector<std::unique_ptr<bvh_joint>> made_;
    bool collected_ = false;
    bool too_deep_ = false;
    void refuse(const char* what, int32_t limit);
};

// The model path of a joint name in the part table, null when it has none.
const char* bvh_part_path(const std::string& name);

}  // namespace kit3d
