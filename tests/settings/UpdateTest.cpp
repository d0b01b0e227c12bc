/*
 * Drives DnlFile, DnlAbort, ChkUpdate and KeepSetup against a LocalHttpServer whose answers each
 * test scripts by path, with the folders, texts and environment of SettingsFixture. A download
 * lands in the temporary folder, and partLeft checks that no `.part` file is left there
 * afterwards. Besides the returned flag, the tests check the globals a download leaves behind
 * (UpdBusy, hInet, hInetUrl, DnlAborted) and the update fields a check fills in. Aborts and
 * competing calls come from QTimer single shots, which fire while DnlFile is still running, so
 * those calls land in the middle of a transfer.
 */
#include "settings/Update.h"

#include "foundation/BinaryIo.h"
#include "settings/core/Md5.h"
#include "tests/LocalHttpServer.h"
#include "tests/UpdateListFile.h"
#include "tests/settings/SettingsFixture.h"

#include <sys/stat.h>

#include <cstdlib>

using namespace tf;
using namespace tf::test;

namespace {

// Filled with the 23 letters 'a' to 'w' in turn, so byte 22 is 'w' and byte 23 is 'a' again; a
// body then compares byte for byte with the written file.
QByteArray Bytes(int n) {
    QByteArray b(n, '\0');
    for (int i = 0; i < n; ++i) b[i] = char('a' + i % 23);
    return b;
}

class UpdateTest : public SettingsFixture {
protected:
    // Target path inside TmpDir, the TempDir's tmp folder, which the tests also write to as
    // "tmp/..." through the TempDir.
    fs::path dest(const char* name = "file.bin") { return TmpDir / name; }
    // True when any entry in TmpDir has the `.part` extension, the download's partial file; the
    // tests expect none after success, failure or abort.
    bool partLeft() {
        for (const auto& e : fs::directory_iterator(TmpDir))
            if (e.path().extension() == ".part") return true;
        return false;
    }
    LocalHttpServer server;
};

} // namespace

TEST_F(UpdateTest, ACompleteReplyGivesItsBytesAndNoPartialFile) {
    const QByteArray body = Bytes(200000);
    server.answer("ok", {.body = body});
    ASSERT_TRUE(DnlFile(server.url("ok"), dest(), true));
    EXPECT_EQ(QByteArray::fromStdString(ReadAll(dest())), body);
    EXPECT_FALSE(partLeft());
    // After the call returns, the busy flag and both handles are back to their idle values.
    EXPECT_FALSE(UpdBusy);
    EXPECT_EQ(hInet, nullptr);
    EXPECT_EQ(hInetUrl, nullptr);
    struct stat st {};
    ASSERT_EQ(::stat(dest().c_str(), &st), 0);
    // The low nine permission bits: the downloaded file is readable and writable by its owner
    // only.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // A '%' in a progress text would be a placeholder the text was not filled from.
    for (const std::string& text : progress) EXPECT_EQ(text.find('%'), std::string::npos) << text;
}

TEST_F(UpdateTest, TheRequestNamesTheProgramAndAsksTheServer) {
    server.answer("ok", {.body = "x"});
    ASSERT_TRUE(DnlFile(server.url("ok"), dest(), false));
    ASSERT_EQ(server.requests().size(), 1u);
    // Lower-cased, so the checks below hold whatever case the client uses for the method and
    // header names.
    const QByteArray head = server.requests()[0].toLower();
    EXPECT_TRUE(head.startsWith("get /ok http/1.1"));
    EXPECT_TRUE(head.contains("user-agent: tessoraine-floss/1.14.00"));
    EXPECT_TRUE(head.contains("cache-control: no-cache"));
    EXPECT_TRUE(head.contains("accept-encoding: identity"));
}

