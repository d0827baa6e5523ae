// The midpoint sum on several threads, with the bits of the one-thread loop.
//
// The run is cut into blocks of `block` samples, which the threads claim in
// order, each as soon as it has room: a core slowed by other work simply
// takes fewer blocks.  A thread takes the |sin x| of a claimed block's
// points, made from the plan, into a buffer of its own, a vector at a time
// (abs_sine_terms), which is where the time goes.  It may hold up to
// blocks_held such blocks.  Whenever the running sum of all blocks before
// its first one has come, it adds that block's terms |sin x| * h in order,
// alone or beside the next block's sines (take_sines says when), and hands
// the sum on to whoever holds the next block.
//
// Holding several blocks is what keeps the threads from waiting on each
// other.  With one block held and one ahead, a thread that claimed two
// neighbouring blocks held the other up, and the threads ran in lock-step:
// measured slower than blocks dealt round-robin, which in turn lost to this
// whenever the machine was busy with other work.
//
// A thread that another program's work has pushed off its core, though, holds
// up every block after its own for as long as the system keeps it off: a few
// milliseconds at a time, against a block's tens of microseconds.  So every
// thread beats a heartbeat as it works, and one that waits on the lowest block
// not yet added watches the heartbeat of the thread working on it.  When that
// has stood still for stall_time, the waiting thread takes the block over:
// it takes the block's sines itself, adds them, and hands the sum on.  The
// stalled thread, back on a core, finds its block added and drops it.  A block
// may so be added twice; both give the same double, and the first to hand its
// sum on is the one kept.
//
// Every partial sum is the very double the one-thread loop makes, and only
// one double a block crosses between cores.

#include "midpoint_sum.hpp"
#include "calkowanie/sine.hpp"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace calkowanie {

namespace {

using steady = std::chrono::steady_clock;

// Beyond the 64-byte line, some processors fetch lines in pairs.
constexpr std::size_t cache_line = 128;

// Points taken through the sine, or terms added, at a time, with a
// heartbeat after each: 16 KB, and a few microseconds.
constexpr std::size_t piece = 2048;

// Blocks a thread may hold with their sines taken, waiting for their sums:
// 512 KB of buffers, within a core's second-level cache.
constexpr std::size_t blocks_held = 4;

// A thread whose heartbeat has stood still this long is taken as stalled:
// dozens of pieces, where a working thread beats every few microseconds.
constexpr auto stall_time = std::chrono::microseconds(200);

// How long a thread polls for the sum it waits on, before it sleeps; and how
// long it sleeps before it looks again (unless the sum comes first and wakes
// it).  Polling longer measured slower with more threads than cores.
constexpr auto poll_time = std::chrono::microseconds(20);
constexpr auto nap_time = std::chrono::microseconds(200);

// Polls between two looks at the clock.
constexpr int polls_per_look = 64;

static_assert(std::atomic<double>::is_always_lock_free);

// s + terms[0] + terms[1] + ... in order.  Out of line, so that the
// compiler keeps s in a register: a round trip through memory would more than
// double the wait of each addition on the last.
[[gnu::noinline]] double add_terms(double s, const double* terms, std::size_t n)
{
    for (std::size_t i = 0; i < n; ++i) {
        s += terms[i];
    }
    return s;
}

// Written by its own thread only.
struct alignas(cache_line) heartbeat {
    std::atomic<std::uint64_t> beats{0};

    void beat()
    {
        beats.store(beats.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
    }
};

// Block j's slot, j mod R, reused R blocks later: who works on block j, and
// the sum before it, handed from whoever adds block j - 1 to whoever adds
// block j.  The blocks claimed and not yet added are consecutive and at most
// blocks_held a thread, and R is more than that, so block j - R has been
// added by the time block j is claimed.
//
// A sum is handed on once: the state goes from an older block's to "being
// written" by a compare-and-swap, which a second thread adding the same block
// (or a late one, after the slot has moved on) loses.  A reader that read a
// value overwritten by a later block's can only hand on a sum whose slot has
// moved on already, and loses likewise.
//
// The reader polls, then sleeps on a condition variable.  (GCC 12's
// std::atomic::wait lost wake-ups here after a release store, and its
// fallback without futexes, as on Windows, has a known lost wake-up of its
// own.)  Writer and reader each write their side, then read the other's, all
// sequentially consistent: either the writer sees the sleeper, or the sleeper
// sees the value before it sleeps.
struct alignas(cache_line) block_slot {
    // 2 (j + 1) once the sum before block j is in place, one more while it
    // is written; it only ever grows.
    std::atomic<std::uint64_t> state{0};
    std::atomic<double> value{0.0};
    // j + 1 once block j is claimed, and the thread working on it: its
    // claimer, or a thread that took it over.
    std::atomic<std::uint64_t> claimed{0};
    std::atomic<unsigned> worker{0};
    std::atomic<int> sleepers{0};
    std::mutex mutex;
    std::condition_variable woken;

