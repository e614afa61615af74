// Runs one of our tools (or any program) to its end with the given arguments:
// its exit status, or -1 when it did not run or did not exit by itself. Its
// output is thrown away, or written to the files given (stdout, stderr).
#pragma once
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <string>
#include <utility>
#include <vector>

extern char** environ;

inline int tool_run_to(const std::string& tool, std::vector<std::string> args, const char* out_path,
                       const char* err_path)
{
    args.insert(args.begin(), tool);
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t io;
    posix_spawn_file_actions_init(&io);
    posix_spawn_file_actions_addopen(&io, 1, out_path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&io, 2, err_path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid;
    const int r = posix_spawn(&pid, tool.c_str(), &io, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&io);
    int status = 0;
    if (r != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

inline int tool_run(const std::string& tool, std::vector<std::string> args)
{
    return tool_run_to(tool, std::move(args), "/dev/null", "/dev/null");
}
