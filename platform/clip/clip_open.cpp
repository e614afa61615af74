// Video clips through FFmpeg: libavformat reads, libavcodec decodes,
// libswscale turns the decoded frame into bottom-up 32-bit pixels. This
// file opens and closes clips and holds their settings; the decoding, the
// kept frames, the conversion, the file and the worker have files of their
// own.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <new>
#include <unistd.h>

#include "platform/clip/clip_internal.h"
#include "platform/plat_av_log.h"

extern "C" {
#include <libavutil/imgutils.h>
}

// The converter of the thread's last closed clip, kept for its next one:
// making one is most of a small clip's first frame, and the next clip mostly
// has the same size and pixel format (a new one is made when it has not).
namespace {

struct spare_converter {
    clip_converter conv{};
    ~spare_converter() { sws_freeContext(conv.sws); }
};
thread_local spare_converter spare;

}  // namespace

thread_local plat_clip* clip_talking;

// The clip a message of the library's is of: the one whose call runs on
// this thread, else the one whose decoder's context (or its thread's copy
// of it) said it; null none.
static plat_clip* clip_of(void* avcl)
{
    if (clip_talking)
        return clip_talking;
    if (avcl && *(const AVClass**)avcl == avcodec_get_class())
        return (plat_clip*)((AVCodecContext*)avcl)->opaque;
    return nullptr;
}

// The decoder's complaints of references it does not hold. A run that
// begins at a key frame of an open group of pictures (H.264's recovery
// points) lacks the pictures before it that the group's first pictures
// name: the pictures that lead the key frame (which the run does not show)
// and the bookkeeping of those after it (a picture told to let go of one
// the decoder never had). Forward play from before the key frame has them.
static const char* const clip_missing_refs[] = {
    "mmco: unref short failure",
    "reference picture missing during reorder",
    "Missing reference picture",
};

static bool missing_refs(const char* fmt)
{
    if (!fmt)
        return false;
    for (const char* m : clip_missing_refs)
        if (!strncmp(fmt, m, strlen(m)))
            return true;
    return false;
}

void clip_heard(void* avcl, int level, const char* fmt)
{
    if (level > AV_LOG_ERROR || !avcl || *(const AVClass**)avcl != avcodec_get_class())
        return;
    // The decoder's errors (its threads' copies of its context are the
    // clip's too; our parser's is not) of packets not excused: on threads
    // a picture it could not make whole is not marked, and this is all
    // that tells of it. Counted whatever the log prints.
    const AVCodecContext* ctx = (const AVCodecContext*)avcl;
    plat_clip* c = clip_of(avcl);
    const int64_t tag = ctx->reordered_opaque;
    if (!c || ctx->opaque != c || (tag & CLIP_EXCUSED) || ((tag & CLIP_FIRST_GROUP) && missing_refs(fmt)))
        return;
    c->codec_errors++;
}

// FFmpeg's log (platform/plat_av_log.cpp) writes an error of a clip's once
// (a damaged clip repeats the same complaint for every frame). Messages are
// told apart by their format text.
bool clip_said_before(void* avcl, const char* fmt)
{
    plat_clip* c = clip_of(avcl);
    if (!c)
        return false;
    // A clip whose file changed says so once, in the player's words: the
    // library's complaints of the bytes it read no more are let go.
    if (c->refused == PLAT_CLIP_CHANGED)
        return true;
    std::lock_guard<std::mutex> hold(c->said_lock);
    for (int32_t i = 0; i < c->said_count; i++)
        if (c->said[i] == fmt)
            return true;
    if (c->said_count >= CLIP_SAID_MAX)
        return true;
    c->said[c->said_count++] = fmt;
    return false;
}

// The codecs the JPEG decoder decodes: a damaged picture of theirs is
// refused rather than given decoded down to its damage.
static const AVCodecID clip_jpeg_codecs[] = {
    AV_CODEC_ID_MJPEG, AV_CODEC_ID_MJPEGB, AV_CODEC_ID_AMV, AV_CODEC_ID_SP5X, AV_CODEC_ID_SMVJPEG,
};

static bool clip_refuses_damage(AVCodecID codec_id)
{
    for (const AVCodecID id : clip_jpeg_codecs)
        if (id == codec_id)
            return true;
    return false;
}

