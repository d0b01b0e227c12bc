#pragma once
// A rectangle by its edges, such as the desktop's work area, in twips.

#include <cstdint>

namespace tf {

struct RECT {
    int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
};

} // namespace tf
