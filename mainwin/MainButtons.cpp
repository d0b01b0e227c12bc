// The command buttons of the main window. "Quit" runs the quit sequence; the dialogs behind the
// other buttons and the "+" menu come with their own forms.

#include "mainwin/Main.h"

namespace tf {

void Main::cBtn_Click(int Index) {
    if (Index == 0) quitSequence();
}

} // namespace tf
