// The clip player's reader: one clip opened through the platform's clip
// reader, with the numbers the playback reads. Clips are regular files
// under "dat/aviplay/" only: a name resolving elsewhere (through a link, a
// folder above) is refused before the file is opened, with a line that
// says why.
#include <climits>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

#include "app/log.h"
#include "platform/plat_av_log.h"
#include "platform/plat_path.h"
#include "sources/video/aviplay/aviplay.h"

void avi_reader_lib_init()
{
    // The decoders' errors are lines of the show's log.
    plat_av_log_set_writer(log_text);
    plat_clip_lib_init();
}

// The real path of the clip file a list names, when it lies inside the
// clip folder; else a line says why not (before the reader's own message).
static bool in_clip_folder(const char* path, char* real)
{
    char file[PLAT_PATH_MAX], folder[PATH_MAX];
    // Clip paths come from lists: they stay below the current folder, and
    // the file they name inside the clip folder.
    if (plat_path_resolve_data(path, file, sizeof file) != 0 || !realpath(file, real)) {
        if (plat_path_is_confined(path))
            log_msg("aviplay: %s not found", path);
        else
            log_msg("aviplay: %s leads outside dat/aviplay/", path);
        return false;
    }
    const size_t n = realpath("dat/aviplay", folder) ? strlen(folder) : 0;
    if (n == 0 || strncmp(real, folder, n) != 0 || real[n] != '/') {
        log_msg("aviplay: %s leads outside dat/aviplay/", path);
        return false;
    }
    return true;
}

// Why the clip reader could not open a file inside the clip folder.
static void say_unreadable(const char* path, const char* real)
{
    struct stat st;
    if (stat(real, &st) == 0 && !S_ISREG(st.st_mode))
        log_msg("aviplay: %s is not a regular file", path);
    else
        log_msg("aviplay: %s cannot be read as a clip", path);
}

void avi_reader_lib_exit()
{
}

int32_t avi_reader_open(const char* path, avi_reader* r)
{
    *r = avi_reader{};
    r->owner = -1;
    char real[PATH_MAX];
    plat_clip_info info{};
    int32_t why = PLAT_CLIP_NO_FILE;
    if (path && in_clip_folder(path, real)) {
        why = plat_clip_open(real, &r->clip, &info);
        if (why == PLAT_CLIP_NO_FILE)
            say_unreadable(path, real);
    }
    switch (why) {
    case PLAT_CLIP_OK:
        break;
    case PLAT_CLIP_NO_STREAM:
        log_msg("error AVIFileGetStream");
        return why;
    case PLAT_CLIP_NO_INFO:
        log_msg("error AVIStreamInfo");
        return why;
    case PLAT_CLIP_NO_DECODER:
        log_msg("error AVIStreamGetFrameOpen");
        return why;
    default:
        log_msg("error AVIFileOpen");
        return why;
    }
    r->fps = info.fps;
    r->codec = info.codec;
    r->start = info.start;
    r->length = info.length;
    r->width = info.width;
    r->height = info.height;
    r->is_open = 1;
    return 0;
}

void avi_reader_close(avi_reader* r)
{
    if (!r->is_open)
        return;
    plat_clip_close(r->clip);
    r->clip = nullptr;
    r->is_open = 0;
    r->owner = -1;
}

const uint32_t* avi_reader_frame(avi_reader* r, int32_t f)
{
    if (!r->is_open || f < 0 || f >= r->length)
        return nullptr;
    const uint32_t* px = plat_clip_frame(r->clip, f + r->start);
    const int why = px || r->told ? 0 : plat_clip_refused_frames(r->clip);
    if (why == PLAT_CLIP_PAST_LARGEST)
        log_msg("aviplay: frames past %d x %d refused (%d x %d clip)", PLAT_CLIP_SIDE_MAX,
                (int)(PLAT_CLIP_PIXELS_MAX / PLAT_CLIP_SIDE_MAX), (int)r->width, (int)r->height);
    else if (why == PLAT_CLIP_NO_PICTURE)
        log_msg("aviplay: no picture decodes from the clip (%d x %d, %d frames)", (int)r->width, (int)r->height,
                (int)r->length);
    else if (why == PLAT_CLIP_CHANGED)
        log_msg("aviplay: the clip's file changed while it played (%d x %d, %d frames): it plays no more",
                (int)r->width, (int)r->height, (int)r->length);
    r->told = r->told || why;
    return px;
}

const uint32_t* avi_reader_frame_whole(avi_reader* r, int32_t f)
{
    if (!r->is_open)
        return nullptr;
    plat_clip_set_allowance(r->clip, INT64_MAX);
    plat_clip_set_time(r->clip, 0);
    const uint32_t* px = avi_reader_frame(r, f);
    plat_clip_set_allowance(r->clip, PLAT_CLIP_DECODE_PIXELS);
    plat_clip_set_time(r->clip, -1);
    return px;
}
