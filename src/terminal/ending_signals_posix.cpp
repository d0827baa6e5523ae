#include "calkowanie/ending_signals.hpp"

#include "terminal_guard_posix.hpp"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <iterator>
#include <mutex>
#include <stdexcept>

namespace calkowanie {

namespace {

constexpr int ending_signals[] = {SIGINT, SIGQUIT, SIGTERM, SIGHUP};

// Room for all that registers at once: the picture's file, the progress
// line and the terminal's settings.
constexpr std::size_t most_cleanups = 8;

// Read by the handler at any moment; a higher slot was taken later.
std::atomic<ending_signal_cleanup::cleanup_function> cleanups[most_cleanups];
static_assert(std::atomic<ending_signal_cleanup::cleanup_function>::is_always_lock_free);

// The actions before the handler, while it is set (`taken` > 0).
struct sigaction actions_before[std::size(ending_signals)];

// Only between registrations, never in the handler.
std::mutex registering;
std::size_t taken = 0;

extern "C" void clean_up_and_pass_on(int signal_number)
{
    const int saved_errno = errno;
    for (std::size_t i = most_cleanups; i-- > 0;) {
        if (const auto cleanup = cleanups[i].exchange(nullptr)) {
            cleanup(signal_number);
        }
    }
    for (std::size_t i = 0; i < std::size(ending_signals); ++i) {
        if (ending_signals[i] == signal_number) {
            sigaction(signal_number, &actions_before[i], nullptr);
        }
    }
    // Delivered as soon as this handler returns, to the action before.
    std::raise(signal_number);
    errno = saved_errno;
}

void set_handler()
{
    struct sigaction ours {};
    ours.sa_handler = clean_up_and_pass_on;
    // One ending signal at a time: the cleanups are not run twice over.
    sigemptyset(&ours.sa_mask);
    for (const int s : ending_signals) {
        sigaddset(&ours.sa_mask, s);
    }
    for (std::size_t i = 0; i < std::size(ending_signals); ++i) {
        sigaction(ending_signals[i], nullptr, &actions_before[i]);
        if (actions_before[i].sa_handler != SIG_IGN) {
            sigaction(ending_signals[i], &ours, nullptr);
        }
    }
}

void put_back_actions()
{
    for (std::size_t i = 0; i < std::size(ending_signals); ++i) {
        sigaction(ending_signals[i], &actions_before[i], nullptr);
    }
}

}  // namespace

ending_signal_cleanup::ending_signal_cleanup(cleanup_function cleanup)
{
    const std::lock_guard<std::mutex> one_at_a_time(registering);
    // Above every slot in use, so that the later cleanup runs first.
    std::size_t slot = most_cleanups;
    while (slot > 0 && cleanups[slot - 1].load() == nullptr) {
        --slot;
    }
    if (slot == most_cleanups) {
        throw std::length_error("too many cleanups for the ending signals");
    }
    if (taken++ == 0) {
        set_handler();
    }
    cleanups[slot].store(cleanup);
    slot_ = static_cast<int>(slot);
}

ending_signal_cleanup::~ending_signal_cleanup()
{
    const std::lock_guard<std::mutex> one_at_a_time(registering);
    cleanups[slot_].store(nullptr);
    if (--taken == 0) {
        put_back_actions();
    }
}

bool ending_signal_ignored(int signal_number)
{
    const std::lock_guard<std::mutex> one_at_a_time(registering);
    for (std::size_t i = 0; i < std::size(ending_signals); ++i) {
        if (ending_signals[i] == signal_number && taken > 0) {
            return actions_before[i].sa_handler == SIG_IGN;
        }
    }
    struct sigaction now {};
    sigaction(signal_number, nullptr, &now);
    return now.sa_handler == SIG_IGN;
}

}  // namespace calkowanie
