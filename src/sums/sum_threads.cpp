// The midpoint sum on one thread or several, with the bits of the one-thread
// loop.
//
// The calling thread, the owner, adds up the sum: it alone adds the blocks,
// one after another in the loop's order, so every partial sum at a block's
// edge is the very double the loop makes, whatever the thread count, block
// length or schedule.  Whoever makes a block counts its additions in whole
// units of the binade its sum is guessed to start in (binade_sum.hpp):
// helper threads claim the next block nobody has claimed, count it in a
// buffer of their own (where the time goes) and post the buffer in the
// block's mailbox.  Where the sine can settle each term's whole number of
// units from a short estimate (abs_sine_units), the count is made without
// the terms; otherwise from the terms, made into the buffer.  The owner
// applies each count, a few operations, with the additions' bits; where a
// count does not apply (a wrong guess, a binade crossed) it counts the block
// again from the sum, from its terms (made then, if they were not).
//
// The owner never waits for a helper.  When the block it must add next has
// come, it adds it, and whatever else has come.  When that block has not
// come, the owner makes a new block of its own meanwhile, adding the blocks
// that come between its pieces; and when it cannot (its own buffers hold
// blocks it cannot add yet, or every block is claimed), it makes the missing
// block itself.  That one rule covers every helper that is late: slow,
// pushed off its core, pre-empted anywhere, or held by a test.  A helper
// that finds its block added drops it; whichever copy the owner adds, it is
// the same doubles.
//
// A helper waits only when each of its buffers holds a block not yet added.
// It polls for a few microseconds, the time the owner takes to add a block
// when it has a core, and then naps a little at a time, so that on a busy
// machine it gives its core back.  The owner never wakes it: waking a thread
// costs the waker a system call, and the system tends to run the woken
// thread on the waker's core, where the two would then take turns.
//
// A helper that finds itself on the owner's processor moves off it
// (thread_placement.hpp): the two would only take turns there.
//
// Every buffer is made before the helpers start, and a helper that cannot be
// started is simply not there: the owner makes every block that nobody else
// does.  With no helper at all this is the sum on one thread, each block
// counted in the binade of the sum before it, which is then known.
//
// An exception thrown in a helper stops the run: the owner stops at its next
// block, every helper is stopped and joined, and the exception reaches the
// caller.  One from the progress callback, which only the owner calls,
// reaches the caller too, after the helpers are stopped and joined.

#include "binade_sum.hpp"
#include "midpoint_sum.hpp"
#include "thread_placement.hpp"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

