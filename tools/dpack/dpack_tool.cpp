// zelvane_dpack: writes the show's data pack from a folder of assets.
//
//   zelvane_dpack pack <folder> <pack file>      a separate pack ("zelvane.dat")
//   zelvane_dpack append <folder> <program>      the pack appended to the program
//
// Every file below the folder becomes one entry, named by its path relative
// to the folder in lower case with '\' between folders, in name order;
// symbolic links are followed. Files and folders whose names begin with '.'
// are left out. `append` first removes a pack the program already carries
// and writes the program's pack mark. A folder without files is refused: no
// empty pack is written.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include <zlib.h>

#include "config/dpack.h"
#include "config/dpack_mark.h"
#include "platform/plat_endian.h"

namespace fs = std::filesystem;

struct asset {
    std::string name;   // pack name
    fs::path file;
};

static bool read_whole(const fs::path& file, std::vector<uint8_t>& out)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// Folders deeper than this are taken for a loop of symbolic links.
#define DPACK_TOOL_DEPTH 64

static bool list_assets(const fs::path& root, std::vector<asset>& out)
{
    std::error_code ec;
    if (!fs::is_directory(root, ec))
        return true;
    fs::recursive_directory_iterator it(root, fs::directory_options::follow_directory_symlink, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        if (it.depth() > DPACK_TOOL_DEPTH) {
            fprintf(stderr, "zelvane_dpack: folders nested too deep (a loop of links?): %s\n", it->path().c_str());
            return false;
        }
        // Lexically: a linked file keeps the name it has below the folder.
        const fs::path rel = it->path().lexically_relative(root);
        bool hidden = false;
        for (const auto& part : rel)
            hidden = hidden || part.string().rfind('.', 0) == 0;
        if (hidden) {
            if (it->is_directory())
                it.disable_recursion_pending();
            continue;
        }
        if (!it->is_regular_file())
            continue;
        std::string name;
        for (const auto& part : rel) {
            if (!name.empty())
                name += '\\';
            name += part.string();
        }
        std::transform(name.begin(), name.end(), name.begin(),
                       [](char c) { return c >= 'A' && c <= 'Z' ? (char)(c - 'A' + 'a') : c; });
        if (name.size() >= DPACK_NAME_LEN) {
            fprintf(stderr, "zelvane_dpack: name too long: %s\n", name.c_str());
            return false;
        }
        out.push_back({name, it->path()});
    }
    if (ec) {
        fprintf(stderr, "zelvane_dpack: cannot list %s: %s\n", root.c_str(), ec.message().c_str());
        return false;
    }
    std::sort(out.begin(), out.end(), [](const asset& a, const asset& b) { return a.name < b.name; });
    for (size_t i = 1; i < out.size(); i++) {
        if (out[i].name == out[i - 1].name) {
            fprintf(stderr, "zelvane_dpack: two files named %s\n", out[i].name.c_str());
            return false;
        }
    }
    if (out.size() > DPACK_MAX_ENTRIES) {
        fprintf(stderr, "zelvane_dpack: %zu files, at most %d fit\n", out.size(), DPACK_MAX_ENTRIES);
        return false;
    }
    return true;
}

static void put32(std::vector<uint8_t>& out, uint32_t v)
{
    uint8_t b[4];
    plat_put_le32(b, v);
    out.insert(out.end(), b, b + 4);
}

// The banner's fixed 64 bytes, at the pack's start and end.
static const char pack_banner[DPACK_BANNER_LEN + 1] = DPACK_BANNER;

// The whole pack: banner, entries, reserved field, directory, trailer.
static bool build_pack(const std::vector<asset>& assets, std::vector<uint8_t>& pack)
{
    pack.assign(pack_banner, pack_banner + DPACK_BANNER_LEN);
    std::vector<uint8_t> dir;
    uint32_t check = DPACK_CHECK_SEED;
    const uint8_t flag = 1;
    for (size_t i = 0; i < assets.size(); i++) {
        std::vector<uint8_t> content;
        if (!read_whole(assets[i].file, content) || content.size() >= (size_t)INT32_MAX) {
            fprintf(stderr, "zelvane_dpack: cannot read %s\n", assets[i].file.c_str());
            return false;
        }
        uLongf packed_len = compressBound((uLong)content.size());
        std::vector<uint8_t> packed(packed_len);
        if (compress2(packed.data(), &packed_len, content.data(), (uLong)content.size(), 9) != Z_OK) {
            fprintf(stderr, "zelvane_dpack: cannot compress %s\n", assets[i].file.c_str());
            return false;
        }
        packed.resize(packed_len);
        dpack_descramble(packed.data(), (int32_t)packed.size());
        put32(pack, (uint32_t)content.size() ^ DPACK_UNPACKED_MASK);
        pack.insert(pack.end(), packed.begin(), packed.end());

        const uint32_t size = (uint32_t)(DPACK_ENTRY_HEADER_LEN + packed.size());
        uint8_t rec[DPACK_DIR_ENTRY_LEN] = {};
        memcpy(rec, assets[i].name.c_str(), assets[i].name.size());
        for (int k = 0; k < DPACK_NAME_LEN; k++)
            rec[k] ^= dpack_name_mask(k);
        plat_put_le32(rec + DPACK_NAME_LEN, size ^ dpack_size_mask((int)i));
        rec[DPACK_NAME_LEN + 4] = (uint8_t)(flag ^ DPACK_FLAG_MASK);
        dir.insert(dir.end(), rec, rec + DPACK_DIR_ENTRY_LEN);
        check = dpack_check_step(check, size, flag);
    }
    put32(pack, 0);   // reserved
    pack.insert(pack.end(), dir.begin(), dir.end());
    const uint64_t span = pack.size() + DPACK_TRAILER_LEN;
    if (span > (uint64_t)INT32_MAX) {
        fprintf(stderr, "zelvane_dpack: the pack would exceed 2 GB\n");
        return false;
    }
    put32(pack, check);
    put32(pack, (uint32_t)assets.size() ^ DPACK_COUNT_MASK);
    put32(pack, (uint32_t)span ^ DPACK_SPAN_MASK);
    pack.push_back(DPACK_VERSION);
    pack.insert(pack.end(), pack_banner, pack_banner + DPACK_BANNER_LEN);
    return true;
}