// Whether the codec makes key frames alone (every picture decodes on its
// own).
static bool key_only_codec(AVCodecID id)
{
    const AVCodecDescriptor* d = avcodec_descriptor_get(id);
    return d && (d->props & AV_CODEC_PROP_INTRA_ONLY);
}

// The pictures of the stream's index that a player shows: an edit list
// (a clip trimmed without coding it again) has the pictures before the
// first one shown that it needs kept in the file and marked to be skipped
// (the decoder drops them); -1 where none is marked.
static int64_t shown_in_index(AVStream* st)
{
    const int count = avformat_index_get_entries_count(st);
    int64_t skipped = 0;
    for (int i = 0; i < count; i++)
        if (avformat_index_get_entry(st, i)->flags & AVINDEX_DISCARD_FRAME)
            skipped++;
    return skipped > 0 ? count - skipped : -1;
}

// Whether the stream's index has an entry for each of its frames, every
// one a key frame (a stream of an inter codec made of key frames alone).
static bool key_only_index(AVStream* st, int64_t frames)
{
    const int count = avformat_index_get_entries_count(st);
    if (count <= 0 || count < frames)
        return false;
    for (int i = 0; i < count; i++)
        if (!(avformat_index_get_entry(st, i)->flags & AVINDEX_KEYFRAME))
            return false;
    return true;
}

void plat_clip_lib_init()
{
    plat_av_log_init();
}

// A frame of the clip's pixels (with room after its last row), zeroed.
uint32_t* clip_frame_alloc(const plat_clip* c)
{
    return (uint32_t*)calloc((size_t)c->width * c->height + CLIP_ROW_SLACK, 4);
}

// The handle's converter left to the thread's next clip.
static void leave_converter(plat_clip* c)
{
    if (c->conv.sws) {
        sws_freeContext(spare.conv.sws);
        spare.conv = c->conv;
        c->conv = clip_converter{};
    }
}

// Handles closed while their workers ran: each worker frees its own once
// its step is done. How many are not freed yet, for waiting on them.
static std::mutex closing_lock;
static std::condition_variable closing_done;
static int32_t closing;

bool plat_clip_wait_closed(int32_t ms)
{
    std::unique_lock<std::mutex> l(closing_lock);
    return closing_done.wait_for(l, std::chrono::milliseconds(ms), [] { return closing == 0; });
}

// A program that ends while workers still free their handles waits for
// them a little (a worker decoding a large frame ends its step first).
static void wait_closed_at_exit()
{
    plat_clip_wait_closed(CLIP_EXIT_WAIT_MS);
}

void clip_worker_closed(plat_clip* c)
{
    // The close is done with the handle once it lets go of `post` (it tells
    // the worker to quit and wakes it under it).
    {
        std::lock_guard<std::mutex> l(c->post);
    }
    clip_free(c);
    std::lock_guard<std::mutex> l(closing_lock);
    closing--;
    closing_done.notify_all();
}

void plat_clip_close(plat_clip* c)
{
    if (!c)
        return;
    if (c->worker.joinable()) {
        // The caller does not wait for the worker's step (a large frame,
        // the codec's threads): the worker frees the handle after it.
        {
            std::unique_lock<std::mutex> w(c->work, std::try_to_lock);
            if (w.owns_lock())
                leave_converter(c);   // no step under way uses it
        }
        static std::once_flag at_exit;
        std::call_once(at_exit, [] { atexit(wait_closed_at_exit); });
        {
            std::lock_guard<std::mutex> l(closing_lock);
            closing++;
        }
        c->worker.detach();
        std::lock_guard<std::mutex> l(c->post);
        c->quit = 1;
        c->wake.notify_all();
        return;   // c is the worker's from here on
    }
    leave_converter(c);
    clip_free(c);
}

void clip_free(plat_clip* c)
{
    sws_freeContext(c->conv.sws);
    clip_kept_clear(c);
    av_frame_free(&c->frame);
    av_frame_free(&c->pend);
    av_frame_free(&c->out);
    for (AVFrame*& f : c->sorting)
        av_frame_free(&f);
    for (AVFrame*& f : c->untimed)
        av_frame_free(&f);
    av_packet_free(&c->packet);
    clip_pes_close(c);
    clip_order_free(c);
    avcodec_free_context(&c->codec);
    avformat_close_input(&c->fmt);
    if (c->io) {
        av_freep(&c->io->buffer);
        avio_context_free(&c->io);
    }
    clip_file_close(&c->file);
    for (unsigned i = 0; i < c->setup_count; i++)
        avcodec_parameters_free(&c->setup[i].par);
    free(c->setup);
    free(c->keys);
    free(c->spans);
    free(c->flaws);
    free(c->gaps);
    free(c->runs);
    free(c->pixels);
    free(c->back);
    free(c->rows);
    delete c;
}