namespace calkowanie {

namespace {

// Beyond the 64-byte line, some processors fetch lines in pairs.
constexpr std::size_t cache_line = 128;

// Points taken through the sine at a time by the owner between two looks for
// the next block to add, and by a helper between two looks for its block
// added already: 16 KB, a few microseconds.
constexpr std::size_t piece = 2048;

// The owner's buffers: two for blocks it makes ahead of the one it must add
// next (when both wait and that block has still not come, its helper is
// late), and one kept free to make a late block again.
constexpr std::size_t own_buffers = 3;

// Buffers a helper fills before it waits for the owner to add them.
constexpr std::size_t helper_buffers = 4;

// A binade holds fewer than 2^53 units: a count that reaches it is refused.
constexpr std::uint64_t binade_units = std::uint64_t{1} << 53;

// Helpers at most, 64 threads with the owner: more than the machines this
// runs on have processors, and each helper's buffers take half a megabyte.
constexpr unsigned most_helpers = 63;

// A mailbox holds (block + 1) << post_shift | buffer: the buffer number
// below the shift, the block count above it.
constexpr int post_shift = 16;
constexpr std::uint64_t most_buffers = std::uint64_t{1} << post_shift;
constexpr std::uint64_t most_blocks = (std::uint64_t{1} << (64 - post_shift)) - 1;
static_assert(most_helpers * helper_buffers < most_buffers);

// How long a helper with no free buffer polls for the owner to add a block,
// and then how long it naps between looks.  Polls between two looks at the
// clock.
constexpr auto poll_time = std::chrono::microseconds(20);
constexpr auto nap_time = std::chrono::microseconds(50);
constexpr int polls_per_look = 64;

using steady = std::chrono::steady_clock;

static_assert(std::atomic<std::uint64_t>::is_always_lock_free);

// Tells the processor that this is a polling loop (and, on x86, lets it
// save power and leave the other thread of its core the resources).
inline void cpu_relax()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

// The latest block posted in one mailbox.  Posts only ever go up, so a
// helper that comes back late with an old block cannot overwrite a later one.
struct alignas(cache_line) mailbox {
    std::atomic<std::uint64_t> post{0};
};

class block_sum {
public:
    block_sum(const midpoint_run& run, std::size_t block, unsigned helpers,
              thread_sum_probe* probe)
        : run_(run), samples_(run.loop_samples()), block_(block),
          blocks_((samples_ + block - 1) / block),
          // Left uninitialised: every term is written before it is read.
          // (new[] rather than make_unique_for_overwrite, which the
          // WebAssembly build's library lacks.)
          buffers_(new double[(own_buffers + helpers * helper_buffers) * block]),
          counts_(new binade_count[own_buffers + helpers * helper_buffers]),
          made_(new bool[own_buffers + helpers * helper_buffers]),
          // Every claimed block not yet added holds a buffer, so a block's
          // mailbox is free again by the time it is posted.
          mailboxes_(helpers == 0 ? 0 : own_buffers + helpers * helper_buffers + 1),
          probe_(probe)
    {
    }

    // The owner's part, on the calling thread: adds every block in order.
    // Returns early, with the sum unfinished, when a helper has failed.
    //
    // Every block is counted in a binade by whoever makes it
    // (binade_sum.hpp), and the owner only applies the counts, each a few
    // operations, in order: it adds up every block that has come, then
    // makes a block of its own, a piece at a time with the blocks that come
    // meanwhile added between the pieces, or makes a late block again.
    double add_up(const progress_callback* progress)
    {
        progress_ = progress;
        while (next_ < blocks_ && !failed_.load(std::memory_order_relaxed)) {
            std::size_t own = 0;
            if (add_counted_blocks()) {
                continue;
            }
            if (claim(own)) {
                make_own(own);
            } else {
                make_again();
            }
        }
        return s_;
    }

    // A helper's part, on its own thread.  Never throws: a failure is kept
    // for the caller, and the owner stops.
    void help(unsigned helper) noexcept
    {
        try {
            make_blocks(helper);
        } catch (...) {
            const std::lock_guard<std::mutex> lock(failure_mutex_);
            if (!failure_) {
                failure_ = std::current_exception();
            }
            failed_.store(true, std::memory_order_relaxed);
        }
    }

    // Stops the helpers: each sees it at its next piece, or nap.
    void stop() { stopped_.store(true, std::memory_order_relaxed); }

    // Once every helper has been joined.
    void rethrow_failure() const
    {
        if (failure_) {
            std::rethrow_exception(failure_);
        }
    }

private:
    static constexpr std::uint64_t no_block = ~std::uint64_t{0};
    static constexpr std::size_t no_buffer = ~std::size_t{0};

    // The binade that block k's sum starts in, guessed from the integral of
    // |sin| over the points before it: wrong now and then near a binade's
    // ends, and then the owner counts the block again.
    int guessed_binade(std::uint64_t k) const
    {
        return calkowanie::guessed_binade(run_, k * block_) + guess_offset();
    }

    int guess_offset() const { return probe_ == nullptr ? 0 : probe_->guess_offset; }

    // s += block next_'s terms, from the count in buffer i; where the count
    // does not apply to the sum, counted again from it, from the terms
    // (made now if the count was made without them): false then.
    bool add_from(std::size_t i)
    {
        if (add_units(s_, counts_[i])) {
            return true;
        }
        const std::size_t n = samples_in(next_);
        if (!made_[i]) {
            take_terms(run_, next_ * block_, n, buffer(i));
        }
        s_ = add_exactly(s_, buffer(i), n);
        return false;
    }

