// The decode tables as the BIOS source gets them: the tool's nasm include,
// assembled after a three-byte jump, gives the builder's bytes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "pcemu/pcemu_bios_tables.h"
#include "tests/temp_dir.h"
#include "tests/test_paths.h"

using PcemuTablesTool = TempDirTest;

TEST_F(PcemuTablesTool, IncludeAssemblesToTheBuildersBytes)
{
    if (system("command -v nasm >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "nasm is not installed";
    std::string tool = std::string(test_binary_dir()) + "/tools/pcbios/zelvane_pcbios_tables";
    ASSERT_EQ(system((tool + " tables.inc").c_str()), 0);
    put_text("image.asm", "cpu 8086\nbits 16\norg 0x100\n    jmp near start\n%include \"tables.inc\"\nstart:\n");
    ASSERT_EQ(system("nasm -f bin -o image.bin image.asm"), 0);
    std::vector<uint8_t> got = get_file("image.bin");
    std::vector<uint8_t> want(PCEMU_TABLES_END);
    pcemu_bios_tables(want.data());
    ASSERT_EQ(got.size(), (size_t)PCEMU_TABLES_END);
    EXPECT_EQ(got[0], 0xE9);
    EXPECT_EQ(got[1] | (got[2] << 8), (int)PCEMU_TABLES_END - 3);
    EXPECT_TRUE(std::equal(got.begin() + PCEMU_DIR_OFFSET, got.end(), want.begin() + PCEMU_DIR_OFFSET));
}
