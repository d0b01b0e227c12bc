// Marks of the palette list and the locate box under it.

#include "mainwin/Main.h"

#include "library/Marks.h"
#include "library/RefIndex.h"
#include "platform/ui/FormUtil.h"

namespace tf {

void Main::AddMark() {
    if (cD0To.ListCount() == 0) return;
    SetHourglass(true);
    tf::AddMark(cD0Col(0), cD0To);
    SetHourglass(false);
}

void Main::RmMark() {
    if (!MarksOn) return;
    SetHourglass(true);
    tf::RmMark(cD0Col(0));
    SetHourglass(false);
}

void Main::cD0Loc_Change() {
    const std::string text = cD0Loc.Text();
    if (text.empty()) return;
    // The palette list's own index: an editor may have loaded another palette since.
    const int row = LocateRef(MkRefIdx(cD0Col(0)), text);
    if (row >= 0) cD0Col(0).SetListIndex(row);
}

void Main::cD0Loc_KeyPress(int& KeyAscii) {
    if (KeyAscii != 13) return;
    // Enter repeats the search; it must not also press the window's default button.
    KeyAscii = 0;
    cD0Loc_Change();
}

void Main::cD0Loc_GotFocus() {
    cD0Loc.SelectAll();
}

} // namespace tf
