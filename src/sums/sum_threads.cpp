// The midpoint sum on several threads, with the bits of the one-thread loop.
//
// The run is cut into blocks of `block` samples, which the threads claim in
// order, each as soon as it has room: a core slowed by other work simply
// takes fewer blocks.  A thread fills in a claimed block's points from the
// plan and takes their |sin x| into a buffer of its own, a vector at a time
// (abs_sine_block), which is where the time goes.  It may hold up to
// blocks_held such blocks.  Whenever the running sum of all blocks before
// its first one has come, it adds that block's terms |sin x| * h in order and
// hands the sum on to whoever holds the next block; it waits only when it
// holds all it may, or when no blocks are left to claim.
//
// Holding several blocks is what keeps the threads from waiting on each
// other.  With one block held and one ahead, a thread that claimed two
// neighbouring blocks held the other up, and the threads ran in lock-step:
// measured slower than blocks dealt round-robin, which in turn lost to this
// whenever the machine was busy with other work.
//
// Every partial sum is the very double the one-thread loop makes, and only
// one double a block crosses between cores.

#include "midpoint_sum.hpp"
#include "calkowanie/sine.hpp"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace calkowanie {

namespace {

// Beyond the 64-byte line, some processors fetch lines in pairs.
constexpr std::size_t cache_line = 128;

// Polls before a waiting thread goes to sleep: the value is usually a few
// microseconds away, and waking a sleeper costs more than that.
constexpr int spin_limit = 1 << 16;

// Points filled in and taken through the sine at a time: 16 KB.
constexpr std::size_t fill_piece = 2048;

// Blocks a thread may hold with their sines taken, waiting for their sums:
// 512 KB of buffers, within a core's second-level cache.
constexpr std::size_t blocks_held = 4;

// s + terms[0] * h + terms[1] * h + ... in order.  Out of line, so that the
// compiler keeps s in a register: a round trip through memory would more than
// double the wait of each addition on the last.
[[gnu::noinline]] double add_terms(double s, const double* terms, std::size_t n,
                                   double h)
{
    for (std::size_t i = 0; i < n; ++i) {
        s += terms[i] * h;
    }
    return s;
}

// The sum before block j, handed from the holder of block j - 1 to the
// holder of block j.  Slot j mod R serves block j and is reused R blocks
// later, when its reader has long taken the old value, since every later sum
// depends on it.  The blocks claimed and not yet added are consecutive and
// at most blocks_held a thread, and R is more than that, so a slot never has
// two readers at once.
//
// The reader polls, then sleeps on a condition variable.  (GCC 12's
// std::atomic::wait lost wake-ups here after a release store, and its
// fallback without futexes, as on Windows, has a known lost wake-up of its
// own.)  Writer and reader each store their flag, then read the other's, all
// sequentially consistent: either the writer sees the sleeper, or the sleeper
// sees the value before it sleeps.
struct alignas(cache_line) handoff {
    // (j + 1) mod 2^32 once the value of block j is in place: the slot only
    // ever holds block j or block j - R.
    std::atomic<std::uint32_t> sequence{0};
    std::atomic<bool> sleeping{false};
    double value = 0.0;
    std::mutex mutex;
    std::condition_variable woken;

    static std::uint32_t tag(std::uint64_t block) { return static_cast<std::uint32_t>(block + 1); }

    void publish(std::uint64_t block, double v)
    {
        value = v;
        sequence.store(tag(block));
        if (sleeping.load()) {
            // Taking the lock waits until the reader is really asleep.
            { const std::lock_guard<std::mutex> lock(mutex); }
            woken.notify_one();
        }
    }

    bool has(std::uint64_t block) const
    {
        return sequence.load(std::memory_order_acquire) == tag(block);
    }

    void await(std::uint64_t block)
    {
        for (int spin = 0; spin < spin_limit; ++spin) {
            if (has(block)) {
                return;
            }
        }
        std::unique_lock<std::mutex> lock(mutex);
        sleeping.store(true);
        woken.wait(lock, [&] { return sequence.load() == tag(block); });
        sleeping.store(false);
    }
};

class parallel_sum {
public:
    parallel_sum(const planned_sum& part, unsigned threads, std::size_t block)
        : part_(part), block_(block), blocks_((part.plan.samples + block - 1) / block),
          slots_(threads * blocks_held + 1), sums_(new handoff[slots_])
    {
        sums_[0].publish(0, part.sum_before);
    }