static int fail(plat_clip* c, int why)
{
    plat_clip_close(c);
    return why;
}

int64_t clip_pixels_max = PLAT_CLIP_PIXELS_MAX;

void plat_clip_set_pixels_max(int64_t pixels)
{
    clip_pixels_max = pixels > 0 && pixels < PLAT_CLIP_PIXELS_MAX ? pixels : PLAT_CLIP_PIXELS_MAX;
}

void plat_clip_set_allowance(plat_clip* c, int64_t pixels)
{
    if (c)
        c->allowance = pixels;
}

// The allowance of clips opened after it is set.
static int64_t clip_allowance = PLAT_CLIP_DECODE_PIXELS;

void plat_clip_set_allowance_default(int64_t pixels)
{
    clip_allowance = pixels < 0 ? PLAT_CLIP_DECODE_PIXELS : pixels;
}

// The streams' details from their first packets. The decoders opened for
// them refuse frames of more pixels than a clip may have: a few header bytes
// can announce a frame of tens of megapixels, and a decoder would build its
// tables for it (and decode it) before the size is seen here.
static int find_stream_info(AVFormatContext* fmt)
{
    const unsigned n = fmt->nb_streams;
    AVDictionary** opts = n ? (AVDictionary**)av_calloc(n, sizeof *opts) : nullptr;
    if (n && !opts)
        return -1;
    for (unsigned i = 0; i < n; i++)
        av_dict_set_int(&opts[i], "max_pixels", clip_pixels_max, 0);
    const int r = avformat_find_stream_info(fmt, opts);
    for (unsigned i = 0; i < n; i++)
        av_dict_free(&opts[i]);
    av_free(opts);
    return r;
}

// Microseconds a call may decode for, for clips opened after it is set.
static int64_t clip_time_us = PLAT_CLIP_DECODE_US;

void plat_clip_set_time_default(int64_t us)
{
    clip_time_us = us < 0 ? PLAT_CLIP_DECODE_US : us;
}

void plat_clip_set_time(plat_clip* c, int64_t us)
{
    if (c)
        c->time_us = us < 0 ? clip_time_us : us;
}

// The containers of video files. Playlists and lists of files (HLS, concat,
// image sequences) and every other format are refused: a clip is one file.
static const char clip_formats[] =
    "avi,mov,mp4,m4a,3gp,3g2,mj2,matroska,webm,mpeg,mpegts,mpegvideo,m4v,h264,hevc,flv,ogg,mjpeg,ivf,nut,asf,"
    "yuv4mpegpipe,dv";

// The demuxer of the file: the probe's, except that a file of JPEG pictures
// end to end, which the probe takes for a pipe of separate images once its
// pictures are large enough (160 x 120 or so), is read as the raw MJPEG
// stream it is (each picture a frame at the stream's rate). Null when the
// probe knows no format.
static const AVInputFormat* clip_format(plat_clip* c, const char* path)
{
    const AVInputFormat* f = nullptr;
    if (av_probe_input_buffer2(c->io, &f, path, c->fmt, 0, c->fmt->format_probesize) < 0 || !f)
        return nullptr;
    if (!strcmp(f->name, "jpeg_pipe"))
        f = av_find_input_format("mjpeg");
    return f;
}

void clip_refuse(plat_clip* c, int why)
{
    int none = 0;
    c->refused.compare_exchange_strong(none, why);
}

// A demuxer that would open another file or address is refused.
static int io_open_refused(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**)
{
    return AVERROR(EPERM);
}

// The codec threads of a clip: up to CLIP_THREADS_MAX (or the number set),
// half the machine's cores (the engine's render workers and its own thread
// need the other half), at least one.
static int clip_threads_max = CLIP_THREADS_MAX;

void plat_clip_set_threads_max(int n)
{
    clip_threads_max = n < 1 || n > CLIP_THREADS_MAX ? CLIP_THREADS_MAX : n;
}

