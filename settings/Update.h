#pragma once
// The update check and the downloads behind it: ChkUpdate fetches and reads the update list,
// DnlFile fetches one file into the temporary folder while the interface goes on running, DnlAbort
// ends a running transfer (the quit sequence's first step), and KeepSetup keeps a verified setup in
// the user's downloads folder. Nothing downloaded is ever run.
//
// A download is written to "<name>.part" in TmpDir (created afresh, mode 0600, never through a
// link) and renamed to its destination only when the server answered 2xx and sent every byte it
// announced; any other end leaves neither file, and a destination that existed before is gone.

#include "platform/Http.h"
#include "settings/core/DownloadLabel.h"
#include "settings/core/UpdateList.h"

#include <cstdint>
#include <filesystem>
#include <string>

namespace tf {

// The session and the request of the running download; null when none runs.
inline HttpSession* hInet = nullptr;
inline HttpRequest* hInetUrl = nullptr;
// A check or a download runs (events run meanwhile, so a click may try to start another).
inline bool UpdBusy = false;
// The last check or download was ended by DnlAbort.
inline bool DnlAborted = false;
// The update list is small: a server that has not sent all of it within this time has failed, and
// the check could not check (tests shorten it).
inline int UpdListLimitMs = 60000;
// A download that brings fewer than DnlStallBytes in a span of DnlStallMs has stalled and fails,
// however steadily its bytes trickle in (tests shorten it).
inline int DnlStallMs = 60000;
inline int64_t DnlStallBytes = 16 * 1024;

// Downloads url into dest (a file of TmpDir). With showProgress the progress text goes to
// DnlLabel and events run after every read. At most maxBytes are taken; 0 takes a setup: UpdSize
// bytes when the list gives it, never more than UpdSetupMax. A stalled transfer fails (DnlStallMs). True when
// dest exists afterwards. False at once, touching nothing, while another check or download runs or
// when there is no TmpDir.
bool DnlFile(const std::string& url, const std::filesystem::path& dest, bool showProgress, int64_t maxBytes = 0);
// Downloads and reads the update list (UpdListUrl()), within UpdListLimitMs; fills the offer and
// QstUpd for the offer question and the failure message, and UpdListRead. True when a setup is
// offered.
bool ChkUpdate();
// Ends a running download: its request and session are closed, nothing more is written, its
// partial file goes, and the check or download returns false with DnlAborted set. Does nothing
// when none runs.
void DnlAbort();
// Keeps the downloaded setup at `path`: only when UpdMD5 is a digest and the file's digest equals
// it, it is copied into the downloads folder (created when missing) as UpdSetup by CopyFileAtomic,
// in pieces, replacing an older copy atomically. `path` is deleted in every case. A copy that
// cannot be completed leaves nothing in the downloads folder (an older copy stays as it was). The caller
// names the copy with message kind 38, a folder that took none with kind 52.
SetupKept KeepSetup(const std::filesystem::path& path);

// Back to the start-up state, the limits too (for tests); the offer is ResetUpdateList's.
void ResetUpdate();

} // namespace tf
