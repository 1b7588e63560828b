#pragma once
#include <cstdint>
#include <string_view>

namespace belvaren {

// SipHash with `C` rounds per block and `D` final rounds, keys k0, k1.
template <int C, int D>
std::uint64_t siphash(std::string_view bytes, std::uint64_t k0, std::uint64_t k1);
extern template std::uint64_t siphash<1, 3>(std::string_view, std::uint64_t, std::uint64_t);
extern template std::uint64_t siphash<2, 4>(std::string_view, std::uint64_t, std::uint64_t);

}  // namespace belvaren
