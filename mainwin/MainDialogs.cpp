#include "mainwin/MainDialogs.h"

#include "choosers/FndRef.h"
#include "choosers/Maps.h"
#include "choosers/Pals.h"

namespace tf {

MainDialogs DefaultDialogs() {
    MainDialogs d;
    d.Maps = RunDialog<Maps>;
    d.Pals = RunDialog<Pals>;
    d.FndRef = RunDialog<FndRef>;
    return d;
}

} // namespace tf
