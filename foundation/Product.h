#pragma once
// The program's name and version, the few texts that never come from a language file, and (from
// the generated header) its web address and the e-mail address for users.

#include "foundation/ProductAddresses.h"

#include <cstdint>
#include <string_view>

namespace tf {

inline constexpr std::string_view PrgName = "Tessoraine Floss";
// Written with FmtVer: 11400 is "1.14.00".
inline constexpr int32_t PrgVersion = 11400;

} // namespace tf
