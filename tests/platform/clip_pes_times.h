// The times in the headers of a clip's video system packets (PES): read
// from a transport stream (PID 0x100) or a program stream (MPEG-1 or
// MPEG-2 packs, stream 0xE0 to 0xEF), and written again, as a bit error in
// a header changes them.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

// A video PES's showing time and decoding time (in 90 kHz units, the
// decoding time the showing time where the packet tells one only), and
// where each of them is in the file.
struct pes_time {
    int64_t pts, dts;
    size_t pts_at, dts_at;
};

// A 33-bit time of a PES header at `at`.
inline int64_t read_pes_time(const std::vector<uint8_t>& d, size_t at)
{
    return (int64_t)((d[at] >> 1) & 7) << 30 | (int64_t)d[at + 1] << 22 | (int64_t)(d[at + 2] >> 1) << 15 |
           (int64_t)d[at + 3] << 7 | (int64_t)(d[at + 4] >> 1);
}

// A 33-bit time of a PES header at `at` rewritten.
inline void write_pes_time(std::vector<uint8_t>& d, size_t at, int64_t t)
{
    t &= ((int64_t)1 << 33) - 1;
    d[at] = (uint8_t)((d[at] & 0xF1) | ((t >> 29) & 0x0E));
    d[at + 1] = (uint8_t)(t >> 22);
    d[at + 2] = (uint8_t)(((t >> 14) & 0xFE) | 1);
    d[at + 3] = (uint8_t)(t >> 7);
    d[at + 4] = (uint8_t)(((t << 1) & 0xFE) | 1);
}

// Leaves the PES whose showing time is at `pts_at` with no times, its
// header as long: in MPEG-2 its flags cleared and the times' bytes
// stuffing (false where other fields follow them); in MPEG-1 the times
// made the mark of none, the stuffing before the buffer size longer.
inline bool clear_pes_times(std::vector<uint8_t>& d, size_t pts_at)
{
    const size_t n = (d[pts_at] & 0x10) ? 10 : 5;
    if (pts_at < 9 || pts_at + n > d.size())
        return false;
    if (d[pts_at - 9] == 0 && d[pts_at - 8] == 0 && d[pts_at - 7] == 1 && (d[pts_at - 3] & 0xC0) == 0x80) {
        uint8_t& flags = d[pts_at - 2];
        if ((flags & 0x3F) || (size_t)((flags >> 6) == 3 ? 10 : 5) != n)
            return false;
        flags &= 0x3F;
        std::fill(d.begin() + (ptrdiff_t)pts_at, d.begin() + (ptrdiff_t)(pts_at + n), 0xFF);
        return true;
    }
    size_t from = pts_at;
    if ((d[pts_at - 2] & 0xC0) == 0x40) {
        // The buffer size moves on, after the longer stuffing.
        d[pts_at + n - 3] = d[pts_at - 2];
        d[pts_at + n - 2] = d[pts_at - 1];
        from = pts_at - 2;
        std::fill(d.begin() + (ptrdiff_t)from, d.begin() + (ptrdiff_t)(pts_at + n - 3), 0xFF);
    } else {
        std::fill(d.begin() + (ptrdiff_t)from, d.begin() + (ptrdiff_t)(pts_at + n - 1), 0xFF);
    }
    d[pts_at + n - 1] = 0x0F;
    return true;
}

// The times of the PES whose header begins at o (its start code) and ends
// before `end`, into *t; false when it carries none.
inline bool pes_header_times(const std::vector<uint8_t>& d, size_t o, size_t end, pes_time* t)
{
    size_t pts_at = 0, dts_at = 0;
    if (o + 9 <= end && (d[o + 6] & 0xC0) == 0x80) {
        // MPEG-2: flags, then the times.
        const int flags = d[o + 7] >> 6;
        if (flags < 2 || o + (flags == 3 ? 19 : 14) > end)
            return false;
        pts_at = o + 9;
        dts_at = flags == 3 ? o + 14 : pts_at;
    } else {
        // MPEG-1: stuffing, a buffer size, then the times.
        size_t i = o + 6;
        while (i < end && d[i] == 0xFF)
            i++;
        if (i + 2 < end && (d[i] & 0xC0) == 0x40)
            i += 2;
        if (i >= end || ((d[i] & 0xF0) != 0x20 && (d[i] & 0xF0) != 0x30) || i + ((d[i] & 0x10) ? 10 : 5) > end)
            return false;
        pts_at = i;
        dts_at = (d[i] & 0x10) ? i + 5 : i;
    }
    *t = pes_time{read_pes_time(d, pts_at), read_pes_time(d, dts_at), pts_at, dts_at};
    return true;
}