TEST_F(UpdateTest, AFailedTransferLeavesNoFileEvenWhereOneWas) {
    // A port nobody listens on: a server that has just closed.
    std::string refused;
    {
        LocalHttpServer gone;
        refused = gone.url("x");
    }
    server.answer("404", {.status = 404, .body = "<html>not here</html>"});
    server.answer("500", {.status = 500, .body = "oops"});
    server.answer("cut", {.body = Bytes(5000), .cutAt = 1200});
    server.answer("big", {.body = Bytes(3000)});
    server.answer("endless", {.body = Bytes(3000), .announce = false});
    struct Case {
        const char* what;
        std::string url;
        // maxBytes goes to DnlFile's fourth argument, 0 in the cases without a limit; updSize is
        // put in UpdSize before the call.
        int64_t maxBytes;
        int64_t updSize;
    };
    // The "big" and "endless" answers carry 3000 bytes each: over a maxBytes of 2000 or 1000, and
    // one byte over an UpdSize of 2999; "endless" has announce set to false.
    const std::vector<Case> cases = {
        {"404 with a body", server.url("404"), 0, 0},
        {"500", server.url("500"), 0, 0},
        {"connection refused", refused, 0, 0},
        {"body cut short", server.url("cut"), 0, 0},
        {"more than the list's size", server.url("big"), 2000, 0},
        {"more than the setup's size", server.url("big"), 0, 2999},
        {"unannounced, more than allowed", server.url("endless"), 1000, 0},
        {"no http address", "file:///etc/passwd", 0, 0},
        {"no address at all", "not a url", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UpdSize = c.updSize;
        // An older file sits where the download goes, so each case also proves that a failure
        // removes it rather than leaving it.
        dir.write("tmp/file.bin", "an older file");
        EXPECT_FALSE(DnlFile(c.url, dest(), true, c.maxBytes));
        EXPECT_FALSE(fs::exists(dest()));
        EXPECT_FALSE(partLeft());
    }
    // The size of the list is the setup's limit too when it is known: exactly that much is fine.
    UpdSize = 3000;
    // With UpdSize 3000 and no maxBytes, both answers of exactly 3000 bytes, announced or not, are
    // accepted.
    EXPECT_TRUE(DnlFile(server.url("big"), dest(), true));
    EXPECT_TRUE(DnlFile(server.url("endless"), dest(), true));
}

TEST_F(UpdateTest, ARedirectIsFollowed) {
    server.answer(
        "old",
        {.status = 302, .body = "", .headers = QByteArray::fromStdString("Location: " + server.url("new") + "\r\n")});
    server.answer("new", {.body = "the new place"});
    ASSERT_TRUE(DnlFile(server.url("old"), dest(), false));
    EXPECT_EQ(ReadAll(dest()), "the new place");
}

TEST_F(UpdateTest, ASilentServerFailsAfterTheIdleTime) {
    // The server waits 5000 ms between pieces of 10 bytes, far beyond the 300 ms idle limit, so
    // the first wait ends the transfer.
    HttpIdleTimeoutMs = 300;
    server.answer("stall", {.body = Bytes(100), .piece = 10, .everyMs = 5000});
    EXPECT_FALSE(DnlFile(server.url("stall"), dest(), false));
    EXPECT_FALSE(fs::exists(dest()));
    EXPECT_FALSE(partLeft());
}

TEST_F(UpdateTest, ATransferThatOnlyTricklesFailsOnceASpanBringsTooLittle) {
    // Over any 300 ms span at least 1000 bytes must arrive: 10 bytes every 20 ms gives about 150
    // bytes per span and fails, while 1000 bytes every 10 ms gives about 30000 and loads all
    // 60000.
    DnlStallMs = 300;
    DnlStallBytes = 1000;
    struct Case {
        const char* what;
        Answer answer;
        bool loaded;
    } cases[] = {
        {"ten bytes every 20 ms", {.body = Bytes(3000), .piece = 10, .everyMs = 20}, false},
        {"a slow but steady transfer", {.body = Bytes(60000), .piece = 1000, .everyMs = 10}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The same path is answered anew for each case.
        server.answer("setup", c.answer);
        EXPECT_EQ(DnlFile(server.url("setup"), dest(), true), c.loaded);
        EXPECT_EQ(fs::exists(dest()), c.loaded);
        EXPECT_FALSE(partLeft());
    }
}

TEST_F(UpdateTest, AProgressTextForAKnownSizeAtEveryFifthPercent) {
    UpdVer = "1.15.00";
    // With the size known, 100000 bytes in pieces of 10000 arrive in steps of 10 %; the last text
    // shows both counts grouped by FmtGrp.
    UpdSize = 100000;
    server.answer("slow", {.body = Bytes(100000), .piece = 10000, .everyMs = 5});
    ASSERT_TRUE(DnlFile(server.url("slow"), dest(), true));
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back(), "Downloading version 1.15.00: 100 000 of 100 000 bytes");
    for (const std::string& text : progress) EXPECT_EQ(text.find('%'), std::string::npos) << text;
}

TEST_F(UpdateTest, AbortFromAnEventEndsTheDownloadAndRemovesItsFile) {
    server.answer("slow", {.body = Bytes(200000), .piece = 1000, .everyMs = 10});
    dir.write("tmp/file.bin", "an older file");
    bool sawPart = false;
    // After 150 ms, at 1000 bytes every 10 ms, only about 15000 of the 200000 bytes have come, so
    // the abort falls inside the transfer while the partial file exists.
    QTimer::singleShot(150, [&] {
        sawPart = partLeft();
        DnlAbort();
    });
    EXPECT_FALSE(DnlFile(server.url("slow"), dest(), true));
    EXPECT_TRUE(sawPart);
    // DnlAborted stays set after the call; the next DnlFile clears it again, as checked at the
    // end.
    EXPECT_TRUE(DnlAborted);
    EXPECT_FALSE(fs::exists(dest()));
    EXPECT_FALSE(partLeft());
    EXPECT_EQ(hInet, nullptr);
    EXPECT_EQ(hInetUrl, nullptr);
    EXPECT_FALSE(UpdBusy);
    // Nothing is written after the abort, even while the server goes on sending.
    QTest::qWait(100);
    EXPECT_FALSE(fs::exists(dest()));
    EXPECT_FALSE(partLeft());
    // The next download starts afresh.
    server.answer("ok", {.body = "fine"});
    EXPECT_TRUE(DnlFile(server.url("ok"), dest(), true));
    EXPECT_FALSE(DnlAborted);
}

TEST_F(UpdateTest, AbortWithoutADownloadDoesNothing) {
    // With no download running the abort is ignored and does not set DnlAborted.
    DnlAbort();
    EXPECT_FALSE(DnlAborted);
}

TEST_F(UpdateTest, ASecondDownloadOrCheckMeanwhileIsRefusedAndTouchesNothing) {
    const QByteArray body = Bytes(60000);
    // 60000 bytes in pieces of 2000 every 5 ms take about 150 ms, so the calls made after 50 ms
    // meet a busy download.
    server.answer("slow", {.body = body, .piece = 2000, .everyMs = 5});
    server.answer("other", {.body = "other"});
    server.answer("_updates.dat", {.body = QByteArray::fromStdString(OneRecordList(11500, 10, ""))});
    UpdSite = server.site();
    UpdVer = "1.14.50";
    bool second = true, check = true;
    QTimer::singleShot(50, [&] {
        second = DnlFile(server.url("other"), dest("other.bin"), true);
        check = ChkUpdate();
    });
    ASSERT_TRUE(DnlFile(server.url("slow"), dest(), true));
    EXPECT_FALSE(second);
    EXPECT_FALSE(check);
    EXPECT_EQ(QByteArray::fromStdString(ReadAll(dest())), body);
    EXPECT_FALSE(fs::exists(dest("other.bin")));
    // UpdVer keeps its value and the server saw only one request, so the refused check never
    // fetched the list.
    EXPECT_EQ(UpdVer, "1.14.50");
    EXPECT_EQ(server.requests().size(), 1u);
}

TEST_F(UpdateTest, WithoutATemporaryFolderNothingIsDownloaded) {
    server.answer("ok", {.body = "x"});
    server.answer("_updates.dat", {.body = QByteArray::fromStdString(OneRecordList(11500, 10, ""))});
    UpdSite = server.site();
    // With TmpDir empty both calls fail before any request is sent.
    TmpDir.clear();
    EXPECT_FALSE(DnlFile(server.url("ok"), dir / "file.bin", true));
    EXPECT_FALSE(ChkUpdate());
    EXPECT_TRUE(server.requests().empty());
    EXPECT_FALSE(fs::exists(dir / "file.bin"));
}

TEST_F(UpdateTest, TheCheckReadsTheListAndTheSetupIsKept) {
    const QByteArray setup = Bytes(30000);
    const fs::path setupFile = dir.write("setup.src", setup.toStdString());
    const std::string md5 = GetFileMD5(setupFile);
    // A one-record list offering 11500, read as version 1.15.00 as QstUpd.Ver shows below, with
    // the setup's real size and digest.
    server.answer("_updates.dat", {.body = QByteArray::fromStdString(OneRecordList(11500, 30000, md5))});
    server.answer("TessoraineFloss-1.15.00-setup.exe", {.body = setup});
    UpdSite = server.site();
    // A stale setup name proves that the check replaces it.
    UpdSetup = "stale";
    ASSERT_TRUE(ChkUpdate());
    // UpdBase is the site with the http scheme and a trailing slash, and the setup's name is built
    // from the version.
    EXPECT_EQ(UpdBase, "http://" + server.site() + "/");
    EXPECT_EQ(UpdSetup, "TessoraineFloss-1.15.00-setup.exe");
    EXPECT_EQ(UpdSize, 30000);
    EXPECT_EQ(UpdMD5, md5);
    EXPECT_EQ(QstUpd.Ver, "1.15.00");
    EXPECT_EQ(QstUpd.Setup, UpdSetup);
    EXPECT_EQ(QstUpd.NoteEn, "Brighter greens");
    EXPECT_EQ(QstUpd.NoteFr, "Verts plus vifs");

    const fs::path tmp = TmpDir / UpdSetup;
    ASSERT_TRUE(DnlFile(UpdBase + UpdSetup, tmp, true));
    // XDG_CONFIG_HOME points at a user-dirs.dirs whose XDG_DOWNLOAD_DIR names dir/dl, where
    // KeepSetup puts the verified file.
    setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
    dir.write("config/user-dirs.dirs", "XDG_DOWNLOAD_DIR=\"" + (dir / "dl").string() + "\"\n");
    const fs::path kept = KeepSetup(tmp).Path;
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(kept, dir / "dl" / UpdSetup);
    EXPECT_EQ(QByteArray::fromStdString(ReadAll(kept)), setup);
    EXPECT_FALSE(fs::exists(tmp));
}

TEST_F(UpdateTest, AListThatGivesALargeSizeLeavesTheProgramsOwnLimit) {
    server.answer("_updates.dat", {.body = QByteArray::fromStdString(OneRecordList(11500, 314572802, ""))});
    // The answer is one byte over UpdSetupMax; the download must fail whatever size the list gave,
    // and leave no file.
    server.answer("TessoraineFloss-1.15.00-setup.exe", {.body = QByteArray(int(UpdSetupMax + 1), 'z')});
    UpdSite = server.site();
    ASSERT_TRUE(ChkUpdate());
    ASSERT_EQ(UpdSize, 314572802);
    EXPECT_FALSE(DnlFile(UpdBase + UpdSetup, TmpDir / UpdSetup, false));
    EXPECT_FALSE(fs::exists(TmpDir / UpdSetup));
    EXPECT_FALSE(partLeft());
}

TEST_F(UpdateTest, ACheckThatCannotReadItsListOffersNothingAndSaysSo) {
    std::string closed;
    {
        LocalHttpServer gone;
        closed = gone.site();
    }
    const std::string good = OneRecordList(11500, 10, "");
    struct Case {
        const char* what;
        Answer answer;
        bool refused = false;
    };
    const std::vector<Case> cases = {
        {"no server", {}, true},
        {"missing list", {.status = 404, .body = OneRecordList(11500, 10, "").c_str()}},
        {"list cut short", {.body = QByteArray::fromStdString(good.substr(0, good.size() - 2))}},
        {"list too long", {.body = QByteArray::fromStdString(good + std::string(UpdListMax, 'z'))}},
        // One byte at a time never leaves the server silent for long, but the list has a time limit.
        {"list dripped slower than its limit", {.body = QByteArray::fromStdString(good), .piece = 1, .everyMs = 40}},
    };
    // With a 300 ms limit and one byte every 40 ms, only about 8 bytes of the list arrive in time.
    UpdListLimitMs = 300;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UpdSite = c.refused ? closed : server.site();
        server.answer("_updates.dat", c.answer);
        UpdSetup = "stale";
        // UpdListRead and UpdSetup are set beforehand so that the check must clear them on
        // failure.
        UpdListRead = true;
        EXPECT_FALSE(ChkUpdate());
        EXPECT_FALSE(UpdListRead);
        EXPECT_EQ(UpdSetup, "");
        EXPECT_EQ(QstUpd.Setup, "");
    }
    UpdSite = server.site();
    // 11400 is not newer, so nothing is offered, yet the list counts as read.
    server.answer("_updates.dat", {.body = QByteArray::fromStdString(OneRecordList(11400, 10, ""))});
    EXPECT_FALSE(ChkUpdate()) << "nothing newer";
    EXPECT_TRUE(UpdListRead);
    server.answer("_updates.dat", {.body = QByteArray::fromStdString(good)});
    EXPECT_TRUE(ChkUpdate());
    EXPECT_TRUE(UpdListRead);
}

