/*
 * Runs a program in a forked child, with its output and error streams sent to files in a temporary
 * folder. It waits for the child to end, then returns the exit status and both files' contents.
 */
#include "support/process.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "support/temp_dir.h"

namespace ks::test {

ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& args,
                         const std::map<std::string, std::string>& env,
                         const std::function<void(pid_t)>& started) {
    TempDir dir;
    const auto outFile = dir / "out";
    const auto errFile = dir / "err";
    pid_t pid = fork();
    if (pid == 0) {
        for (const auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
        // Exit code 126 means the streams could not be redirected; 127 means execv failed.
        if (!freopen(outFile.c_str(), "w", stdout) || !freopen(errFile.c_str(), "w", stderr))
            _exit(126);
        if (!freopen("/dev/null", "r", stdin)) _exit(126);
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(program.c_str()));
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    // Called before the wait, while the child may still be running.
    if (started) started(pid);
    int status = 0;
    waitpid(pid, &status, 0);
    ProcessResult result;
    // A child ended by a signal reports 128 plus the signal's number, so SIGKILL gives 137.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.out = ReadFile(outFile);
    result.err = ReadFile(errFile);
    return result;
}

}  // namespace ks::test