// Each video PES of a program stream (MPEG-1 or MPEG-2 packs, stream 0xE0
// to 0xEF), in the file's order: fn(where its start code is, its end).
template <typename Fn> void program_video_pes(const std::vector<uint8_t>& d, Fn fn)
{
    for (size_t i = 0; i + 6 <= d.size();) {
        if (d[i] != 0 || d[i + 1] != 0 || d[i + 2] != 1) {
            i++;
            continue;
        }
        const int code = d[i + 3];
        if (code == 0xBA) {
            // A pack header: MPEG-2's with its stuffing, or MPEG-1's.
            i += (d[i + 4] & 0xC0) == 0x40 && i + 14 <= d.size() ? 14 + (d[i + 13] & 7) : 12;
        } else if (code >= 0xBB) {
            const size_t end = std::min(d.size(), i + 6 + ((size_t)d[i + 4] << 8 | d[i + 5]));
            if (code >= 0xE0 && code <= 0xEF)
                fn(i, end);
            i = end;
        } else {
            i++;
        }
    }
}

// The times of a transport or program stream's video PES, in the file's
// order (those without a time left out).
inline std::vector<pes_time> video_pes_times(const std::vector<uint8_t>& d)
{
    std::vector<pes_time> times;
    pes_time t{};
    if (!d.empty() && d[0] == 0x47) {
        for (size_t p = 0; p + 188 <= d.size(); p += 188) {
            if (d[p] != 0x47 || ((d[p + 1] & 0x1F) << 8 | d[p + 2]) != 0x100 || !(d[p + 1] & 0x40))
                continue;
            const size_t o = p + 4 + (d[p + 3] & 0x20 ? 1 + d[p + 4] : 0);
            if (o + 6 <= p + 188 && d[o] == 0 && d[o + 1] == 0 && d[o + 2] == 1 && pes_header_times(d, o, p + 188, &t))
                times.push_back(t);
        }
        return times;
    }
    program_video_pes(d, [&](size_t o, size_t end) {
        if (pes_header_times(d, o, end, &t))
            times.push_back(t);
    });
    return times;
}

// A video PES of a program stream: where its payload begins and ends in
// the file, and whether its header carries a time.
struct pes_payload {
    size_t begin, end;
    bool timed;
};

// The video PES of a program stream (MPEG-1 or MPEG-2 packs), in the
// file's order.
inline std::vector<pes_payload> video_pes_payloads(const std::vector<uint8_t>& d)
{
    std::vector<pes_payload> out;
    program_video_pes(d, [&](size_t o, size_t end) {
        if (o + 9 > end)
            return;
        size_t at = 0;
        if ((d[o + 6] & 0xC0) == 0x80) {
            at = o + 9 + d[o + 8];   // MPEG-2: the header's length
        } else {
            at = o + 6;   // MPEG-1: stuffing, a buffer size, the times or none
            while (at < end && d[at] == 0xFF)
                at++;
            if (at + 2 < end && (d[at] & 0xC0) == 0x40)
                at += 2;
            at += at < end && (d[at] & 0xF0) == 0x30 ? 10 : at < end && (d[at] & 0xF0) == 0x20 ? 5 : 1;
        }
        pes_time t{};
        if (at <= end)
            out.push_back(pes_payload{at, end, pes_header_times(d, o, end, &t)});
    });
    return out;
}

// How many times a program stream's picture start code of four bytes is
// split between two video PES, its first zero ending one and the next,
// timed, beginning with the other three (00 00 01).
inline int32_t split_start_codes(const std::vector<uint8_t>& d)
{
    const std::vector<pes_payload> pes = video_pes_payloads(d);
    int32_t n = 0;
    for (size_t k = 0; k + 1 < pes.size(); k++) {
        const pes_payload &a = pes[k], &b = pes[k + 1];
        if (a.end > a.begin + 1 && a.end <= d.size() && b.begin + 3 <= b.end && d[a.end - 1] == 0 &&
            d[a.end - 2] != 0 && b.timed && d[b.begin] == 0 && d[b.begin + 1] == 0 && d[b.begin + 2] == 1)
            n++;
    }
    return n;
}
