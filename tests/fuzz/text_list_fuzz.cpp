// Text lists and their texts: the input up to its first zero byte is a list
// file, the rest a text file ("f.txt", also named by the seeds' lines). Both
// sources' tables read the list; the records must keep their fields
// terminated within their widths, at most 128 of them, and poemviz's words
// 1 to 1024 characters, zero-terminated, in the cloud and counted. FreeType
// is not started here (its own target fuzzes the renderer): words and texts
// stay unrendered.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "sources/generative/text_list.h"
#include "tests/fuzz/fuzz_folder.h"

namespace {

void check(bool ok)
{
    if (!ok)
        abort();
}

void check_table(const text_list& t)
{
    check(t.count >= 0 && t.count <= TEXT_LIST_MAX);
    for (int32_t i = 0; i < t.count; i++) {
        const text_list_entry& e = t.entries[i];
        check(memchr(e.path, 0, sizeof e.path) && memchr(e.name, 0, sizeof e.name));
        check(strnlen(e.font, sizeof e.font) < (size_t)t.font_len);
        check(e.spacing >= 0 && e.spacing <= TEXT_FACTOR_MAX && e.shift >= 0 && e.shift <= TEXT_FACTOR_MAX);
        check(e.size >= -1);
        int32_t n = 0;
        for (const poemviz_word* w = e.words; w; w = w->next, n++) {
            check(w->length >= 2 && w->length <= 2 * TEXT_WORD_MAX && w->length % 2 == 0);
            check(w->text[w->length / 2] == 0);
            check(w->x >= -512 && w->x <= 512 && w->y >= -512 && w->y <= 512 && w->z >= -512 && w->z <= 512);
        }
        check(n == e.word_count);
        check(t.split_words || !e.words);
    }
}

}  // namespace

// Once: a folder of our own, removed at exit, in which both sources' folders
// are one (both read the same list and text).
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz_folder_enter("text");
    std::filesystem::create_directories("dat/poemviz");
    std::filesystem::create_directory_symlink("poemviz", "dat/banner");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const uint8_t* zero = (const uint8_t*)memchr(data, 0, size);
    const size_t list_n = zero ? (size_t)(zero - data) : size;
    const char* text = (const char*)data + list_n + (zero ? 1 : 0);
    const size_t text_n = size - list_n - (zero ? 1 : 0);
    fuzz_file_put("dat/poemviz/list.txt", data, list_n);
    fuzz_file_put("dat/poemviz/f.txt", (const uint8_t*)text, text_n);
    text_list_read(&poemviz_texts, "poemviz\\list.txt");
    text_list_read(&banner_texts, "banner\\list.txt");
    check_table(poemviz_texts);
    check_table(banner_texts);
    // A "load" line on a full table takes nothing.
    if (poemviz_texts.count == TEXT_LIST_MAX)
        check(src_poemviz_load_list("a f.txt") == 0 && poemviz_texts.count == TEXT_LIST_MAX);
    text_list_forget(&poemviz_texts);
    text_list_forget(&banner_texts);
    return 0;
}
