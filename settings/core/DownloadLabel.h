#pragma once
// Where a download writes its progress, as the digest does (HashLabel, Md5.h): the main window sets
// DnlLabel to show a text in its progress label at once, and DnlTextId to the id of that text, at
// start-up. Empty: no progress is shown.

#include "settings/core/Md5.h"

namespace tf {

inline HashProgressFn DnlLabel;
inline int DnlTextId = 0;

} // namespace tf
