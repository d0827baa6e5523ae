// The sum's additions counted in a binade's units, against the additions
// themselves made one after another in doubles: sequences built to break
// each rule of binade_sum.hpp (ties of every parity, binades crossed and
// landed on, zero and subnormal sums, terms above the sum, infinite terms),
// counts made for a wrong binade, and random sequences cut into blocks.
#include "binade_count_loop.hpp"
#include "binade_sum.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

using namespace calkowanie;

namespace {

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double tiniest = std::numeric_limits<double>::denorm_min();
constexpr double smallest_normal = std::numeric_limits<double>::min();
constexpr double largest = std::numeric_limits<double>::max();

// The additions of the loop: the reference every count is held to.
double one_by_one(double s, const std::vector<double>& terms, std::size_t from = 0,
                  std::size_t to = std::string::npos)
{
    to = std::min(to, terms.size());
    for (std::size_t i = from; i < to; ++i) {
        s += terms[i];
    }
    return s;
}

std::uint64_t bits(double x) { return std::bit_cast<std::uint64_t>(x); }

// The unit of the binade of s, s normal and positive.
double unit_of(double s) { return std::ldexp(1.0, std::ilogb(s) - 52); }

// Every way of adding the terms to s: add_exactly; the count for the binade
// of s and for its neighbours and the far ends (a wrong one must be refused,
// and the terms then added one by one); and the sequence cut in two at every
// place, each part counted for the binade its own start lies in.  Each must
// give the additions' bits.
void expect_additions(double s, const std::vector<double>& terms, const std::string& rule)
{
    SCOPED_TRACE(rule);
    const double expected = one_by_one(s, terms);
    EXPECT_EQ(bits(add_exactly(s, terms.data(), terms.size())), bits(expected));
    const int e = binade_of(s);
    for (const int guess : {e - 2, e - 1, e, e + 1, e + 2, -1022, 1023}) {
        SCOPED_TRACE("counted in binade " + std::to_string(guess));
        const binade_count count = count_units(terms.data(), terms.size(), guess);
        double applied = s;
        if (add_units(applied, count)) {
            EXPECT_EQ(guess, e) << "a count taken by a sum outside its binade";
            EXPECT_EQ(bits(applied), bits(expected));
        } else {
            EXPECT_EQ(bits(applied), bits(s)) << "a refused count changed the sum";
        }
        EXPECT_EQ(bits(add_counted(s, count, terms.data(), terms.size())), bits(expected));
    }
    for (std::size_t cut = 0; cut <= terms.size(); ++cut) {
        SCOPED_TRACE("cut at " + std::to_string(cut));
        const double middle = one_by_one(s, terms, 0, cut);
        const binade_count first = count_units(terms.data(), cut, binade_of(s));
        const binade_count second =
            count_units(terms.data() + cut, terms.size() - cut, binade_of(middle));
        double t = add_counted(s, first, terms.data(), cut);
        ASSERT_EQ(bits(t), bits(middle));
        t = add_counted(t, second, terms.data() + cut, terms.size() - cut);
        ASSERT_EQ(bits(t), bits(expected));
    }
}

// A sequence and whether its count for the binade of its start applies
// (true where the whole sequence stays in that binade): the shortcut must be
// taken there, not only be correct where it is not.
struct built_case {
    std::string rule;
    double s;
    std::vector<double> terms;
    bool applies;
};

std::vector<built_case> built_cases()
{
    const double u = unit_of(1.0);  // 2^-52, the unit of [1, 2)
    const double even = 1.0;        // significand 2^52
    const double odd = 1.0 + u;
    const double u_low = unit_of(std::ldexp(1.0, -1021));  // 2^-1073
    const double u_top = unit_of(std::ldexp(1.0, 1023));   // 2^971
    return {
        {"a tie from an even sum stays", even, {0.5 * u}, true},
        {"a tie from an odd sum goes up", odd, {0.5 * u}, true},
        {"a tie of an odd whole number from an even sum", even, {1.5 * u}, true},
        {"a tie of an odd whole number from an odd sum", odd, {1.5 * u}, true},
        {"a tie of an even whole number from an odd sum", odd, {2.5 * u}, true},
        {"ties in a row from an even sum", even, {0.5 * u, 0.5 * u, 0.5 * u, 0.5 * u}, true},
        {"ties in a row from an odd sum", odd, {0.5 * u, 0.5 * u, 0.5 * u, 0.5 * u}, true},
        {"ties apart by odd and even units", odd,
         {0.5 * u, 1.0 * u, 0.5 * u, 3.0 * u, 2.5 * u, 2.0 * u, 1.5 * u, 0.25 * u, 0.5 * u}, true},
        {"ties after terms that round to odd units", even,
         {0.75 * u, 0.5 * u, 1.25 * u, 2.5 * u, 0.5 * u}, true},
        {"a tie as the last term", odd, {3.0 * u, 0.3 * u, 0.7 * u, 0.5 * u}, true},
        {"terms below half a unit are lost", even, {0.25 * u, 0.499 * u, 0.1 * u}, true},
        {"terms above half a unit count one", even, {0.501 * u, 0.75 * u}, true},
        {"zero terms", 3.0, {0.0, 0.0, 0.0}, true},
        {"a binade crossed at the first term", 2.0 - u, {3.0 * u, u, u}, false},
        {"a binade crossed inside", 2.0 - 8.0 * u, {2.0 * u, 2.0 * u, 3.0 * u, 2.0 * u, 0.7 * u, u},
         false},
        {"a binade crossed at the last term", 2.0 - 4.0 * u, {u, u, 0.4 * u, 3.0 * u}, false},
        {"the binade's end landed on", 2.0 - 2.0 * u, {u, u}, false},
        {"the binade's end landed on by a tie", 2.0 - u, {0.5 * u}, false},
        {"the binade's end landed on, then terms below its new unit", 2.0 - 2.0 * u,
         {2.0 * u, 0.7 * u, u, 1.1 * u}, false},
        {"ties across a crossing", 2.0 - 3.0 * u, {0.5 * u, 1.5 * u, 0.5 * u, u, 0.5 * u, 1.5 * u},
         false},
        {"a zero sum and a term above it", 0.0, {1.0, 1e-20, 0.25}, false},
        {"a zero sum and zero terms", 0.0, {0.0, 0.0}, true},
        {"a zero sum and subnormal terms", 0.0, {tiniest, 3 * tiniest, smallest_normal / 4}, true},
        {"a subnormal sum into the normals", smallest_normal - 2 * tiniest,
         {tiniest, tiniest, tiniest, smallest_normal / 2}, true},
        {"a subnormal sum past 2^-1021", smallest_normal / 2, {smallest_normal, smallest_normal},
         false},
        {"ties at the lowest binade with ties, even", std::ldexp(1.0, -1021),
         {0.5 * u_low, 0.5 * u_low, 1.5 * u_low}, true},
        {"ties at the lowest binade with ties, odd", std::ldexp(1.0, -1021) + u_low,
         {0.5 * u_low, 2.5 * u_low}, true},
        {"terms larger than the sum", 1.0, {3.0, 0.5, 7.0}, false},
        {"a term of the sum's size", 1.5, {1.5, u}, false},
        {"an infinite term", 1.0, {u, inf, u}, false},
        {"an infinite term on a zero sum", 0.0, {inf}, false},
        {"a sum that overflows", largest, {largest, 1.0}, false},
        {"the top binade, ties", std::ldexp(1.0, 1023) + u_top, {0.5 * u_top, 0.5 * u_top}, true},
        {"the top binade, rounding up to infinity", largest, {0.5 * u_top}, false},
        {"a NaN term", 1.0, {u, std::nan(""), u}, false},
        {"a negative term", 1.0, {4.0 * u, -2.0 * u, 4.0 * u}, false},
        {"an infinite sum", inf, {1.0, 2.0}, false},
    };
}

TEST(BinadeSum, BuiltSequencesGiveTheAdditionsBits)
{
    for (const built_case& c : built_cases()) {
        expect_additions(c.s, c.terms, c.rule);
        double s = c.s;
        EXPECT_EQ(add_units(s, count_units(c.terms.data(), c.terms.size(), binade_of(c.s))),
                  c.applies)
            << c.rule;
    }
}

// The same rules with the decisive term at every place of a vector's lanes,
// of the stretch between the count's checks and of the scalar tail: each
// built sequence padded in front and behind by zero terms.
TEST(BinadeSum, BuiltSequencesAtEveryOffset)
{
    for (const built_case& c : built_cases()) {
        for (const std::size_t before : {1u, 2u, 3u, 5u, 1019u, 1021u, 1024u}) {
            for (const std::size_t after : {0u, 1u, 3u}) {
                std::vector<double> terms(before, 0.0);
                terms.insert(terms.end(), c.terms.begin(), c.terms.end());
                terms.insert(terms.end(), after, 0.0);
                const double expected = one_by_one(c.s, terms);
                SCOPED_TRACE(c.rule + ", " + std::to_string(before) + " zeros before");
                EXPECT_EQ(bits(add_exactly(c.s, terms.data(), terms.size())), bits(expected));
                const binade_count count = count_units(terms.data(), terms.size(), binade_of(c.s));
                EXPECT_EQ(bits(add_counted(c.s, count, terms.data(), terms.size())),
                          bits(expected));
                double s = c.s;
                EXPECT_EQ(add_units(s, count), c.applies);
            }
        }
    }
}

// Terms made of few bits near the unit of the sum's binade, so that ties
// and near-ties of both parities are common, with now and then a term far
// above or below; sums from every kind of binade.  Each sequence is cut into
// random blocks, each counted in the binade of its true start, or a wrong
// one (forced, and then repaired).
TEST(BinadeSum, RandomSequencesInBlocksGiveTheAdditionsBits)
{
    std::mt19937_64 random(20270104);
    const auto uniform = [&](int lo, int hi) {
        return std::uniform_int_distribution<int>(lo, hi)(random);
    };
    const double starts[] = {0.0, tiniest * 5, smallest_normal * 0.75, smallest_normal * 3,
                             1.0, 1.75, 636.5, 1e300};
    int applied = 0;
    int refused = 0;
    for (int trial = 0; trial < 3000; ++trial) {
        const double s0 = starts[trial % 8] * (1.0 + uniform(0, 1000) / 1024.0);
        const double u = s0 >= smallest_normal ? unit_of(s0) : tiniest;
        std::vector<double> terms(uniform(1, 2100));
        for (double& t : terms) {
            switch (uniform(0, 15)) {
            case 0:
                t = s0 * uniform(1, 4);  // above the sum
                break;
            case 1:
                t = u * std::ldexp(uniform(1, 1 << 20), -30);  // far below a unit
                break;
            case 2:
                t = 0.0;
                break;
            default:  // a few halves and quarters of units: ties and near ones
                t = u * std::ldexp(uniform(0, 64), -uniform(0, 2));
            }
        }
        if (trial % 3 == 0) {
            // Only small terms: long stretches in one binade.
            for (double& t : terms) {
                t = u * std::ldexp(uniform(0, 16), -uniform(1, 2));
            }
        }
        const double expected = one_by_one(s0, terms);
        ASSERT_EQ(bits(add_exactly(s0, terms.data(), terms.size())), bits(expected)) << trial;
        double s = s0;
        for (std::size_t at = 0; at < terms.size();) {
            const std::size_t length = std::min<std::size_t>(uniform(1, 700), terms.size() - at);
            const double end = one_by_one(s, terms, at, at + length);
            const int wrong = uniform(0, 5) == 0 ? uniform(-2, 2) : 0;
            const binade_count count = count_units(terms.data() + at, length, binade_of(s) + wrong);
            double t = s;
            (add_units(t, count) ? applied : refused) += 1;
            s = add_counted(s, count, terms.data() + at, length);
            ASSERT_EQ(bits(s), bits(end)) << trial << " at " << at;
            at += length;
        }
    }
    // Both ways were taken, many times.
    EXPECT_GT(applied, 1000);
    EXPECT_GT(refused, 1000);
}

// The count_units tests above run the widest loop the processor has; every
// other loop built here must find the same over the same terms.
TEST(BinadeSum, EveryVectorLoopFindsTheSame)
{
    std::vector<count_loop> loops = {count_vectors_portable};
#if defined(__x86_64__) && !defined(__EMSCRIPTEN__)
    if (__builtin_cpu_supports("avx2")) {
        loops.push_back(count_vectors_avx2);
    }
#endif
    std::mt19937_64 random(7);
    std::vector<double> terms(1024);
    for (int trial = 0; trial < 2000; ++trial) {
        const int e = std::uniform_int_distribution<int>(-1022, 1023)(random);
        const double u = std::ldexp(1.0, std::max(e - 52, -1074));
        for (double& t : terms) {
            const int kind = std::uniform_int_distribution<int>(0, 9)(random);
            t = kind == 0   ? std::ldexp(1.0, e) * std::uniform_int_distribution<int>(1, 3)(random)
                : kind == 1 ? std::uniform_int_distribution<int>(0, 1 << 20)(random) * u / 64
                            : std::uniform_int_distribution<int>(0, 64)(random) * u / 2;
        }
        // Whole steps of every loop: two vectors of up to four lanes.
        const std::size_t n = 8 * std::uniform_int_distribution<std::size_t>(0, 128)(random);
        const binade_grid g(e);
        const vector_count first = loops[0](terms.data(), n, g);
        for (const count_loop loop : loops) {
            const vector_count other = loop(terms.data(), n, g);
            ASSERT_EQ(other.units, first.units) << trial;
            ASSERT_EQ(other.seen, first.seen) << trial;
            ASSERT_EQ(other.tied, first.tied) << trial;
            ASSERT_EQ(other.taken, n);
        }
    }
}

}  // namespace