    void work(const progress_callback* progress)
    {
        holdings mine;
        std::uint64_t reported = 0;
        for (;;) {
            if (add_ready_blocks(mine)) {
                return;  // this thread added the last block
            }
            if (progress != nullptr) {
                // The calling thread tells how far the sum has got, whoever
                // added the blocks.
                const std::uint64_t done = samples_added_.load(std::memory_order_relaxed);
                if (done > reported) {
                    reported = done;
                    (*progress)({part_.samples_before + done, part_.samples_expected});
                }
            }
            if (mine.claiming && mine.count < blocks_held) {
                claim_block(mine);
                continue;
            }
            if (mine.count == 0) {
                return;
            }
            // Full, or no blocks left: wait for the sum before the first.
            const std::uint64_t j = mine.held[mine.first].j;
            slot(j).await(j);
        }
    }

    // Read once every thread has been joined.
    double result() const { return result_; }

private:
    struct held_block {
        std::uint64_t j;
        std::size_t count;
        double* terms;
    };

    // The blocks a thread holds: held[first], held[first + 1], ... (mod
    // blocks_held), count of them, in block order.
    struct holdings {
        std::vector<double> buffers;
        held_block held[blocks_held];
        std::size_t first = 0;
        std::size_t count = 0;
        bool claiming = true;
    };

    // Adds every held block whose sum has come, in order, and hands each sum
    // on; true once the last block of the run is added.
    bool add_ready_blocks(holdings& mine)
    {
        while (mine.count != 0 && slot(mine.held[mine.first].j).has(mine.held[mine.first].j)) {
            const held_block& b = mine.held[mine.first];
            const double s = add_terms(slot(b.j).value, b.terms, b.count, part_.h);
            if (b.j + 1 == blocks_) {
                result_ = s;
                return true;
            }
            slot(b.j + 1).publish(b.j + 1, s);
            samples_added_.store(b.j * block_ + b.count, std::memory_order_relaxed);
            mine.first = (mine.first + 1) % blocks_held;
            --mine.count;
        }
        return false;
    }

    // Claims the next block and takes its sines; there is room for it.
    void claim_block(holdings& mine)
    {
        const std::uint64_t j = next_block_.fetch_add(1);
        if (j >= blocks_) {
            mine.claiming = false;
            return;
        }
        if (mine.buffers.empty()) {
            mine.buffers.resize(blocks_held * block_);
        }
        const std::size_t at = (mine.first + mine.count) % blocks_held;
        held_block& b = mine.held[at];
        b.j = j;
        b.terms = mine.buffers.data() + at * block_;
        b.count = static_cast<std::size_t>(
            std::min<std::uint64_t>(block_, part_.plan.samples - j * block_));
        // A piece at a time, so that the points are still in the first-level
        // cache when the sine reads them.
        for (std::size_t done = 0; done < b.count; done += fill_piece) {
            const std::size_t length = std::min(fill_piece, b.count - done);
            fill_points(part_.plan, j * block_ + done, length, b.terms + done);
            abs_sine_block(b.terms + done, b.terms + done, length);
        }
        ++mine.count;
    }

    handoff& slot(std::uint64_t j) { return sums_[j % slots_]; }

    const planned_sum& part_;
    std::size_t block_;
    std::uint64_t blocks_;
    std::size_t slots_;
    std::unique_ptr<handoff[]> sums_;
    alignas(cache_line) std::atomic<std::uint64_t> next_block_{0};
    // Samples whose terms are in the running sum: for progress reports.
    alignas(cache_line) std::atomic<std::uint64_t> samples_added_{0};
    // Written by the one thread whose block ends the run.
    alignas(cache_line) double result_ = 0.0;
};

// Holds the helper threads back until all of them exist, so that a failure to
// start one leaves no thread waiting for a block that nobody will add.
class start_gate {
public:
    // True once every helper has started, false if the start was abandoned.
    bool pass()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        opened_.wait(lock, [this] { return decided_; });
        return go_;
    }

    void decide(bool go)
    {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            decided_ = true;
            go_ = go;
        }
        opened_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable opened_;
    bool decided_ = false;
    bool go_ = false;
};

}  // namespace

double sum_on_threads(const planned_sum& part, unsigned threads, std::size_t block,
                      const progress_callback* progress)
{
    if (part.plan.samples == 0) {
        return part.sum_before;
    }
    parallel_sum sum(part, threads, block);
    start_gate gate;
    std::vector<std::thread> helpers;
    try {
        helpers.reserve(threads - 1);
        for (unsigned t = 1; t < threads; ++t) {
            helpers.emplace_back([&sum, &gate] {
                if (gate.pass()) {
                    sum.work(nullptr);
                }
            });
        }
    } catch (const std::system_error&) {
        gate.decide(false);
        for (auto& helper : helpers) {
            helper.join();
        }
        return sum_on_one_thread(part, block, progress);
    }
    gate.decide(true);
    // The calling thread is thread 0, and the only one that reports progress.
    sum.work(progress);
    for (auto& helper : helpers) {
        helper.join();
    }
    return sum.result();
}

}  // namespace calkowanie