    void add_block(std::size_t i)
    {
        if (!add_from(i) && probe_ != nullptr) {
            probe_->counted_again.fetch_add(1, std::memory_order_relaxed);
        }
        finish_block();
    }

    // Adds every block from next_ on that has come (not the one the owner is
    // making): true if any.
    bool add_counted_blocks()
    {
        bool any = false;
        while (next_ < blocks_ && next_ != making_) {
            const std::size_t i = buffer_of(next_);
            if (i == no_buffer) {
                break;
            }
            add_block(i);
            any = true;
        }
        return any;
    }

    // Makes the block claimed into own buffer `own` and counts it, adding
    // the blocks that come meanwhile between its pieces.
    void make_own(std::size_t own)
    {
        const std::uint64_t k = own_block_[own];
        const int binade = k == next_ ? binade_of(s_) + guess_offset() : guessed_binade(k);
        making_ = k;
        make_counted(k, own, binade, [&] {
            add_counted_blocks();
            return true;
        });
        making_ = no_block;
    }

    // Block k counted in the binade `binade` into buffer i, a piece at a
    // time, `go_on()` asked before each piece: false if it said to stop.
    // Counted without its terms where the sine's count of units takes every
    // piece; from its terms, made into the buffer, otherwise.
    //
    // A block whose end the guess puts in another binade crosses one (as
    // the first blocks of a run mostly do, and the first always, its sum
    // starting from zero): its count would only be refused, so its terms
    // are made at once, for the owner to add exactly.
    template <class GoOn>
    bool make_counted(std::uint64_t k, std::size_t i, int binade, GoOn go_on)
    {
        double* out = buffer(i);
        const std::size_t count = samples_in(k);
        const std::uint64_t begin = k * block_;
        const bool crosses =
            k == 0 || calkowanie::guessed_binade(run_, begin + count) + guess_offset() != binade;
        std::uint64_t units = 0;
        std::size_t done = 0;
        for (; done < count && !crosses; done += piece) {
            if (!go_on()) {
                return false;
            }
            const std::size_t length = std::min(piece, count - done);
            const std::optional<std::uint64_t> part =
                units_without_terms(run_, begin + done, length, binade, out + done);
            if (!part) {
                break;
            }
            units += *part;
            // Past a binade's units the count could only be refused; and
            // this keeps the sum from wrapping.
            if (units >= binade_units) {
                break;
            }
        }
        if (done >= count && !crosses) {
            counts_[i] = binade_count{binade, true, false, 0, units};
            made_[i] = false;
            return true;
        }
        // The pieces counted so far have no terms made: from the start.
        for (std::size_t from = 0; from < count; from += piece) {
            if ((crosses || from > done) && !go_on()) {
                return false;
            }
            take_terms(run_, begin + from, std::min(piece, count - from), out + from);
        }
        counts_[i] = crosses ? binade_count{} : count_units(out, count, binade);
        made_[i] = true;
        return true;
    }

    std::size_t samples_in(std::uint64_t j) const
    {
        return static_cast<std::size_t>(std::min<std::uint64_t>(block_, samples_ - j * block_));
    }

    double* buffer(std::size_t i) const { return buffers_.get() + i * block_; }

    // The same as a buffer's number, or no_buffer.
    std::size_t buffer_of(std::uint64_t j) const
    {
        for (std::size_t i = 0; i < own_buffers; ++i) {
            if (own_block_[i] == j) {
                return i;
            }
        }
        return posted_buffer(j);
    }