// A block of which most terms are known only by their whole numbers of
// units (the sine's count of units settles them without the terms) and the
// rest are given: the count must be the additions' bits, and must refuse
// whatever the given terms' units cannot say alone (a tie, whose decision
// needs the sum's parity at that term; a term the binade cannot take; a
// count that leaves the binade).
TEST(BinadeSum, TermsKnownByTheirUnitsCountWithTheOthers)
{
    constexpr double u = 0x1p-52;  // the unit of [1, 2)
    struct case_ {
        const char* name;
        std::uint64_t known_units;  // as many terms of one unit each
        std::vector<double> given;
        bool counted;
    };
    const std::vector<case_> cases = {
        {"whole and rounded terms", 1000, {3 * u, 2.25 * u, 7.75 * u, 0.0}, true},
        {"no terms given", 12345, {}, true},
        {"only terms given", 0, {0.375 * u, 1.625 * u}, true},
        {"a tie given", 1000, {3 * u, 2.5 * u}, false},
        {"a term of the binade's size", 10, {1.0}, false},
        {"an infinite term", 10, {inf}, false},
        {"too many units", std::uint64_t{1} << 53, {u}, false},
    };
    for (const case_& c : cases) {
        const binade_count count = count_with_units(c.known_units, c.given.data(), c.given.size(), 0);
        EXPECT_EQ(count.counted, c.counted) << c.name;
        if (!c.counted) {
            continue;
        }
        EXPECT_FALSE(count.tied) << c.name;
        // The known terms first, then the given ones: the order does not
        // matter without ties, and this is one order.
        double additions = 1.0;
        for (std::uint64_t k = 0; k < c.known_units; ++k) {
            additions += u;
        }
        additions = one_by_one(additions, c.given);
        double counted = 1.0;
        ASSERT_TRUE(add_units(counted, count)) << c.name;
        EXPECT_EQ(bits(counted), bits(additions)) << c.name;
    }
}
