// The midpoint sum on several threads, with the bits of the one-thread loop.
//
// The run is cut into blocks of `block` samples, dealt round-robin: thread t
// takes blocks t, t + T, t + 2T, ...  A thread fills in its block's points
// from the plan and takes their |sin x| into its own buffer, a vector at a
// time (abs_sine_block), which is where the time goes, while the other
// threads do the same.  Then, once the running sum of all blocks before it
// has come, it adds the block's terms |sin x| * h in order and hands the sum
// on to the thread of block j + 1.
//
// The additions are the one chain left, and while a thread adds, the next
// block's thread may be waiting.  So a thread adds beside the sine of the
// first part of its next block (term_sum), four terms to a point: the
// additions hide in the sine's work, and the sum moves on a quarter of the
// way into the block.  (Threads that claim blocks as they come free share
// the work out better in theory, but measured slower: a thread that holds
// two neighbouring blocks holds up the other.)
//
// Every partial sum is the very double the one-thread loop makes, and only
// one double a block crosses between cores.

#include "midpoint_sum.hpp"
#include "sine.hpp"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace {

// Beyond the 64-byte line, some processors fetch lines in pairs.
constexpr std::size_t cache_line = 128;

// Polls before a waiting thread goes to sleep: the value is usually a few
// microseconds away, and waking a sleeper costs more than that.
constexpr int spin_limit = 1 << 16;

// Terms added beside each point's sine of the next block.  With 1 the sum
// would be handed on only at the block's end, and the threads would take
// turns; with 4 the additions still hide in the sine fairly well.
constexpr std::size_t terms_per_point = 4;

// One value handed from the thread of block j - 1 to the thread of block j.
// A slot is reused T blocks later; by then its reader has long taken the old
// value, since everything it hands on depends on it.
//
// The reader polls, then sleeps on a condition variable.  (GCC 12's
// std::atomic::wait lost wake-ups here after a release store, and its
// fallback without futexes, as on Windows, has a known lost wake-up of its
// own.)  Writer and reader each store their flag, then read the other's, all
// sequentially consistent: either the writer sees the sleeper, or the sleeper
// sees the value before it sleeps.
struct alignas(cache_line) handoff {
    // (j + 1) mod 2^32 once the value of block j is in place: the slot only
    // ever holds block j or block j - T.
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

    void await(std::uint64_t block)
    {
        const std::uint32_t wanted = tag(block);
        for (int spin = 0; spin < spin_limit; ++spin) {
            if (sequence.load(std::memory_order_acquire) == wanted) {
                return;
            }
        }
        std::unique_lock<std::mutex> lock(mutex);
        sleeping.store(true);
        woken.wait(lock, [&] { return sequence.load() == wanted; });
        sleeping.store(false);
    }
};

class parallel_sum {
public:
    parallel_sum(const planned_sum& part, unsigned threads, std::size_t block)
        : part_(part), threads_(threads), block_(block),
          blocks_((part.plan.samples + block - 1) / block), sums_(new handoff[threads])
    {
        sums_[0].publish(0, part.sum_before);
    }

    void work(unsigned t, const progress_callback* progress)
    {
        std::uint64_t j = t;
        if (j >= blocks_) {
            return;
        }
        std::vector<double> terms(block_);
        std::vector<double> points(block_);
        handoff& mine = sums_[t];
        handoff& next = sums_[(t + 1) % threads_];
        std::size_t count = fill(j, terms.data());
        abs_sine_block(terms.data(), terms.data(), count);
        for (;; j += threads_) {
            // terms: |sin x| of block j
            const std::uint64_t ahead = j + threads_;
            const std::size_t ahead_count = ahead < blocks_ ? fill(ahead, points.data()) : 0;
            mine.await(j);
            // s += |sin x_k| * h in the order of k, beside the sine of the
            // first part of block j + T; the rest once the sum is handed on.
            term_sum chain{terms.data(), count, part_.h, mine.value};
            const std::size_t beside =
                std::min(ahead_count, (count + terms_per_point - 1) / terms_per_point);
            abs_sine_block(points.data(), points.data(), beside, chain);
            if (j + 1 == blocks_) {
                result_ = chain.s;
                return;
            }
            next.publish(j + 1, chain.s);
            if (progress != nullptr) {
                (*progress)({part_.samples_before + j * block_ + count, part_.samples_expected});
            }
            if (ahead_count == 0) {
                return;
            }
            abs_sine_block(points.data() + beside, points.data() + beside, ahead_count - beside);
            terms.swap(points);
            count = ahead_count;
        }
    }

    // Read once every thread has been joined.
    double result() const { return result_; }

private:
    // Block j's points into `to`; their count.
    std::size_t fill(std::uint64_t j, double* to) const
    {
        const std::uint64_t begin = j * block_;
        const auto count =
            static_cast<std::size_t>(std::min<std::uint64_t>(block_, part_.plan.samples - begin));
        fill_points(part_.plan, begin, count, to);
        return count;
    }

    const planned_sum& part_;
    unsigned threads_;
    std::size_t block_;
    std::uint64_t blocks_;
    // sums_[t] holds the sum before each of thread t's blocks in turn.
    std::unique_ptr<handoff[]> sums_;
    // Written by the one thread whose block ends the run.
    double result_ = 0.0;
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
            helpers.emplace_back([&sum, &gate, t] {
                if (gate.pass()) {
                    sum.work(t, nullptr);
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
    sum.work(0, progress);
    for (auto& helper : helpers) {
        helper.join();
    }
    return sum.result();
}
