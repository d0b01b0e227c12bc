#pragma once
// The values that pass between a form and the dialog it opens. The caller sets DlgMode (and the
// current palette or map) before showing a dialog and reads DlgResult and the dialog's own result
// globals after it. Every dialog sets DlgClosed when it closes, so that the activation handler of
// the form below skips its work once. While EvtBusy is set, click and change handlers return at
// once (code is filling or changing controls); SndMute silences the next click sound only.

#include <cstdint>

namespace tf {

inline int16_t DlgMode = 0;
inline int16_t DlgResult = 0;
inline bool DlgClosed = false;
inline bool EvtBusy = false;
inline bool SndMute = false;
// The main window's first activation is done; no interface sound plays before it.
inline bool Initialised = false;

// Back to the start-up state, for tests.
inline void ResetDialogProtocol() {
    DlgMode = 0;
    DlgResult = 0;
    DlgClosed = EvtBusy = SndMute = Initialised = false;
}

} // namespace tf
