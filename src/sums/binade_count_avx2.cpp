// count_units' vector loop on AVX2's thirty-two-byte vectors (built with
// -mavx2 alone; chosen at run time where the processor has AVX2).
#include "binade_count_loop.hpp"

namespace calkowanie {

vector_count count_vectors_avx2(const double* terms, std::size_t n, const binade_grid& g)
{
    using lanes = double __attribute__((vector_size(32)));
    using words = std::uint64_t __attribute__((vector_size(32)));
    return count_vectors<lanes, words>(terms, n, g);
}

}  // namespace calkowanie