    static std::uint64_t ready(std::uint64_t block) { return 2 * (block + 1); }

    // False if another thread handed on the sum before this block first.
    bool publish(std::uint64_t block, double v)
    {
        std::uint64_t seen = state.load();
        do {
            if (seen >= ready(block)) {
                return false;
            }
        } while (!state.compare_exchange_weak(seen, ready(block) + 1));
        value.store(v, std::memory_order_relaxed);
        state.store(ready(block));
        if (sleepers.load() != 0) {
            // Taking the lock waits until each sleeper is really asleep.
            { const std::lock_guard<std::mutex> lock(mutex); }
            woken.notify_all();
        }
        return true;
    }

    bool has(std::uint64_t block) const
    {
        return state.load(std::memory_order_acquire) == ready(block);
    }

    // The sum before this block or a later one has been handed on.
    bool passed(std::uint64_t block) const
    {
        return state.load(std::memory_order_acquire) >= ready(block);
    }

    // Sleeps until passed(block), for nap_time at most.
    void nap(std::uint64_t block)
    {
        std::unique_lock<std::mutex> lock(mutex);
        sleepers.fetch_add(1);
        woken.wait_for(lock, nap_time, [&] { return state.load() >= ready(block); });
        sleepers.fetch_sub(1);
    }
};

class parallel_sum {
public:
    parallel_sum(const midpoint_run& run, unsigned threads, std::size_t block,
                 thread_sum_probe* probe)
        : run_(run), block_(block), blocks_((run.loop_samples() + block - 1) / block),
          slots_(threads * blocks_held + 1), threads_(threads), probe_(probe),
          sums_(new block_slot[slots_]), hearts_(new heartbeat[threads])
    {
        sums_[0].publish(0, 0.0);
    }

    // Thread `me` (0 is the calling thread, the only one given `progress`)
    // claims, takes sines, adds and takes over until the run is added up.
    void work(unsigned me, const progress_callback* progress)
    {
        holdings mine;
        std::uint64_t reported = 0;
        for (;;) {
            const std::uint64_t added = added_.load(std::memory_order_acquire);
            if (added >= blocks_) {
                return;
            }
            drop_added_blocks(mine, added);
            if (progress != nullptr) {
                const std::uint64_t done = std::min(added * block_, run_.loop_samples());
                if (done > reported) {
                    reported = done;
                    (*progress)({done, static_cast<double>(run_.loop_samples())});
                }
            }
            if (add_ready_blocks(mine, me)) {
                continue;
            }
            if (mine.claiming && mine.count < blocks_held) {
                claim_block(mine, me);
                continue;
            }
            wait_or_take_over(mine, me, added);
        }
    }

    // Read once every thread has been joined.
    double result() const { return slot(blocks_).value.load(std::memory_order_relaxed); }

private:
    struct held_block {
        std::uint64_t j;
        std::size_t count;
        double* terms;
    };

    // Another thread's heartbeat as this one last saw it change.
    struct sighting {
        bool seen = false;
        std::uint64_t beats = 0;
        steady::time_point since{};
    };

    // The blocks a thread holds: held[first], held[first + 1], ... (mod
    // blocks_held), count of them, in block order.
    struct holdings {
        std::vector<double> buffers;
        held_block held[blocks_held];
        std::size_t first = 0;
        std::size_t count = 0;
        bool claiming = true;
        std::vector<double> taken_over;  // a block taken over from a stalled thread
        std::vector<sighting> sightings;  // one for each thread
    };

    std::size_t samples_in(std::uint64_t j) const
    {
        return static_cast<std::size_t>(
            std::min<std::uint64_t>(block_, run_.loop_samples() - j * block_));
    }

    // Blocks that another thread added in this one's place.
    static void drop_added_blocks(holdings& mine, std::uint64_t added)
    {
        while (mine.count != 0 && mine.held[mine.first].j < added) {
            drop_front(mine);
        }
    }

