// The text sources' fixture: the source harness with the show's two fonts
// under "dat/fonts/", FreeType started, and text files and lists written
// under "dat/" (16-bit texts with their byte-order mark). The text tables,
// poemviz's work pictures and the font cache are emptied after each test.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/test_paths.h"
#include "app/mem.h"
#include "gfx/font_ttf.h"
#include "sources/generative/src_banner.h"
#include "sources/generative/src_poemviz.h"
#include "sources/generative/text_list.h"
#include "tests/sources/source_harness.h"

struct TextSourceTest : SourceTest {
    void SetUp() override
    {
        SourceTest::SetUp();
        text_list_forget(&poemviz_texts);
        text_list_forget(&banner_texts);
        std::filesystem::create_directories("dat/fonts");
        for (const char* f : {"arial.ttf", "default.ttf"})
            std::filesystem::create_symlink(std::string(test_source_dir()) + "/assets/fonts/" + f,
                                            std::string("dat/fonts/") + f);
        font_ttf_init();
    }
    void TearDown() override
    {
        mem_fail_countdown = 0;
        text_list_forget(&poemviz_texts);
        text_list_forget(&banner_texts);
        poemviz_forget();
        banner_forget();
        font_ttf_done();
        SourceTest::TearDown();
    }
    // A 16-bit text with its byte-order mark, and a zero unit after it when
    // unicode (its reader passes the last unit over).
    static std::string utf16(const std::string& s, bool unicode = false)
    {
        std::string b = "\xFF\xFE";
        for (char c : s) {
            b += c;
            b += '\0';
        }
        if (unicode)
            b += std::string(2, '\0');
        return b;
    }
    static void put(const std::string& path, const std::string& bytes)
    {
        if (std::filesystem::path(path).has_parent_path())
            std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }
    // A poemviz list of lines (CR LF) with its texts, then command 0.
    void start_poemviz(const std::vector<std::string>& lines)
    {
        std::string list;
        for (const std::string& l : lines)
            list += l + "\r\n";
        put("dat/poemviz/list.txt", list);
        start(src_poemviz_proc, "poemviz");
    }
    // A banner list of lines (CR LF), then command 0.
    void start_banner(const std::vector<std::string>& lines)
    {
        std::string list;
        for (const std::string& l : lines)
            list += l + "\r\n";
        put("dat/banner/list.txt", list);
        start(src_banner_proc, "banner");
    }
    // The words of text i.
    std::vector<poemviz_word*> words(int32_t i)
    {
        std::vector<poemviz_word*> out;
        for (poemviz_word* w = poemviz_texts.entries[i].words; w; w = w->next)
            out.push_back(w);
        return out;
    }
    static std::string ascii(const poemviz_word* w)
    {
        std::string s;
        for (int32_t k = 0; k < w->length / 2; k++)
            s += (char)w->text[k];
        return s;
    }
};