// Length of a file without the pack it carries at its end (the whole length
// when it carries none).
static uint64_t length_without_pack(const std::vector<uint8_t>& file)
{
    const size_t n = file.size();
    if (n < DPACK_TRAILER_LEN)
        return n;
    const uint8_t* t = file.data() + n - DPACK_TRAILER_LEN;
    if (t[12] < DPACK_VERSION || memcmp(t + 13, DPACK_BANNER, DPACK_BANNER_LEN) != 0)
        return n;
    const uint64_t span = plat_get_le32(t + 8) ^ DPACK_SPAN_MASK;
    if (span < DPACK_FIXED_LEN || span > n || memcmp(file.data() + n - span, DPACK_BANNER, DPACK_BANNER_LEN) != 0)
        return n;
    return n - span;
}

// Writes the program's pack mark (see config/dpack_mark.h): the program
// then refuses to start from a file that does not end with this very pack.
// A file without the mark (not our program) gets the pack alone; a mark
// found twice is refused, as the program could read either.
static bool set_mark(std::vector<uint8_t>& program, const std::vector<uint8_t>& pack)
{
    dpack_mark_rec mark = dpack_mark_read();
    const uint8_t* magic = mark.magic;
    auto at = std::search(program.begin(), program.end(), magic, magic + DPACK_MARK_MAGIC_LEN);
    if (at == program.end())
        return true;
    if (std::search(at + 1, program.end(), magic, magic + DPACK_MARK_MAGIC_LEN) != program.end()) {
        fprintf(stderr, "zelvane_dpack: the program holds its pack mark twice\n");
        return false;
    }
    if ((size_t)(program.end() - at) < sizeof mark) {
        fprintf(stderr, "zelvane_dpack: the program's pack mark is cut short\n");
        return false;
    }
    mark.carries = 1;
    mark.span = (uint32_t)pack.size();
    mark.crc = (uint32_t)crc32(crc32(0L, Z_NULL, 0), pack.data(), (uInt)pack.size());
    mark.spare = 0;
    mark.file_length = (uint64_t)program.size() + pack.size();
    memcpy(&*at, &mark, sizeof mark);
    return true;
}

static bool write_file(const fs::path& file, const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write((const char*)a.data(), (std::streamsize)a.size());
    out.write((const char*)b.data(), (std::streamsize)b.size());
    out.close();
    if (!out) {
        fprintf(stderr, "zelvane_dpack: cannot write %s\n", file.c_str());
        return false;
    }
    return true;
}

int main(int argc, char** argv)
{
    if (argc != 4 || (strcmp(argv[1], "pack") != 0 && strcmp(argv[1], "append") != 0)) {
        fprintf(stderr, "usage: zelvane_dpack pack <folder> <pack file>\n"
                        "       zelvane_dpack append <folder> <program>\n");
        return 2;
    }
    std::vector<asset> assets;
    if (!list_assets(argv[2], assets))
        return 1;
    if (assets.empty()) {
        fprintf(stderr, "zelvane_dpack: no files in %s: no pack written\n", argv[2]);
        return 1;
    }
    std::vector<uint8_t> pack;
    if (!build_pack(assets, pack))
        return 1;

    if (strcmp(argv[1], "pack") == 0)
        return write_file(argv[3], {}, pack) ? 0 : 1;
    std::vector<uint8_t> program;
    if (!read_whole(argv[3], program)) {
        fprintf(stderr, "zelvane_dpack: cannot read %s\n", argv[3]);
        return 1;
    }
    program.resize(length_without_pack(program));
    if (!set_mark(program, pack))
        return 1;
    // Rewriting in place keeps the program's permissions.
    return write_file(argv[3], program, pack) ? 0 : 1;
}
