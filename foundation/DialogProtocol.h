#pragma once
// The values that pass between a form and the dialog it opens. The caller sets DlgMode (and the
// current palette or map) before showing a dialog and reads DlgResult and the dialog's own result
// globals after it. Every dialog sets DlgClosed when it closes, so that the activation handler of
// the form below skips its work once. While EvtBusy is set, click and change handlers return at
// once (code is filling or changing controls); SndMute silences the next click sound only.

#include <cstdint>
#include <string>

namespace tf {

inline int16_t DlgMode = 0;
inline int16_t DlgResult = 0;
inline bool DlgClosed = false;
inline bool EvtBusy = false;
inline bool SndMute = false;
// The main window's first activation is done; no interface sound plays before it.
inline bool Initialised = false;

// The quit sequence has run to its end (a close request then closes the window).
inline bool Quitting = false;
// The automatic update check is running: no About box, no click sound, no "no update" message.
inline bool AutoUpdChk = false;

// The dialogs' own results, read by the main window right after it unloads a dialog.
// The palette list must be loaded again (language, options or a palette changed).
inline bool PalReload = false;
// The palette chooser changed the range of palettes listed in "Convert from".
inline bool RangeChg = false;
// The palette editor renamed the palette it modified.
inline bool PalRenamed = false;
// The palette editor removed files of the palette the user emptied: all of them, or the maps and
// stock that could go when the palette itself had to stay.
inline bool PalDeleted = false;
// The Web dialog's choice: the page to open, and the palette whose page it is.
inline std::string WebLink;
inline std::string WebPalName;

// Back to the start-up state, for tests.
inline void ResetDialogProtocol() {
    DlgMode = 0;
    DlgResult = 0;
    DlgClosed = EvtBusy = SndMute = Initialised = false;
    Quitting = AutoUpdChk = false;
    PalReload = RangeChg = PalRenamed = PalDeleted = false;
    WebLink.clear();
    WebPalName.clear();
}

} // namespace tf
