/*
 * Runs the Python FTP server script as a child process for the life of one object. The constructor
 * turns each option that differs from its default into a command-line flag, forks, and reads the
 * port that the child prints through a pipe. Commands() reads the log the script writes into the
 * object's own temporary folder. Stop() ends and reaps the child.
 */
#include "support/ftp_server.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sstream>
#include <stdexcept>

namespace ks::test {

FtpServer::FtpServer(const std::filesystem::path& root, const FtpServerOptions& options) {
    std::vector<std::string> args = {"/usr/bin/python3",
                                     KS_FTP_SERVER_SCRIPT,
                                     "--root",
                                     root.string(),
                                     "--user",
                                     kUser,
                                     "--password",
                                     kPassword,
                                     "--log",
                                     (m_dir / "commands.log").string()};
    if (options.totalLine) args.push_back("--total-line");
    if (options.emptyListForMissing) args.push_back("--empty-list-for-missing");
    if (options.stopAfter >= 0) {
        args.insert(args.end(), {"--stop-on", options.stopOn, "--stop-after",
                                 std::to_string(options.stopAfter)});
    }
    if (options.noSize) args.push_back("--no-size");
    if (!options.flood.empty()) args.insert(args.end(), {"--flood", options.flood});
    if (options.floodList) args.push_back("--flood-list");
    if (!options.drip.empty()) args.insert(args.end(), {"--drip", options.drip});
    if (options.dripSeconds >= 0)
        args.insert(args.end(), {"--drip-seconds", std::to_string(options.dripSeconds)});
    // "=" keeps a suffix that starts with a blank or a dash one argument.
    if (!options.listSuffix.empty()) args.push_back("--list-suffix=" + options.listSuffix);
    // The log exists and is empty from the start, so Commands() can read it before the server has
    // written anything.
    WriteFile(m_dir / "commands.log", "");

    int pipeFds[2];
    if (pipe(pipeFds) != 0) throw std::runtime_error("pipe failed");
    m_pid = fork();
    if (m_pid == 0) {
        // A test that crashes takes its server with it.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        // Only standard output reaches the parent, through the pipe; the child's other streams go
        // to /dev/null.
        dup2(pipeFds[1], STDOUT_FILENO);
        const int null = open("/dev/null", O_RDWR);
        dup2(null, STDERR_FILENO);
        dup2(null, STDIN_FILENO);
        close(pipeFds[0]);
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        // Reached only when execv fails; _exit keeps the child from running the test's code after
        // the fork.
        _exit(127);
    }
    // The parent closes its own write end so that a child which exits before printing ends the
    // read loop with end of file.
    close(pipeFds[1]);
    // The server prints its port once it listens.
    std::string line;
    pollfd ready{pipeFds[0], POLLIN, 0};
    char c = 0;
    while (poll(&ready, 1, 20000) > 0 && read(pipeFds[0], &c, 1) == 1 && c != '\n') line += c;
    close(pipeFds[0]);
    if (line.empty()) {
        Stop();
        throw std::runtime_error("the test FTP server did not start (python3-pyftpdlib missing?)");
    }
    m_port = std::stoi(line);
}

FtpServer::~FtpServer() { Stop(); }

std::vector<std::string> FtpServer::Commands() const {
    std::vector<std::string> commands;
    std::istringstream log(ReadFile(m_dir / "commands.log"));
    for (std::string line; std::getline(log, line);) commands.push_back(line);
    return commands;
}

void FtpServer::Stop() {
    // After a failed fork or an earlier Stop(), the pid is not positive, so a destructor that
    // follows an explicit Stop() does nothing.
    if (m_pid <= 0) return;
    kill(m_pid, SIGTERM);
    waitpid(m_pid, nullptr, 0);
    m_pid = -1;
}

}  // namespace ks::test
