// One game per data folder: a second game started on a folder in use is refused at once, before
// it reads anything, and the folder is free again the moment the first game ends, even by a kill.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/TempDir.h"

extern char** environ;

namespace {

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Starts the program with its stdout and stderr going to `output`.
pid_t Start(const std::vector<std::string>& options, const std::string& output) {
    std::vector<std::string> args = {SD_STUNTDRIVE_EXE};
    args.insert(args.end(), options.begin(), options.end());
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

int Finish(pid_t pid) {
    int raw = 0;
    ::waitpid(pid, &raw, 0);
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
}

TEST(DataFolder, ASecondGameIsRefusedWhileTheFirstRunsAndWelcomeOnceItIsKilled) {
    TestSupport::TempDir dir;
    const std::string data = dir / "data";
    pid_t first =
        Start({"--headless", "--frames", "100000000", "--data-dir", data}, dir / "first.txt");
    ASSERT_GT(first, 0);
    struct Reaper {
        pid_t pid;
        ~Reaper() {
            if (pid > 0) {
                ::kill(pid, SIGKILL);
                ::waitpid(pid, nullptr, 0);
            }
        }
    } reaper{first};
    // Up and running, past start-up with the store open: then held there (a headless run with
    // nobody playing would soon end by its idle quit), as a game in play holds its folder.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (ReadFile(dir / "first.txt").find("headless") == std::string::npos) {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline) << ReadFile(dir / "first.txt");
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ::kill(first, SIGSTOP);

    const std::string second = dir / "second.txt";
    EXPECT_EQ(Finish(Start({"--headless", "--frames", "5", "--data-dir", data}, second)), 1);
    EXPECT_NE(ReadFile(second).find("stuntdrive: the data folder '" + data +
                                    "' is in use by another Stunt Drive"),
              std::string::npos)
        << ReadFile(second);
    EXPECT_EQ(ReadFile(second).find("[prefs]"), std::string::npos) << "it read the store";
    ASSERT_EQ(::waitpid(first, nullptr, WNOHANG), 0) << "the first game ended before the second";

    ::kill(first, SIGKILL);
    EXPECT_EQ(Finish(first), 128 + SIGKILL);
    reaper.pid = -1;
    const std::string third = dir / "third.txt";
    EXPECT_EQ(Finish(Start({"--headless", "--frames", "5", "--data-dir", data}, third)), 0)
        << ReadFile(third);
}

}  // namespace
