// The timer's tick, the flags, the legend and the marks in their plainest form, so that the window
// works before the swatch painter and its companions are in: the tick fades the window, keeps the
// Maps button in line with the palette range, and takes a changed list as painted, so that a wait
// for the first paint ends at the next tick. Nothing is drawn.

#include "mainwin/Main.h"

#include "foundation/Options.h"
#include "mainwin/MainState.h"
#include "platform/WindowHook.h"

namespace tf {

void Main::cD0Tim_Timer() {
    FadeTick(this);
    cBtn(4).SetEnabled(optPalRange == 0);
    for (int pair = 0; pair <= 1; ++pair) {
        const ListBox& list = cD0Col(pair);
        if (list.ListCount() > 0 && LastTop[pair] != -2) LastTop[pair] = int16_t(list.TopIndex());
    }
}

void Main::RndFlags() {}
void Main::ShwFlag(int /*which*/) {}
void Main::DrwLegend() {}
void Main::AddMark() {}
void Main::RmMark() {}

} // namespace tf
