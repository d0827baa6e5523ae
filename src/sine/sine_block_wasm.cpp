// The block's loop for WebAssembly with its 128-bit vectors, built with
// -msimd128: two registers of 2 lanes a step, as a twin, whose independent
// halves the engine's processor overlaps.  WebAssembly has no fused
// multiply-add, so every product is rounded as on the portable loop and the
// exact products are Dekker's (the same doubles); what this file adds are
// the register's own comparisons, whose masks come out whole, and the loads
// of the table's rows: one row for all lanes when they share it, as a run's
// points nearly always do.  Its estimates are the portable loop's, bit for
// bit, and every decided lane is funkcja's.
#define CALKOWANIE_SINE_ISA wasm_simd128

#include "sine_block_loop.hpp"
#include "sine_paths.hpp"

#include <wasm_simd128.h>

#include <cstdint>

namespace calkowanie::sine_detail {

inline namespace CALKOWANIE_SINE_ISA {

typedef double double2 __attribute__((vector_size(16)));
typedef std::uint64_t bits2 __attribute__((vector_size(16)));

template <>
struct lane_bits<double2> {
    using type = bits2;
};

namespace {

// One register of 2 doubles, as the kernels take a register's operations
// (sine_kernel.hpp), each rounded as the portable loop rounds it.
struct wasm_register {
    [[gnu::always_inline]] static double2 multiply_add(double2 a, double2 b, double2 c)
    {
        return a * b + c;
    }
    // a b - c, exact where the kernel asks for it (c the rounded a b): by
    // Dekker's product, the very double a fused operation would give.
    [[gnu::always_inline]] static double2 multiply_subtract(double2 a, double2 b, double2 c)
    {
        return dekker_product_error(veltkamp_split(a), veltkamp_split(b), c);
    }
    // column[index] in each lane.
    [[gnu::always_inline]] static double2 gather(const double* column, bits2 index)
    {
        return double2{column[index[0]], column[index[1]]};
    }
    // A bit for each lane where a and b are equal (neither NaN).
    [[gnu::always_inline]] static std::uint32_t equal_lanes(double2 a, double2 b)
    {
        return wasm_i64x2_bitmask(wasm_f64x2_eq(a, b));
    }
    // A bit for each lane whose row is the first lane's.
    [[gnu::always_inline]] static std::uint32_t lanes_on_first_row(bits2 row)
    {
        return wasm_i64x2_bitmask(wasm_i64x2_eq(row, wasm_i64x2_splat(row[0])));
    }
};

}  // namespace
}  // namespace CALKOWANIE_SINE_ISA

block_loops wasm_block_loops()
{
    return block_loops_for<twin<double2>, wasm_register>();
}

}  // namespace calkowanie::sine_detail
