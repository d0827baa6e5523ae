// A signal that ends the program while its picture is being written leaves
// no new file beside the target, and an old picture as it was.  The child
// process that each case forks is stopped in the middle of the file's write
// by a limit on file sizes (its SIGXFSZ raises the ending signal), so the
// moment is the same on every machine.
#include "calkowanie/command_line.hpp"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace calkowanie;

namespace {

namespace fs = std::filesystem;

// Smaller than any picture: its write is cut short.
constexpr rlim_t file_size_limit = 1000;

volatile std::sig_atomic_t ending_signal = 0;

extern "C" void end_by_the_signal(int)
{
    std::raise(ending_signal);
}

struct signal_case {
    int signal_number;
    bool old_picture;
};

std::ostream& operator<<(std::ostream& out, const signal_case& c)
{
    return out << "signal " << c.signal_number << (c.old_picture ? " over an old picture" : "");
}

class PictureCutShort : public testing::TestWithParam<signal_case> {
protected:
    void SetUp() override
    {
        directory_ = fs::temp_directory_path() /
                     ("calkowanie_picture_cut_short_" + std::to_string(::getpid()));
        fs::remove_all(directory_);
        fs::create_directories(directory_);
    }
    void TearDown() override { fs::remove_all(directory_); }

    std::vector<std::string> entries() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(directory_)) {
            names.push_back(entry.path().filename().string());
        }
        return names;
    }

    fs::path directory_;
};

TEST_P(PictureCutShort, LeavesNoNewFileAndTheOldOneAsItWas)
{
    const signal_case c = GetParam();
    const fs::path target = directory_ / "wykres.svg";
    const std::string old_content = "old picture\n";
    if (c.old_picture) {
        std::ofstream(target, std::ios::binary) << old_content;
    }
    const pid_t child = ::fork();
    if (child == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, STDOUT_FILENO);
        ::dup2(null, STDERR_FILENO);
        ending_signal = c.signal_number;
        std::signal(c.signal_number, SIG_DFL);
        std::signal(SIGXFSZ, end_by_the_signal);
        const rlimit limit{file_size_limit, file_size_limit};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        const std::string file = target.string();
        const char* argv[] = {"calkowanie", "--plot", file.c_str(), "0", "6.3", "12"};
        run_command_line(static_cast<int>(std::size(argv)), argv);
        ::_exit(0);  // never, if the file was cut short
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the write was not cut short: status " << status;
    EXPECT_EQ(WTERMSIG(status), c.signal_number);
    if (c.old_picture) {
        EXPECT_EQ(entries(), std::vector<std::string>{"wykres.svg"});
        std::ifstream in(target, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), old_content);
    } else {
        EXPECT_EQ(entries(), std::vector<std::string>{});
    }
}

INSTANTIATE_TEST_SUITE_P(CtrlCAndTermination, PictureCutShort,
                         testing::Values(signal_case{SIGINT, false}, signal_case{SIGINT, true},
                                         signal_case{SIGTERM, false},
                                         signal_case{SIGTERM, true}));

}  // namespace
#endif
