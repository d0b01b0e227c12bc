#pragma once
// The keys and clicks of a chooser's list. The arrow keys, Home, End, Page Up, Page Down and typed
// characters only move the selection: the chooser chooses the selected row on Enter and on a click,
// also a click on the row that is selected already (which the list itself does not report as a
// change).

#include "platform/ui/ListControls.h"

namespace tf {

// For a moving key (Alt not held): selects the row it leads to with EvtBusy set, so that the list's
// Click does not choose, and swallows the key (KeyCode 0). False for any other key.
bool MoveSelByKey(ListBox& list, int& KeyCode, int Shift);

// For a typed character (type-ahead): moves the selection to the row it leads to with EvtBusy set,
// as the moving keys do, and swallows it (KeyAscii 0). False for a control character.
bool MoveSelByChar(ListBox& list, int& KeyAscii);

// For a list that gets the focus without a selected row: selects its first row with EvtBusy set.
// The list would otherwise make that row current itself as the focus comes in, and report it as a
// choice.
void SelFirstOnFocus(ListBox& list);

// The row under Y (twips within the list's client area); -1 below the last row.
int RowAtY(const ListBox& list, float Y);

} // namespace tf
