// The hand-off of the GLSL pass's result to the shaders tool. The pass runs
// on the engine thread, the tool's render possibly on a render worker at the
// same time: the buffer belongs to the pass while snapshot_ready is 0 and to
// the tool while it is 1, and each side hands it over with a release store
// that the other side's acquire load sees before touching the pixels.
#include <algorithm>
#include <atomic>
#include <cstring>

#include "app/glshader.h"

static std::atomic_ref<int32_t> flag(int32_t& f)
{
    return std::atomic_ref<int32_t>(f);
}

void glshaders_snapshot_offer(const uint32_t* image, size_t size)
{
    glshader_state_rec& s = glshader_state;
    if (!image || !s.snapshot || flag(s.snapshot_ready).load(std::memory_order_acquire))
        return;
    if (!flag(s.snapshot_request).exchange(0, std::memory_order_acq_rel))
        return;
    memcpy(s.snapshot, image, std::min(size, s.snapshot_size));
    flag(s.snapshot_ready).store(1, std::memory_order_release);
}

int32_t glshaders_snapshot_take(uint32_t* frame, size_t size)
{
    glshader_state_rec& s = glshader_state;
    flag(s.snapshot_request).store(1, std::memory_order_release);
    if (!frame || !s.snapshot || !flag(s.snapshot_ready).load(std::memory_order_acquire))
        return 0;
    memcpy(frame, s.snapshot, std::min(size, s.snapshot_size));
    flag(s.snapshot_ready).store(0, std::memory_order_release);
    return 1;
}