    std::size_t posted_buffer(std::uint64_t j) const
    {
        if (mailboxes_.empty()) {
            return no_buffer;
        }
        const std::uint64_t post = mailboxes_[j % mailboxes_.size()].post.load(std::memory_order_acquire);
        if (post >> post_shift != j + 1) {
            return no_buffer;
        }
        return own_buffers + static_cast<std::size_t>(post & (most_buffers - 1));
    }

    const double* posted(std::uint64_t j) const
    {
        const std::size_t i = posted_buffer(j);
        return i == no_buffer ? nullptr : buffer(i);
    }

    // Claims the next block for the owner into a buffer of its own, keeping
    // one free for making a late block again.  False when there is none, or
    // every block is claimed.
    bool claim(std::size_t& own)
    {
        if (all_claimed_ || std::count(own_block_, own_block_ + own_buffers, no_block) < 2) {
            return false;
        }
        const std::uint64_t k = next_claim_.fetch_add(1, std::memory_order_relaxed);
        all_claimed_ = k >= blocks_;
        if (all_claimed_) {
            return false;
        }
        own = static_cast<std::size_t>(std::find(own_block_, own_block_ + own_buffers, no_block) -
                                       own_block_);
        own_block_[own] = k;
        return true;
    }

    // Makes block next_, which a helper claimed and has not posted, in the
    // buffer kept free for it, and adds it; or adds the helper's, if it is
    // posted meanwhile.
    void make_again()
    {
        const std::uint64_t j = next_;
        const auto free = static_cast<std::size_t>(
            std::find(own_block_, own_block_ + own_buffers, no_block) - own_block_);
        // Counted in the binade of the sum before it, which is known.
        if (!make_counted(j, free, binade_of(s_), [&] { return posted(j) == nullptr; })) {
            add_block(posted_buffer(j));
            return;
        }
        if (probe_ != nullptr) {
            probe_->made_again.fetch_add(1, std::memory_order_relaxed);
        }
        add_from(free);
        finish_block();
    }

    // Block next_ is in the sum: its buffer is free again, the helpers may
    // see it, and the caller hears of it.
    void finish_block()
    {
        std::replace(own_block_, own_block_ + own_buffers, next_, no_block);
        ++next_;
        owner_processor_.store(thread_placement::current(), std::memory_order_relaxed);
        added_.store(next_, std::memory_order_release);
        if (progress_ != nullptr) {
            (*progress_)({std::min(next_ * block_, samples_), static_cast<double>(samples_)});
        }
    }

    // Helper `helper` (1 and up): claims blocks and makes them until none is
    // left or the run stops.
    void make_blocks(unsigned helper)
    {
        const std::size_t first_buffer = (helper - 1) * helper_buffers;
        // The block (+ 1) each buffer holds: free once the owner has added it.
        std::uint64_t held[helper_buffers] = {};
        const thread_placement placement;
        int avoided = -1;
        while (!stopped_.load(std::memory_order_relaxed)) {
            const auto oldest = std::min_element(held, held + helper_buffers);
            if (*oldest > added_.load(std::memory_order_acquire)) {
                wait_for_added(*oldest);
                continue;
            }
            const int owner = owner_processor_.load(std::memory_order_relaxed);
            if (owner >= 0 && owner != avoided && owner == thread_placement::current()) {
                placement.avoid(owner);
                avoided = owner;
            }
            const std::uint64_t k = next_claim_.fetch_add(1, std::memory_order_relaxed);
            if (k >= blocks_) {
                return;
            }
            if (probe_ != nullptr && probe_->on_claim) {
                probe_->on_claim(helper, k);
            }
            const std::size_t number = first_buffer + static_cast<std::size_t>(oldest - held);
            // A block the owner has added meanwhile is dropped.
            if (make_counted(k, own_buffers + number, guessed_binade(k), [&] {
                    return added_.load(std::memory_order_relaxed) <= k &&
                           !stopped_.load(std::memory_order_relaxed);
                })) {
                post(k, number);
                *oldest = k + 1;
            }
        }
    }

