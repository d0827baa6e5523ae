// The one handler of the signals that end the program, seen from a child
// process that each case forks: what runs, in which order, and how the
// child ends.
#include "calkowanie/ending_signals.hpp"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <csignal>
#include <string>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace calkowanie;

namespace {

// The child's end of a pipe that the cleanups and handlers write to.
int told = -1;

void say(char c)
{
    [[maybe_unused]] const ssize_t written = ::write(told, &c, 1);
}

// Each writes its letter, and the signal's number as a letter after 'a'.
void first_cleanup(int signal_number)
{
    say('1');
    say(static_cast<char>('a' + signal_number));
}
void second_cleanup(int) { say('2'); }
extern "C" void own_handler(int)
{
    say('H');
    ::_exit(3);
}

struct child_end {
    std::string said;
    int status;
};

// Runs `body` in a child process; what it said and how it ended.
template <typename Body>
child_end in_child(Body body)
{
    int pipe_ends[2];
    EXPECT_EQ(::pipe(pipe_ends), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        // Ctrl+\ leaves no core file behind.
        const rlimit no_core{0, 0};
        ::setrlimit(RLIMIT_CORE, &no_core);
        ::close(pipe_ends[0]);
        told = pipe_ends[1];
        body();
        ::_exit(0);
    }
    ::close(pipe_ends[1]);
    child_end end{"", 0};
    char buffer[64];
    ssize_t got = 0;
    while ((got = ::read(pipe_ends[0], buffer, sizeof buffer)) > 0) {
        end.said.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(pipe_ends[0]);
    EXPECT_EQ(::waitpid(child, &end.status, 0), child);
    return end;
}

class EndingSignal : public testing::TestWithParam<int> {};

TEST_P(EndingSignal, RunsTheCleanupsLatestFirstAndEndsByTheSignal)
{
    const int signal_number = GetParam();
    const child_end end = in_child([signal_number] {
        std::signal(signal_number, SIG_DFL);
        const ending_signal_cleanup first(first_cleanup);
        const ending_signal_cleanup second(second_cleanup);
        std::raise(signal_number);
        say('!');  // never: the signal ends the child
    });
    EXPECT_EQ(end.said, std::string("21") + static_cast<char>('a' + signal_number));
    ASSERT_TRUE(WIFSIGNALED(end.status)) << end.status;
    EXPECT_EQ(WTERMSIG(end.status), signal_number);
}

TEST_P(EndingSignal, PassesTheSignalToTheHandlerSetBefore)
{
    const int signal_number = GetParam();
    const child_end end = in_child([signal_number] {
        std::signal(signal_number, own_handler);
        const ending_signal_cleanup first(first_cleanup);
        std::raise(signal_number);
    });
    EXPECT_EQ(end.said, std::string("1") + static_cast<char>('a' + signal_number) + "H");
    ASSERT_TRUE(WIFEXITED(end.status)) << end.status;
    EXPECT_EQ(WEXITSTATUS(end.status), 3);
}

TEST_P(EndingSignal, LeavesAnIgnoredSignalIgnored)
{
    const int signal_number = GetParam();
    const child_end end = in_child([signal_number] {
        std::signal(signal_number, SIG_IGN);
        const ending_signal_cleanup first(first_cleanup);
        std::raise(signal_number);
        say('!');
    });
    EXPECT_EQ(end.said, "!");
    ASSERT_TRUE(WIFEXITED(end.status)) << end.status;
    EXPECT_EQ(WEXITSTATUS(end.status), 0);
}

TEST_P(EndingSignal, PutsTheActionBackWhenTheLastCleanupEnds)
{
    const int signal_number = GetParam();
    const child_end end = in_child([signal_number] {
        std::signal(signal_number, own_handler);
        {
            const ending_signal_cleanup first(first_cleanup);
            { const ending_signal_cleanup second(second_cleanup); }
        }
        std::raise(signal_number);
    });
    EXPECT_EQ(end.said, "H");
    ASSERT_TRUE(WIFEXITED(end.status)) << end.status;
    EXPECT_EQ(WEXITSTATUS(end.status), 3);
}

TEST_P(EndingSignal, RunsOnlyTheCleanupsStillRegistered)
{
    const int signal_number = GetParam();
    const child_end end = in_child([signal_number] {
        std::signal(signal_number, SIG_DFL);
        const ending_signal_cleanup second(second_cleanup);
        { const ending_signal_cleanup first(first_cleanup); }
        std::raise(signal_number);
    });
    EXPECT_EQ(end.said, "2");
    ASSERT_TRUE(WIFSIGNALED(end.status)) << end.status;
    EXPECT_EQ(WTERMSIG(end.status), signal_number);
}

INSTANTIATE_TEST_SUITE_P(CtrlCQuitTerminationHangUp, EndingSignal,
                         testing::Values(SIGINT, SIGQUIT, SIGTERM, SIGHUP));

}  // namespace
#endif