static int clip_threads()
{
    const long half = sysconf(_SC_NPROCESSORS_ONLN) / 2;
    const long n = half < clip_threads_max ? half : clip_threads_max;
    return n < 1 ? 1 : (int)n;
}

// A demuxer's context over the clip's reader (which stays the clip's: the
// context never closes it), that opens nothing else; false when none.
static bool new_input(plat_clip* c)
{
    c->fmt = avformat_alloc_context();
    if (!c->fmt)
        return false;
    c->fmt->pb = c->io;
    c->fmt->flags |= AVFMT_FLAG_CUSTOM_IO;
    c->fmt->io_open = io_open_refused;
    return true;
}

// The demuxer `format` opened in the clip's context (freed on failure).
static int open_input(plat_clip* c, const char* path, const AVInputFormat* format)
{
    AVDictionary* opts = nullptr;
    av_dict_set(&opts, "format_whitelist", clip_formats, 0);
    av_dict_set(&opts, "protocol_whitelist", "none", 0);
    const int r = avformat_open_input(&c->fmt, path, format, &opts);
    av_dict_free(&opts);
    return r;
}

// The streams' setup as the container's header gives it (before their
// first packets fill in the rest), kept to be compared with the header read
// again; false when it cannot be kept.
static bool keep_setup(plat_clip* c)
{
    const unsigned n = c->fmt->nb_streams;
    c->setup = n ? (clip_setup*)calloc(n, sizeof *c->setup) : nullptr;
    if (n && !c->setup)
        return false;
    c->setup_count = n;
    for (unsigned i = 0; i < n; i++) {
        const AVStream* st = c->fmt->streams[i];
        c->setup[i].time_base = st->time_base;
        c->setup[i].par = avcodec_parameters_alloc();
        if (!c->setup[i].par || avcodec_parameters_copy(c->setup[i].par, st->codecpar) < 0)
            return false;
    }
    return true;
}

// Whether a stream's setup from its header read again is the open's: the
// same codec, pictures, codec's setup and time base, so its packets decode
// as they did. A recorder that finishes rewrites none of them; another
// clip's header, written over the file's while the stream's packets are
// still the open's, may.
static bool same_setup(const clip_setup& s, const AVStream* st)
{
    const AVCodecParameters* a = s.par;
    const AVCodecParameters* b = st->codecpar;
    return a && s.time_base.num == st->time_base.num && s.time_base.den == st->time_base.den &&
           a->codec_type == b->codec_type && a->codec_id == b->codec_id && a->codec_tag == b->codec_tag &&
           a->format == b->format && a->width == b->width && a->height == b->height &&
           a->bits_per_coded_sample == b->bits_per_coded_sample && a->profile == b->profile &&
           a->level == b->level && a->field_order == b->field_order && a->color_range == b->color_range &&
           a->color_primaries == b->color_primaries && a->color_trc == b->color_trc &&
           a->color_space == b->color_space && a->chroma_location == b->chroma_location &&
           a->extradata_size == b->extradata_size &&
           (a->extradata_size <= 0 || !memcmp(a->extradata, b->extradata, (size_t)a->extradata_size));
}

int clip_reopen(plat_clip* c)
{
    if (!c->fmt)
        return -1;
    const AVInputFormat* format = c->fmt->iformat;
    const unsigned streams = c->fmt->nb_streams;
    avformat_close_input(&c->fmt);
    if (avio_seek(c->io, 0, SEEK_SET) < 0 || !new_input(c) || open_input(c, "", format) < 0)
        return -1;
    // The same file read again: the same streams, from its header, the
    // stream's setup the open's (else another clip's header was read: no
    // more frames).
    if (c->fmt->nb_streams != streams || c->stream >= (int)streams)
        return -1;
    if (c->stream >= (int)c->setup_count || !same_setup(c->setup[c->stream], c->fmt->streams[c->stream])) {
        clip_refuse(c, PLAT_CLIP_CHANGED);
        return -1;
    }
    for (unsigned i = 0; i < streams; i++)
        if ((int)i != c->stream)
            c->fmt->streams[i]->discard = AVDISCARD_ALL;
    return 0;
}

