#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/plat_clock.h"
#include "platform/plat_instance.h"

namespace {

std::string file_text(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A copy of this program started by the relaunch test: it writes its pid,
// its name (/proc/self/comm) and its command line (/proc/self/cmdline) to
// the file the test names, as ps and top list it, and ends before any test
// runs.
const bool relaunched_copy_reports = [] {
    const char* out = getenv("ZELVANE_RELAUNCH_REPORT");
    if (!out || !out[0])
        return false;
    const std::string part = std::string(out) + ".part";
    FILE* f = fopen(part.c_str(), "wb");
    if (f) {
        const std::string text = std::to_string(getpid()) + "\n" + file_text("/proc/self/comm") +
                                 file_text("/proc/self/cmdline");
        fwrite(text.data(), 1, text.size(), f);
        if (fclose(f) == 0)
            rename(part.c_str(), out);
    }
    _exit(0);
}();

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

// The launcher's relaunch into the show: the new process is listed (ps,
// top) under the program's own name with the show's words, not as
// "/proc/self/exe win hdr fgpu".
TEST(Spawn, TheRelaunchIsListedUnderTheProgramsName)
{
    ASSERT_FALSE(relaunched_copy_reports);
    char self[2048];
    ASSERT_EQ(plat_program_path(self, sizeof self), 0);
    const std::string name = strrchr(self, '/') + 1;
    const std::string dir = temp_dir();
    ASSERT_FALSE(dir.empty());
    const std::string report = dir + "/report";
    setenv("ZELVANE_RELAUNCH_REPORT", report.c_str(), 1);
    const char* words[] = {"win", "hdr", "fgpu", nullptr};
    const int r = plat_relaunch(words);
    unsetenv("ZELVANE_RELAUNCH_REPORT");
    ASSERT_EQ(r, 0);
    // Wait for the copy's report (bounded: it writes it as it starts).
    struct stat st;
    for (int i = 0; i < 30000 && stat(report.c_str(), &st) != 0; i++)
        plat_sleep_ms(2);
    const std::string text = file_text(report);
    unlink(report.c_str());
    rmdir(dir.c_str());
    ASSERT_FALSE(text.empty()) << "the relaunched copy never reported";
    const size_t pid_end = text.find('\n'), comm_end = text.find('\n', pid_end + 1);
    ASSERT_NE(comm_end, std::string::npos) << text;
    const pid_t pid = (pid_t)atoi(text.c_str());
    int status = 0;
    EXPECT_EQ(waitpid(pid, &status, 0), pid);
    // The kernel keeps a name of at most 15 characters.
    EXPECT_EQ(text.substr(pid_end + 1, comm_end - pid_end - 1), name.substr(0, 15));
    const std::string args[] = {name, "win", "hdr", "fgpu"};
    std::string want;
    for (const std::string& a : args)
        want += a + '\0';
    EXPECT_EQ(text.substr(comm_end + 1), want);
}

}  // namespace
