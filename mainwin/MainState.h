#pragma once
// The state the main window shares with the rest of the program: the run's flags, the layout's
// values that the swatch painter reads and the painter's pair state (the hidden picture that
// receives rendered thread images is ThreadPic, platform/ui/ThreadPic.h).

#include "library/Marks.h"
#include "platform/ui/ThreadPic.h"

#include <cstdint>
#include <string>

namespace tf {

// The main window's size as designed: the lower bounds of its layout (twips).
inline float MainDsgnW = 9480, MainDsgnH = 6690;

// A reference to select again once the palette has been reloaded ("" none).
inline std::string KeepRef;
// A change of sort order is reloading the palette.
inline bool SortBusy = false;
// Remaining colour inversions of the "Convert to" box.
inline int16_t BlinkCount = 0;

// Layout values beside those of the drawing context (platform/ui/Theme.h: FontState, RowH, RowPx,
// SwatchW, VisRows, SpaceW): the outer margin (twips), the lists' font size (points) and the
// status balls' radius (twips).
inline int16_t MarginTw = 120;
inline int16_t ListFont = 8;
inline float BallR = 75;

// Back to the state before start-up, for tests.
void ResetMainState();
// Every module the main window uses back to its state before start-up, this one included, so that
// a test or benchmark can start the window again from scratch.
void ResetProgramState();

} // namespace tf