// A picture's buffer for a damaged stream's decoder, made black first: a
// part of the picture the decoder cannot make (a slice lost, where the
// decoder patches nothing, as HEVC's) shows black, not what the buffer held
// before (a picture decoded earlier: after a seek back, a later one), so it
// is alike whichever way it was reached.
static int black_buffer(AVCodecContext* ctx, AVFrame* f, int flags)
{
    const int r = avcodec_default_get_buffer2(ctx, f, flags);
    if (r >= 0) {
        const ptrdiff_t lines[4] = {f->linesize[0], f->linesize[1], f->linesize[2], f->linesize[3]};
        av_image_fill_black(f->data, lines, (AVPixelFormat)f->format, f->color_range, f->width, f->height);
    }
    return r;
}

int clip_codec_open(plat_clip* c, int threads)
{
    avcodec_free_context(&c->codec);
    const AVCodecParameters* par = c->fmt->streams[c->stream]->codecpar;
    const AVCodec* dec = avcodec_find_decoder(par->codec_id);
    if (!dec || !(c->codec = avcodec_alloc_context3(dec)) || avcodec_parameters_to_context(c->codec, par) < 0)
        return -1;
    c->codec->opaque = c;   // the codec's threads' messages are the clip's
    c->codec->reordered_opaque = clip_packet_tag(c->sent_seq, true, false);   // what it says before a packet is no damage
    // The codec's own threads: a large frame costs a call a share of its
    // decoding, not all of it (frame threads give the same pictures, a
    // packet later).
    c->codec->thread_count = threads;
    c->codec->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
    if (c->single)
        c->codec->get_buffer2 = black_buffer;
    // A stream may change its size on the way: a frame past the largest a
    // clip may have is not decoded (its call gives no frame).
    c->codec->max_pixels = clip_pixels_max;
    // A picture whose data the JPEG decoder finds damaged is refused, so the
    // frame before stands for it: let through, it would be decoded down to
    // the damage and hold below it whatever its buffer held before, a part
    // of another frame (which one hanging on the way the call came), and the
    // decoder marks nothing. Only the JPEG decoder is told so: told to
    // refuse, other decoders of key-frame-only codecs refuse whole pictures
    // too (the TIFF decoder every picture with a tag it does not know, as
    // its own encoder writes them), and they find no damage the more.
    if (clip_refuses_damage(par->codec_id))
        c->codec->err_recognition |= AV_EF_EXPLODE;
    c->errors_seen = c->codec_errors;
    return avcodec_open2(c->codec, dec, nullptr) < 0 ? -1 : 0;
}

// The header of a container a recorder writes, which it rewrites when it
// finishes (CLIP_HEADER_NONE for the others).
static int recorder_header(const AVInputFormat* f)
{
    return !strcmp(f->name, "matroska,webm") ? CLIP_HEADER_MATROSKA
           : !strcmp(f->name, "avi")         ? CLIP_HEADER_AVI
           : !strcmp(f->name, "flv")         ? CLIP_HEADER_FLV
                                             : CLIP_HEADER_NONE;
}

// Where the stream's packets begin in the file: the first one the open's
// scan read, or the index's earliest place (0 where not known). A header
// left out of the file check ends at or before it.
static int64_t packets_begin(plat_clip* c, bool scanned)
{
    if (scanned && c->rewind_pos <= 0)
        return 0;
    int64_t begin = scanned ? c->rewind_pos : INT64_MAX;
    AVStream* st = c->fmt->streams[c->stream];
    const int count = avformat_index_get_entries_count(st);
    for (int i = 0; i < count; i++) {
        const AVIndexEntry* e = avformat_index_get_entry(st, i);
        if (e && e->pos >= 0 && e->pos < begin)
            begin = e->pos;
    }
    return begin == INT64_MAX ? 0 : begin;
}

