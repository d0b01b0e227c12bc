/*
 * Puts the program back to its start-up state for tests. ResetMainState restores only this
 * module's shared values (design size, flags, margin, list font, ball radius, start switch, dialog
 * set). ResetProgramState calls it first and then calls each other module's own reset.
 */
#include "mainwin/MainState.h"

#include "foundation/DialogProtocol.h"
#include "foundation/Folders.h"
#include "foundation/Language.h"
#include "foundation/Options.h"
#include "library/Converter.h"
#include "library/FileCache.h"
#include "library/MapFiles.h"
#include "library/Marks.h"
#include "library/NearColour.h"
#include "library/PaletteLoad.h"
#include "mainwin/LayoutRules.h"
#include "mainwin/MainDialogs.h"
#include "mainwin/StartUp.h"
#include "mainwin/SwatchPainter.h"
#include "platform/WindowHook.h"
#include "platform/ui/Theme.h"
#include "settings/Update.h"

namespace tf {

void ResetMainState() {
    MainDsgnW = MainDsgnWidth;
    MainDsgnH = MainDsgnHeight;
    KeepRef.clear();
    SortBusy = MarksOn = false;
    BlinkCount = 0;
    MarginTw = 120;
    ListFont = 8;
    BallR = 75;
    StartSwitch = 0;
    Dialogs = DefaultDialogs();
}

void ResetProgramState() {
    ResetMainState();
    ResetPainter();
    ResetMarks();
    ResetDialogProtocol();
    ResetConverter();
    ResetPaletteLoad();
    ResetMapLookup();
    ResetNearColour();
    ClearFileCache();
    ResetTheme();
    ResetWindowHook();
    ResetLanguage();
    ResetOptions();
    ResetFolders();
    ResetUpdate();
    ResetUpdateList();
}

} // namespace tf