    // Lets the thread's first held block go.
    static void drop_front(holdings& mine)
    {
        mine.first = (mine.first + 1) % blocks_held;
        --mine.count;
    }

    // The points of block j and their |sin x| * h, into terms.  With `mine`,
    // the thread's held blocks: when the sum before the first of them comes
    // in meanwhile (it is looked for before each piece), that block's terms
    // are added beside the rest of the sines, one a sample, as on one
    // thread, and what is left of them when the sines end, alone.
    //
    // Why not all of them beside: within the vector sine an addition waits
    // about twice as long on the one before as it does alone (measured:
    // 1.05 against 0.57 ns a term), so there the chain moves only at the
    // sine's pace, which would hold up every block after this one.  Each
    // addition beside the sine costs the thread only about 0.24 ns, though,
    // against 0.6 alone, and a sum that comes in mid-block would otherwise
    // wait for the block's end.  Measured on two cores: about 4% faster than
    // adding every block alone; not faster with two or more additions a
    // sample, nor with every ready block added beside a new block's sines.
    void take_sines(std::uint64_t j, double* terms, unsigned me, holdings* mine = nullptr)
    {
        const std::size_t count = samples_in(j);
        term_sum chain{};  // terms null: no block being added
        std::size_t chained = 0;
        for (std::size_t done = 0; done < count; done += piece) {
            const std::size_t length = std::min(piece, count - done);
            if (mine != nullptr && chain.terms == nullptr && front_ready(*mine)) {
                const held_block& ready = mine->held[mine->first];
                chain = {ready.terms, ready.count,
                         slot(ready.j).value.load(std::memory_order_relaxed)};
                chained = 0;
            }
            if (chain.terms != nullptr) {
                const std::size_t now = std::min(chain.count - chained, length);
                term_sum part{chain.terms + chained, now, chain.s};
                take_terms(run_, j * block_ + done, length, terms + done, &part);
                chain.s = part.s;
                chained += now;
                if (chained == chain.count) {
                    finish_front(*mine, chain.s);
                    chain = {};
                }
            } else {
                take_terms(run_, j * block_ + done, length, terms + done, nullptr);
            }
            hearts_[me].beat();
        }
        if (chain.terms != nullptr) {
            finish_front(*mine, add_terms(chain.s, chain.terms + chained, chain.count - chained));
        }
    }

    // Whether the sum before the thread's first held block has come.
    bool front_ready(const holdings& mine) const
    {
        return mine.count != 0 && slot(mine.held[mine.first].j).has(mine.held[mine.first].j);
    }

    // Hands on s, the sum after the thread's first held block, and lets it
    // go.  (If another thread took the block over, its sum went first, and
    // this one is dropped: both are the same double.)
    void finish_front(holdings& mine, double s)
    {
        hand_on(mine.held[mine.first].j, s);
        drop_front(mine);
    }

    // s, the sum of every block up to block j, handed on as the sum before
    // block j + 1.  Whoever handed it on first, block j is added now.
    void hand_on(std::uint64_t j, double s)
    {
        slot(j + 1).publish(j + 1, s);
        raise_added(j + 1);
    }

    // The sum before block j plus its terms, handed on as the sum before
    // block j + 1.  False if the sum before block j has moved on (then block j
    // was added, and more after it).
    bool add_block(std::uint64_t j, const double* terms, unsigned me)
    {
        block_slot& in = slot(j);
        if (!in.has(j)) {
            return false;
        }
        // s = sum before block j;  s += |sin x_k| * h  for its points in order
        double s = in.value.load(std::memory_order_relaxed);
        const std::size_t count = samples_in(j);
        for (std::size_t done = 0; done < count; done += piece) {
            s = add_terms(s, terms + done, std::min(piece, count - done));
            hearts_[me].beat();
        }
        hand_on(j, s);
        return true;
    }

    void raise_added(std::uint64_t blocks)
    {
        std::uint64_t seen = added_.load();
        while (seen < blocks && !added_.compare_exchange_weak(seen, blocks)) {
        }
    }

    // Adds every held block whose sum has come, in order; true if it added any.
    bool add_ready_blocks(holdings& mine, unsigned me)
    {
        bool any = false;
        while (front_ready(mine)) {
            add_block(mine.held[mine.first].j, mine.held[mine.first].terms, me);
            drop_front(mine);
            any = true;
        }
        return any;
    }

