// The crypto source's harness with the show's own assets as the data folder
// (the crypto pictures and the fonts), FreeType started and the start-up
// pictures loaded. The strip's and the shooter's pictures and the quote are
// put back as they were after each test.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/engine_state.h"
#include "config/picture_load.h"
#include "gfx/font_ttf.h"
#include "sources/crypto/crypto_shooter.h"
#include "sources/crypto/crypto_strip.h"
#include "sources/crypto/src_crypto.h"
#include "tests/sources/source_harness.h"
#include "tests/test_paths.h"

struct CryptoAssetsTest : SourceTest {
    char quote[CRYPTO_QUOTE_BYTES];
    void SetUp() override
    {
        SourceTest::SetUp();
        memcpy(quote, crypto_quote, sizeof quote);
        release_pictures();
        std::filesystem::remove("dat");
        std::filesystem::create_directory_symlink(std::string(test_source_dir()) + "/assets", "dat");
        font_ttf_init();
        start(src_crypto_proc, "crypto");
    }
    void TearDown() override
    {
        release_pictures();
        font_ttf_done();
        memcpy(crypto_quote, quote, sizeof quote);
        SourceTest::TearDown();
    }
    static void release_pictures()
    {
        for (picture& p : src_crypto_pics)
            dpack_picture_release(&p);
        for (crypto_sign_step& s : crypto_sign_path)
            dpack_picture_release(&s.word_pic);
        for (picture& p : crypto_shooter_pics)
            dpack_picture_release(&p);
    }
    // A frame of the render size, every pixel the value.
    std::vector<uint32_t> blank(uint32_t value = 0) const
    {
        return std::vector<uint32_t>((size_t)width() * (height() + 1), value);
    }
};