TEST_F(UpdateTest, KeepSetupTakesOnlyAVerifiedFileIntoTheDownloadsFolder) {
    const std::string bytes = "MZ pretend setup";
    // The config folder does not exist, so the downloads folder falls back to Downloads below the
    // test's HOME.
    setenv("XDG_CONFIG_HOME", (dir / "no-config").c_str(), 1);
    setenv("HOME", (dir / "home").c_str(), 1);
    UpdSetup = "TessoraineFloss-1.15.00-setup.exe";
    const fs::path tmp = TmpDir / UpdSetup;
    const fs::path downloads = dir / "home/Downloads";
    struct Case {
        const char* what;
        std::string md5;
        bool kept;
    };
    const std::string good = [&] {
        dir.write("probe", bytes);
        return GetFileMD5(dir / "probe");
    }();
    // The same digest in lower case, which KeepSetup must refuse.
    std::string lower = good;
    for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
    const std::vector<Case> cases = {
        {"no digest", "", false},
        {"another file's digest", "0123456789ABCDEF0123456789ABCDEF", false},
        {"lower-case digest", lower, false},
        {"the right digest, folder created", good, true},
        {"the right digest, older copy replaced", good, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a fresh temporary setup, since KeepSetup removes it every time.
        dir.write("tmp/" + UpdSetup, bytes);
        // From the second kept case on the folder exists, and an old copy placed there must be
        // replaced.
        if (c.kept && fs::exists(downloads)) dir.write("home/Downloads/" + UpdSetup, "old copy");
        UpdMD5 = c.md5;
        const SetupKept result = KeepSetup(tmp);
        const fs::path kept = result.Path;
        // The temporary file is gone whether the digest matched or not.
        EXPECT_FALSE(fs::exists(tmp));
        EXPECT_EQ(result.Verified, c.kept);
        if (!c.kept) {
            EXPECT_EQ(kept, fs::path());
            EXPECT_FALSE(fs::exists(downloads / UpdSetup));
            continue;
        }
        EXPECT_EQ(result.Dir, downloads);
        ASSERT_EQ(kept, downloads / UpdSetup);
        EXPECT_EQ(ReadAll(kept), bytes);
        struct stat st {};
        ASSERT_EQ(::stat(kept.c_str(), &st), 0);
        // The kept setup is readable by all and writable by its owner.
        EXPECT_EQ(st.st_mode & 0777, 0644u);
        // No temporary or older file is left beside the kept setup.
        for (const auto& e : fs::directory_iterator(downloads)) EXPECT_EQ(e.path().filename(), UpdSetup);
    }
    // A file that is gone cannot be kept.
    EXPECT_FALSE(KeepSetup(tmp).Verified);
    unsetenv("XDG_CONFIG_HOME");
}

TEST_F(UpdateTest, AVerifiedSetupTheDownloadsFolderCannotTakeLeavesNothingThere) {
    const std::string bytes = "MZ pretend setup";
    UpdSetup = "TessoraineFloss-1.15.00-setup.exe";
    const fs::path tmp = TmpDir / UpdSetup;
    UpdMD5 = [&] {
        dir.write("probe", bytes);
        return GetFileMD5(dir / "probe");
    }();
    dir.write("blocker", "a file");
    struct Case {
        const char* what;
        fs::path downloads;
        std::vector<std::string> left; // what the downloads folder holds afterwards
    };
    const std::vector<Case> cases = {
        {"the folder lies below a regular file", dir / "blocker/Downloads", {}},
        // The copy is made, but cannot take the setup's name: it goes again.
        {"the setup's name is taken by a folder", dir / "dl", {UpdSetup}},
    };
    // A non-empty folder with the setup's name blocks the second case's target; it is the one
    // entry left there afterwards.
    fs::create_directories(dir / "dl" / UpdSetup / "inside");
    setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dir.write("config/user-dirs.dirs", "XDG_DOWNLOAD_DIR=\"" + c.downloads.string() + "\"\n");
        dir.write("tmp/" + UpdSetup, bytes);
        const SetupKept result = KeepSetup(tmp);
        // In both cases the file is verified yet not kept: Path is empty while Dir still names the
        // chosen folder.
        EXPECT_TRUE(result.Verified);
        EXPECT_EQ(result.Path, fs::path());
        EXPECT_EQ(result.Dir, c.downloads);
        std::vector<std::string> left;
        std::error_code ec;
        // The error_code form ends quietly when the folder does not exist, as in the first case,
        // leaving `left` empty.
        for (fs::directory_iterator it(c.downloads, ec), end; !ec && it != end; it.increment(ec))
            left.push_back(it->path().filename().string());
        EXPECT_EQ(left, c.left);
        EXPECT_FALSE(fs::exists(tmp));
    }
    unsetenv("XDG_CONFIG_HOME");
}
