#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/plat_clock.h"
#include "platform/plat_instance.h"

namespace {

std::string temp_dir()
{
    char tmpl[] = "/tmp/zelvane-test-XXXXXX";
    const char* d = mkdtemp(tmpl);
    return d ? d : "";
}

// 1 when another open of the file can take the lock.
int lock_free(const char* path)
{
    int fd = open(path, O_RDWR);
    if (fd < 0)
        return -1;
    int r = flock(fd, LOCK_EX | LOCK_NB) == 0;
    close(fd);
    return r;
}

TEST(Instance, SecondHolderIsRefusedUntilTheFirstLetsGo)
{
    std::string dir = temp_dir();
    ASSERT_FALSE(dir.empty());
    setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
    char path[1024];
    plat_instance_path("Korvalt Zelvane", path, sizeof path);
    EXPECT_EQ(std::string(path), dir + "/Korvalt Zelvane.lock");

    ASSERT_EQ(plat_instance_lock("Korvalt Zelvane"), 1);
    EXPECT_TRUE(plat_instance_locked());
    EXPECT_EQ(lock_free(path), 0) << "another process would find the mark taken";
    plat_instance_unlock();
    EXPECT_FALSE(plat_instance_locked());
    EXPECT_EQ(lock_free(path), 1);

    // Somebody else holds it: we are the second instance.
    int fd = open(path, O_RDWR);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);
    EXPECT_EQ(plat_instance_lock("Korvalt Zelvane"), 0);
    close(fd);
    EXPECT_EQ(plat_instance_lock("Korvalt Zelvane"), 1);
    plat_instance_unlock();
    unlink(path);
    rmdir(dir.c_str());
}

TEST(Instance, WithoutRuntimeDirTheLockIsPerUserInTmp)
{
    unsetenv("XDG_RUNTIME_DIR");
    char path[1024];
    plat_instance_path("Korvalt Zelvane", path, sizeof path);
    EXPECT_EQ(std::string(path), "/tmp/Korvalt Zelvane-" + std::to_string(getuid()) + ".lock");
}

TEST(Instance, ProgramPathIsThisProgram)
{
    char path[2048];
    ASSERT_EQ(plat_program_path(path, sizeof path), 0);
    EXPECT_EQ(path[0], '/');
    EXPECT_NE(std::string(path).find("test_platform"), std::string::npos);
}

TEST(Spawn, WordsReachTheProgramAsTheyAreInTheWorkingDirectory)
{
    std::string dir = temp_dir();
    ASSERT_FALSE(dir.empty());
    char old[1024];
    ASSERT_NE(getcwd(old, sizeof old), nullptr);
    ASSERT_EQ(chdir(dir.c_str()), 0);
    // A shell would split or run these; the program must get them whole.
    const char* words[] = {"plain", "two words;$(echo x)", nullptr};
    int r = plat_spawn("/usr/bin/touch", words);
    ASSERT_EQ(chdir(old), 0);
    ASSERT_EQ(r, 0);
    std::string a = dir + "/plain", b = dir + "/two words;$(echo x)";
    struct stat st;
    // Wait for the started program (bounded: it only creates two files).
    for (int i = 0; i < 5000 && (stat(a.c_str(), &st) != 0 || stat(b.c_str(), &st) != 0); i++)
        plat_sleep_ms(2);
    EXPECT_EQ(stat(a.c_str(), &st), 0);
    EXPECT_EQ(stat(b.c_str(), &st), 0);
    unlink(a.c_str());
    unlink(b.c_str());
    rmdir(dir.c_str());
    EXPECT_EQ(plat_spawn("", words), -1);
    EXPECT_EQ(plat_spawn("/nonexistent/program", words), -1);
}

}  // namespace
