/*
 * Fetches files over HTTP for the update check. DnlFile and ChkUpdate take UpdBusy, then run
 * download, which streams the body into a fresh .part file in TmpDir and renames it to the
 * destination only on success. download publishes its session and request in hInet and hInetUrl.
 * Events it runs may call DnlAbort, which closes both and sets DnlAborted so the read loop ends.
 * KeepSetup checks a downloaded setup's MD5 before copying it out, and ResetUpdate restores the
 * globals and limits.
 */
#include "settings/Update.h"

#include "foundation/BinaryIo.h"
#include "foundation/Folders.h"
#include "foundation/Wait.h"
#include "platform/ui/FormUtil.h"
#include "platform/ui/Messages.h"
#include "settings/core/Md5.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <system_error>
#include <vector>

namespace tf {

namespace {

namespace fs = std::filesystem;

using Clock = std::chrono::steady_clock;

// Runs one transfer, all of it within limitMs when that is not 0; the caller holds UpdBusy.
bool download(const std::string& url, const fs::path& dest, bool showProgress, int64_t maxBytes, int limitMs = 0) {
    // Cleared first, so only an abort during this transfer is reported.
    DnlAborted = false;
    if (TmpDir.empty()) return false;
    SetHourglass(true);
    std::error_code ec;
    // Removed before the transfer starts, so a failed transfer never leaves an older dest that
    // could be taken for the new one.
    fs::remove(dest, ec);
    const fs::path part = TmpDir / (dest.filename().string() + ".part");
    // The list may lower the setup's limit, never raise it past the program's own.
    const int64_t limit = maxBytes > 0 ? maxBytes : UpdSize > 0 ? std::min<int64_t>(UpdSize, UpdSetupMax) : UpdSetupMax;
    bool ok = false;
    {
        HttpSession session;
        hInet = &session;
        HttpRequest request(session, url);
        if (request.Opened()) {
            hInetUrl = &request;
            ::unlink(part.c_str());
            // O_EXCL with O_NOFOLLOW makes the open fail when anything, a link included, is back
            // in the part file's place after the unlink.
            const int fd = ::open(part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
            if (fd >= 0) {
                const Clock::time_point start = Clock::now();
                const Clock::time_point end = start + std::chrono::milliseconds(limitMs);
                DnlProgressRule rule(UpdSize, start);
                std::vector<char> buffer(64 * 1024);
                int64_t total = 0;
                // The bytes since the span that tells a stalled transfer began.
                Clock::time_point spanStart = start;
                int64_t spanBytes = 0;
                bool failed = false;
                for (;;) {
                    // -1 lets a read wait without limit. With limitMs, each read may wait only for
                    // what is left, rounded up, so 0.4 ms left waits 1 ms rather than none.
                    int waitMs = -1;
                    if (limitMs > 0) {
                        const auto left = std::chrono::ceil<std::chrono::milliseconds>(end - Clock::now()).count();
                        if (left <= 0) {
                            failed = true;
                            break;
                        }
                        waitMs = int(left);
                    }
                    const int64_t n = request.Read(buffer.data(), int64_t(buffer.size()), waitMs);
                    // A read of 0 or less ends the loop; whether the body was complete is left to
                    // request.Succeeded() below.
                    if (n <= 0 || DnlAborted) break;
                    // With maxBytes 0, an UpdSize of 5,000,000 under UpdSetupMax gives a limit of
                    // 5,000,000, and the read that takes total past it fails the download.
                    total += n;
                    // A body announced or grown beyond the limit is refused as soon as it shows.
                    if (total > limit || request.ContentLength() > limit ||
                        WriteAll(fd, {buffer.data(), size_t(n)}) != 0) {
                        failed = true;
                        break;
                    }
                    const Clock::time_point now = Clock::now();
                    spanBytes += n;
                    // With the defaults, a 60000 ms span that brought 10,000 bytes fails, while
                    // one that brought 20,000 starts a new span; the check runs only after a read
                    // returns.
                    if (now - spanStart >= std::chrono::milliseconds(DnlStallMs)) {
                        if (spanBytes < DnlStallBytes) {
                            failed = true;
                            break;
                        }
                        spanStart = now;
                        spanBytes = 0;
                    }
                    if (showProgress) {
                        if (DnlLabel && rule.due(total, now)) DnlLabel(DnlProgressText(total));
                        // DoEvents lets the interface run, which is where DnlAbort can be clicked;
                        // its flag is seen once the next read returns.
                        DoEvents();
                    }
                }
                ok = !failed && !DnlAborted && request.Succeeded();
                // A failed close counts as a failed write, so the rename is skipped and the part
                // file deleted.
                if (::close(fd) != 0) ok = false;
                if (ok) ok = ::rename(part.c_str(), dest.c_str()) == 0;
                if (!ok) ::unlink(part.c_str());
            }
        }
        // Cleared only when they still point here, since DnlAbort may have nulled them already.
        if (hInetUrl == &request) hInetUrl = nullptr;
        if (hInet == &session) hInet = nullptr;
    }
    SetHourglass(false);
    return ok && IsFile(dest);
}

} // namespace

bool DnlFile(const std::string& url, const fs::path& dest, bool showProgress, int64_t maxBytes) {
    if (UpdBusy) return false;
    UpdBusy = true;
    const bool ok = download(url, dest, showProgress, maxBytes);
    UpdBusy = false;
    return ok;
}

bool ChkUpdate() {
    if (UpdBusy) return false;
    UpdBusy = true;
    ClrUpdOffer();
    SetUpdUrl();
    bool offered = false;
    // Without a TmpDir the download refuses at once.
    const fs::path list = TmpDir / "_updates.dat";
    if (download(UpdListUrl(), list, true, UpdListMax, UpdListLimitMs))
        if (auto file = BinFile::open(list, UpdListMax)) offered = ReadUpdList(*file);
    QstUpd = UpdateOffer{UpdVer, UpdSetup, UpdNoteEn, UpdNoteFr};
    UpdBusy = false;
    return offered;
}

void DnlAbort() {
    if (UpdBusy) DnlAborted = true;
    if (hInetUrl) {
        hInetUrl->Close();
        hInetUrl = nullptr;
    }
    if (hInet) {
        hInet->Close();
        hInet = nullptr;
    }
}

SetupKept KeepSetup(const fs::path& path) {
    SetupKept result;
    std::error_code ec;
    // && stops at the first false, so the file is hashed only when both names pass.
    result.Verified = IsMD5Text(UpdMD5) && IsBareName(UpdSetup) && GetFileMD5(path) == UpdMD5;
    if (result.Verified) {
        result.Dir = GetSysDir(SysDownloads);
        fs::create_directories(result.Dir, ec);
        // Written as every file of the program is: never through a link planted beside it.
        const fs::path dest = result.Dir / UpdSetup;
        if (CopyFileAtomic(path, dest)) result.Path = dest;
    }
    fs::remove(path, ec);
    return result;
}

void ResetUpdate() {
    hInet = nullptr;
    hInetUrl = nullptr;
    UpdBusy = false;
    DnlAborted = false;
    UpdListLimitMs = 60000;
    DnlStallMs = 60000;
    DnlStallBytes = 16 * 1024;
}

} // namespace tf