    // Claims the next block and takes its sines; there is room for it.
    void claim_block(holdings& mine, unsigned me)
    {
        const std::uint64_t j = next_block_.fetch_add(1);
        if (j >= blocks_) {
            mine.claiming = false;
            return;
        }
        block_slot& record = slot(j);
        record.worker.store(me, std::memory_order_relaxed);
        record.claimed.store(j + 1, std::memory_order_release);
        if (probe_ != nullptr && probe_->on_claim) {
            probe_->on_claim(me, j);
        }
        if (mine.buffers.empty()) {
            mine.buffers.resize(blocks_held * block_);
        }
        const std::size_t at = (mine.first + mine.count) % blocks_held;
        held_block& b = mine.held[at];
        b.j = j;
        b.terms = mine.buffers.data() + at * block_;
        b.count = samples_in(j);
        take_sines(j, b.terms, me, &mine);
        ++mine.count;
    }

    // Waits for the sum before this thread's first block (or, holding none,
    // for the end of the run), while watching the thread that works on the
    // lowest block not yet added, `lowest`; takes that block over if its
    // worker has stalled.
    void wait_or_take_over(holdings& mine, unsigned me, std::uint64_t lowest)
    {
        block_slot& record = slot(lowest);
        const auto started = steady::now();
        const bool holding = mine.count != 0;
        const std::uint64_t awaited = holding ? mine.held[mine.first].j : blocks_;
        for (;;) {
            // Only a thread with blocks of its own to add polls: the others
            // would only take turns on the cores with those that work.
            const bool polls = holding;
            for (int poll = 0; polls && poll < polls_per_look; ++poll) {
                if (added_.load(std::memory_order_acquire) != lowest ||
                    slot(awaited).has(awaited)) {
                    return;
                }
            }
            const auto now = steady::now();
            if (record.claimed.load(std::memory_order_acquire) == lowest + 1) {
                unsigned worker = record.worker.load(std::memory_order_relaxed);
                if (worker != me && stalled(mine, worker, now) &&
                    record.claimed.load(std::memory_order_acquire) == lowest + 1 &&
                    record.worker.compare_exchange_strong(worker, me)) {
                    take_over(mine, me, lowest);
                    return;
                }
            }
            if (!polls || now - started > poll_time) {
                slot(awaited).nap(awaited);
                return;
            }
        }
    }

    // Whether thread t's heartbeat has stood still for stall_time, as far as
    // this thread's sightings of it tell.
    bool stalled(holdings& mine, unsigned t, steady::time_point now) const
    {
        if (mine.sightings.empty()) {
            mine.sightings.resize(threads_);
        }
        sighting& last = mine.sightings[t];
        const std::uint64_t beats = hearts_[t].beats.load(std::memory_order_relaxed);
        if (!last.seen || beats != last.beats) {
            last = {true, beats, now};
            return false;
        }
        return now - last.since > stall_time;
    }

    void take_over(holdings& mine, unsigned me, std::uint64_t j)
    {
        if (probe_ != nullptr) {
            probe_->rescued.fetch_add(1);
        }
        if (mine.taken_over.empty()) {
            mine.taken_over.resize(block_);
        }
        take_sines(j, mine.taken_over.data(), me);
        if (!add_block(j, mine.taken_over.data(), me) && slot(j + 1).passed(j + 1)) {
            raise_added(j + 1);
        }
    }

    block_slot& slot(std::uint64_t j) const { return sums_[j % slots_]; }

    const midpoint_run& run_;
    std::size_t block_;
    std::uint64_t blocks_;
    std::size_t slots_;
    unsigned threads_;
    thread_sum_probe* probe_;
    std::unique_ptr<block_slot[]> sums_;
    std::unique_ptr<heartbeat[]> hearts_;
    alignas(cache_line) std::atomic<std::uint64_t> next_block_{0};
    // Blocks added so far, from the first: all before it are in the sum.
    alignas(cache_line) std::atomic<std::uint64_t> added_{0};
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

double sum_on_threads(const midpoint_run& run, unsigned threads, std::size_t block,
                      const progress_callback* progress, thread_sum_probe* probe)
{
    if (run.loop_samples() == 0) {
        return 0.0;
    }
    parallel_sum sum(run, threads, block, probe);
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
        return sum_on_one_thread(run, block, progress);
    }
    gate.decide(true);
    // The calling thread is thread 0, and the only one that reports progress.
    sum.work(0, progress);
    for (auto& helper : helpers) {
        helper.join();
    }
    return sum.result();
}

}  // namespace calkowanie