    void post(std::uint64_t k, std::size_t number)
    {
        std::atomic<std::uint64_t>& box = mailboxes_[k % mailboxes_.size()].post;
        const std::uint64_t mine = (k + 1) << post_shift | number;
        std::uint64_t seen = box.load(std::memory_order_relaxed);
        while (seen >> post_shift < k + 1 &&
               !box.compare_exchange_weak(seen, mine, std::memory_order_release,
                                          std::memory_order_relaxed)) {
        }
    }

    // Waits until the blocks added reach `count`, or the run stops.
    void wait_for_added(std::uint64_t count) const
    {
        const auto ready = [&] {
            return added_.load(std::memory_order_acquire) >= count ||
                   stopped_.load(std::memory_order_relaxed);
        };
        const auto polled_enough = steady::now() + poll_time;
        for (int poll = 1; !ready(); ++poll) {
            cpu_relax();
            if (poll % polls_per_look == 0 && steady::now() > polled_enough) {
                while (!ready()) {
                    std::this_thread::sleep_for(nap_time);
                }
                return;
            }
        }
    }

    const midpoint_run& run_;
    const std::uint64_t samples_;
    const std::size_t block_;
    const std::uint64_t blocks_;
    const std::unique_ptr<double[]> buffers_;
    // Each buffer's block counted in a binade, and whether its terms are
    // made (else the count was made without them).
    const std::unique_ptr<binade_count[]> counts_;
    const std::unique_ptr<bool[]> made_;
    std::vector<mailbox> mailboxes_;
    thread_sum_probe* const probe_;

    // The owner's alone.
    const progress_callback* progress_ = nullptr;
    double s_ = 0.0;
    std::uint64_t next_ = 0;  // the next block to add
    std::uint64_t own_block_[own_buffers] = {no_block, no_block, no_block};
    bool all_claimed_ = false;
    std::uint64_t making_ = no_block;  // the owner's block being made

    alignas(cache_line) std::atomic<std::uint64_t> next_claim_{0};
    // Where the owner ran when it last added a block (-1: not known).
    std::atomic<int> owner_processor_{-1};
    // Blocks added, from the first.
    alignas(cache_line) std::atomic<std::uint64_t> added_{0};
    alignas(cache_line) std::atomic<bool> stopped_{false};
    std::atomic<bool> failed_{false};
    std::mutex failure_mutex_;
    std::exception_ptr failure_;
};

// The helper threads of one run, stopped and joined however the run ends.
class helper_threads {
public:
    explicit helper_threads(block_sum& sum) : sum_(sum) {}

    helper_threads(const helper_threads&) = delete;
    helper_threads& operator=(const helper_threads&) = delete;

    ~helper_threads() { join(); }

    // Starts helpers 1 to count, as many as the system gives: the owner
    // makes every block the others do not.
    void start(unsigned count)
    {
        threads_.reserve(count);
        for (unsigned helper = 1; helper <= count; ++helper) {
            try {
                threads_.emplace_back([this, helper] { sum_.help(helper); });
            } catch (const std::system_error&) {
                return;
            }
        }
    }

    void join()
    {
        sum_.stop();
        for (std::thread& t : threads_) {
            t.join();
        }
        threads_.clear();
    }

private:
    block_sum& sum_;
    std::vector<std::thread> threads_;
};

}  // namespace

double sum_on_threads(const midpoint_run& run, unsigned threads, std::size_t block,
                      const progress_callback* progress, thread_sum_probe* probe)
{
    const std::uint64_t samples = run.loop_samples();
    if (samples == 0) {
        return 0.0;
    }
    // A post must hold the block number.
    block = std::max<std::uint64_t>(block, samples / most_blocks + 1);
    const unsigned helpers = std::min(std::max(threads, 1u) - 1, most_helpers);
    block_sum sum(run, block, helpers, probe);
    helper_threads started(sum);
    started.start(helpers);
    const double s = sum.add_up(progress);
    started.join();
    sum.rethrow_failure();
    return s;
}

}  // namespace calkowanie
