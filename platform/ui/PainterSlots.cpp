/*
 * Returns every painter slot and pair to its starting state: no lists registered, and each pair
 * due for a full repaint.
 */
#include "platform/ui/PainterSlots.h"

#include "platform/ui/Controls.h"
#include "platform/ui/ListControls.h"

namespace tf {

void ResetPainterSlots() {
    for (auto& p : PaintPics) p = nullptr;
    for (auto& l : PaintLists) l = nullptr;
    for (PairTop& t : LastTop) t = -1;
    VisRows2 = 10;
    VisRows3 = 4;
}

} // namespace tf
