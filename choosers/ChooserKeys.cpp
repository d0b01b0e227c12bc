/*
 * Keyboard and mouse helpers for the choosers' lists: moving keys and typed characters change the
 * selection with EvtBusy raised, so Click handlers that return on EvtBusy do not choose, and
 * RowAtY maps a mouse Y to a row.
 */
#include "choosers/ChooserKeys.h"

#include "foundation/DialogProtocol.h"
#include "platform/ui/Control.h"

#include <algorithm>
#include <cmath>

namespace tf {

namespace {

void selectQuietly(ListBox& list, int row) {
    // The previous EvtBusy is put back rather than cleared, so a caller that had set it keeps it
    // set.
    const bool was = EvtBusy;
    EvtBusy = true;
    list.SetListIndex(row);
    EvtBusy = was;
}

} // namespace

bool MoveSelByKey(ListBox& list, int& KeyCode, int Shift) {
    const int n = list.ListCount();
    if ((Shift & vbAltMask) || n == 0) return false;
    const int cur = list.ListIndex();
    // A page is the rows shown, less the one that stays in view.
    const int page = std::max(1, int(std::floor(list.Height() / list.RowHeight())) - 1);
    int row;
    switch (KeyCode) {
    case vbKeyUp:
    case vbKeyLeft:
        row = cur - 1;
        break;
    case vbKeyDown:
    case vbKeyRight:
        row = cur + 1;
        break;
    case vbKeyPageUp:
        row = cur - page;
        break;
    case vbKeyPageDown:
        row = cur + page;
        break;
    case vbKeyHome:
        row = 0;
        break;
    case vbKeyEnd:
        row = n - 1;
        break;
    default:
        return false;
    }
    KeyCode = 0;
    // Clamping covers no selection and both ends: with cur -1, Down gives row 0 and Up gives -2,
    // which is clamped to 0.
    selectQuietly(list, std::clamp(row, 0, n - 1));
    return true;
}

bool MoveSelByChar(ListBox& list, int& KeyAscii) {
    if (KeyAscii < 32 || KeyAscii == 127) return false;
    const char typed = char(KeyAscii);
    KeyAscii = 0;
    const bool was = EvtBusy;
    EvtBusy = true;
    list.TypeAhead(std::string_view(&typed, 1));
    EvtBusy = was;
    return true;
}

void SelFirstOnFocus(ListBox& list) {
    if (list.ListIndex() < 0 && list.ListCount() > 0) selectQuietly(list, 0);
}

int RowAtY(const ListBox& list, float Y) {
    if (Y < 0 || list.RowHeight() <= 0) return -1;
    // Example: TopIndex 5, RowHeight 240 and Y 500 give 5 + floor(2.08) = row 7.
    const int row = list.TopIndex() + int(std::floor(Y / list.RowHeight()));
    return row < list.ListCount() ? row : -1;
}

} // namespace tf
