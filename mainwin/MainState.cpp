#include "mainwin/MainState.h"

#include "mainwin/LayoutRules.h"
#include "mainwin/StartUp.h"

namespace tf {

void ResetMainState() {
    Quitting = AutoUpdChk = false;
    MainDsgnW = MainDsgnWidth;
    MainDsgnH = MainDsgnHeight;
    KeepRef.clear();
    SortBusy = MarksOn = false;
    BlinkCount = 0;
    MarginTw = 120;
    ListFont = 8;
    BallR = 75;
    for (int16_t& t : LastTop) t = -1;
    StartSwitch = 0;
    DnlTextId = 0;
}

} // namespace tf