int plat_clip_open(const char* path, plat_clip** out, plat_clip_info* info)
{
    *out = nullptr;
    if (!path || !path[0])
        return PLAT_CLIP_NO_FILE;
    plat_clip* c = new (std::nothrow) plat_clip();
    if (!c)
        return PLAT_CLIP_NO_FILE;
    if (clip_file_open(&c->file, path) < 0)
        return fail(c, PLAT_CLIP_NO_FILE);
    clip_talk talk(c);
    c->last = c->held = c->goal = c->run_first = c->pend_from = c->back_n = c->want = c->reached = -1;
    c->hold_from = c->hold_to = -1;
    c->keep_from = c->keep_behind = c->below_for = -1;
    c->first_whole = c->marked_to = c->first_picture = -1;
    c->sync_pos = c->end_pos = -1;
    c->drain_dts = c->recv_pts = AV_NOPTS_VALUE;
    c->allowance = clip_allowance;
    c->time_us = clip_time_us;
    c->conv = spare.conv;
    spare.conv = clip_converter{};
    for (clip_kept& k : c->kept)
        k.n = k.to = -1;

    // FFmpeg reads the opened file through us: no protocol, no other file.
    const int io_size = 32768;
    uint8_t* io_buf = (uint8_t*)av_malloc(io_size);
    if (io_buf)
        c->io = avio_alloc_context(io_buf, io_size, 0, c, clip_file_read, nullptr, clip_file_seek);
    if (!c->io) {
        av_free(io_buf);
        return fail(c, PLAT_CLIP_NO_FILE);
    }
    if (!new_input(c))
        return fail(c, PLAT_CLIP_NO_FILE);
    const AVInputFormat* format = clip_format(c, path);
    if (!format || open_input(c, path, format) < 0 || !keep_setup(c) || find_stream_info(c->fmt) < 0)
        return fail(c, PLAT_CLIP_NO_FILE);
    c->stream = -1;
    for (unsigned i = 0; i < c->fmt->nb_streams; i++)
        if (c->stream < 0 && c->fmt->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO &&
            !(c->fmt->streams[i]->disposition & AV_DISPOSITION_ATTACHED_PIC))
            c->stream = (int)i;
    if (c->stream < 0)
        return fail(c, PLAT_CLIP_NO_STREAM);
    for (unsigned i = 0; i < c->fmt->nb_streams; i++)
        if ((int)i != c->stream)
            c->fmt->streams[i]->discard = AVDISCARD_ALL;
    if (!clip_pes_open(c))
        return fail(c, PLAT_CLIP_NO_FILE);
    AVStream* st = c->fmt->streams[c->stream];
    c->time_base = st->time_base;
    if (c->time_base.num <= 0 || c->time_base.den <= 0)
        return fail(c, PLAT_CLIP_NO_INFO);
    c->start_pts = st->start_time == AV_NOPTS_VALUE ? 0 : st->start_time;
    c->width = st->codecpar->width;
    c->height = st->codecpar->height;
    if (c->width <= 0 || c->height <= 0 || c->width > PLAT_CLIP_SIDE_MAX || c->height > PLAT_CLIP_SIDE_MAX ||
        (int64_t)c->width * c->height > clip_pixels_max)
        return fail(c, PLAT_CLIP_NO_INFO);
    AVRational rate = av_guess_frame_rate(c->fmt, st, nullptr);
    // A program stream of H.264 or MPEG-4 may time few of its pictures
    // (small pictures, many to a system packet), and the library's guess
    // from the steps between them can be any: its mean rate (the pictures
    // over their time) is the stream's.
    const AVCodecID id = st->codecpar->codec_id;
    if (c->pes.parser && !strcmp(c->fmt->iformat->name, "mpeg") && id != AV_CODEC_ID_MPEG1VIDEO &&
        id != AV_CODEC_ID_MPEG2VIDEO && st->avg_frame_rate.num > 0 && st->avg_frame_rate.den > 0)
        rate = st->avg_frame_rate;
    // An FLV whose times start before 0 (2^31 less them, see clip_fold31)
    // has the library's guess made from times that jump by 2^31 a moment
    // later; its header's rate is the stream's.
    c->folds = !strcmp(c->fmt->iformat->name, "flv");
    c->fold_ref = st->start_time;
    // An FLV whose times pass 2^32 (written with all 32 bits) has them
    // taken back below 0 by the library, but its index keeps the first key
    // frame at the time as written: it seeks by the key frames of the scan.
    c->folded = c->folds && st->start_time != AV_NOPTS_VALUE && st->start_time < 0;
    if (c->folds && st->start_time != AV_NOPTS_VALUE && clip_below_zero31(st->start_time) &&
        st->avg_frame_rate.num > 0 && st->avg_frame_rate.den > 0)
        rate = st->avg_frame_rate;
    c->fps = rate.num > 0 && rate.den > 0 ? av_q2d(rate) : 0.0;
    if (!(c->fps >= 0.01 && c->fps <= 10000.0))
        c->fps = CLIP_DEFAULT_FPS;

    const AVCodec* dec = avcodec_find_decoder(st->codecpar->codec_id);
    if (!dec)
        return fail(c, PLAT_CLIP_NO_DECODER);
    c->packet = av_packet_alloc();
    c->frame = av_frame_alloc();
    c->pend = av_frame_alloc();
    c->out = av_frame_alloc();
    bool sorting = true;
    for (AVFrame*& f : c->sorting)
        sorting = (f = av_frame_alloc()) && sorting;
    for (AVFrame*& f : c->untimed)
        sorting = (f = av_frame_alloc()) && sorting;
    if (!c->packet || !c->frame || !c->pend || !c->out || !sorting || clip_codec_open(c, clip_threads()) < 0)
        return fail(c, PLAT_CLIP_NO_DECODER);

    // The length: the container's count of frames, or one scan's, and at
    // least the frames' times up to the end of the last one (a stream of
    // variable rate has fewer frames than its time at its rate).
    c->tick = (double)c->time_base.den / (c->fps * c->time_base.num);
    const char* name = c->fmt->iformat->name;
    c->by_bytes = !strcmp(name, "mpegts") || !strcmp(name, "mpeg");
    c->by_decoding = !strcmp(name, "avi") || !strcmp(name, "mpegvideo");
    c->jumps = (c->fmt->iformat->flags & AVFMT_TS_DISCONT) != 0;
    c->timeless = !strcmp(name, "h264") || !strcmp(name, "hevc") || !strcmp(name, "m4v");
    int64_t frames = st->nb_frames, first = AV_NOPTS_VALUE;
    // A trimmed clip counts the pictures it shows, and its time (the edit's,
    // which may end a part of a frame after its last picture) adds frames
    // only as a stream of variable rate does, by more than one.
    const int64_t shown = frames > 0 ? shown_in_index(st) : -1;
    if (shown > 0)
        frames = shown;
    double end = 0;
    bool all_keys = false;
    const bool scanned = frames <= 0 || c->by_bytes;
    if (scanned) {
        frames = clip_scan_length(c, &end, &first, &all_keys);
        if (c->refused)
            return fail(c, PLAT_CLIP_NO_FILE);   // not rewound
        st = c->fmt->streams[c->stream];       // the demuxer may be made anew
        // A stream starts at its first time, where it tells none of its own
        // or one after it (a stream cut short, whose first packet is not the
        // first picture to be shown), or where the library's lies further
        // before it than a picture is held back in a stream whose damaged
        // times the scan dropped (the library may have taken one of them).
        const int64_t lead = std::max<int64_t>(CLIP_LEAD_FRAMES * clip_frame_ticks(c),
                                               CLIP_LEAD_S * (int64_t)c->time_base.den / c->time_base.num);
        if (first != AV_NOPTS_VALUE && (st->start_time == AV_NOPTS_VALUE || first < c->start_pts ||
                                        (c->flaw_count > 0 && (double)first - (double)c->start_pts > (double)lead))) {
            end -= (double)first - (double)c->start_pts;
            c->start_pts = first;
        }
        c->start_is_first = first != AV_NOPTS_VALUE && first == c->start_pts;
    } else if (st->duration != AV_NOPTS_VALUE && st->duration > 0)
        end = (double)st->duration;
    // A program or transport stream with times takes as many as they do:
    // one cut short begins with pictures shown before its first time, which
    // the count has too.
    const double by_time = std::ceil(end / c->tick - 0.01);
    if ((by_time > (double)frames + (shown > 0) || (c->jumps && !c->timeless && by_time >= 1)) &&
        by_time < (double)INT32_MAX)
        frames = (int64_t)by_time;
    if (frames <= 0 || frames > INT32_MAX)
        return fail(c, PLAT_CLIP_NO_INFO);
    c->length = (int32_t)frames;
    c->key_only = all_keys || key_only_codec(st->codecpar->codec_id) || key_only_index(st, frames);
    c->pixels = clip_frame_alloc(c);
    if (!c->pixels)
        return fail(c, PLAT_CLIP_NO_INFO);

    clip_file_opened(c, recorder_header(c->fmt->iformat), packets_begin(c, scanned));
    info->fps = c->fps;
    info->codec = st->codecpar->codec_tag;
    info->start = 0;
    info->length = c->length;
    info->width = c->width;
    info->height = c->height;
    *out = c;
    return PLAT_CLIP_OK;
}
