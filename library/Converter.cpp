#include "library/Converter.h"

#include "foundation/BinaryIo.h"
#include "foundation/Folders.h"
#include "foundation/Options.h"
#include "foundation/Wait.h"
#include "library/FileLists.h"
#include "library/ListMeasures.h"
#include "library/MapFiles.h"
#include "library/NearColour.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tf {

namespace {

ConverterLists g;
EquivView noView;
// A conversion was asked for while one was running, and whether that request was a click on a
// palette entry (whose report flag is set once its result is written).
bool EquivAgain = false;
bool AgainByClick = false;

EquivView& view() {
    return g.view ? *g.view : noView;
}

// Switching the list's redraw lets pending events run, as the interface does.
void switchRedraw(RowList& list, bool on) {
    list.SetListRedraw(on);
    DoEvents();
}

// What a conversion works on, taken before it first lets events run.
struct Job {
    std::string ref, desc;
    int32_t colour = -1;
    std::string palCode, palName;
    std::string optPal; // optCPalette at the start: a palette change meanwhile makes the result stale
    struct Target {
        std::string key, label;
    };
    std::vector<Target> targets;
    bool hasMaps = false;
    struct Palette {
        std::string title, code;
    };
    std::vector<Palette> palettes; // the entries of "Convert from", for suggestions from every palette
    bool allBrand = false, suggest = false, skipLog = false;
    int16_t writeLog = 0;
};

const FileRec* record(const std::vector<FileRec>& arr, int16_t count, int32_t index) {
    return index >= 0 && index < count && size_t(index) < arr.size() ? &arr[size_t(index)] : nullptr;
}

Job takeJob(int row) {
    Job job;
    const std::string text = g.palList->List(row);
    size_t tab = text.find('\t');
    job.ref = text.substr(0, tab);
    if (tab != std::string::npos) {
        size_t mark = text.find('\t', tab + 1);
        job.desc = text.substr(tab + 1, mark == std::string::npos ? std::string::npos : mark - tab - 1);
    }
    job.colour = g.palList->ItemData(row);
    job.palCode = job.optPal = optCPalette;
    if (g.frmList) {
        const int sel = g.frmList->ListIndex();
        if (const FileRec* r = sel >= 0 ? record(FrmPals, FrmPalCount, g.frmList->ItemData(sel)) : nullptr)
            job.palCode = r->Name;
        for (int i = 0, n = g.frmList->ListCount(); i < n; ++i)
            if (const FileRec* r = record(FrmPals, FrmPalCount, g.frmList->ItemData(i)))
                job.palettes.push_back({g.frmList->List(i), r->Name});
    }
    job.palName = CurPalName;
    job.hasMaps = ToMapCount > 0;
    job.allBrand = optAllBrand;
    job.suggest = optSugEquiv;
    job.writeLog = optWriteLog;
    job.skipLog = SkipLog;
    if (job.hasMaps && g.toList) {
        auto add = [&](int i) {
            if (const FileRec* r = record(ToMaps, ToMapCount, g.toList->ItemData(i)))
                job.targets.push_back({r->Name, g.toList->List(i)});
        };
        if (job.allBrand)
            for (int i = 0, n = g.toList->ListCount(); i < n; ++i) add(i);
        else if (g.toList->ListIndex() >= 0)
            add(g.toList->ListIndex());
    }
    return job;
}

// Thread, missing-reference and suggestion rows of the list: what the count after "Equivalent"
// counts. Counted from the list itself, so that no global a nested event handler may reset is
// trusted across the loads.
int threadRows(const RowList& list) {
    int n = 0;
    for (int i = 0, c = list.ListCount(); i < c; ++i)
        if (list.ItemData(i) >= RowMissing) ++n;
    return n;
}

std::vector<std::string> mapTargets() {
    return {MapState.MapRow.begin() + 1, MapState.MapRow.begin() + 1 + std::clamp<int>(MapState.MapRowN, 0, 4)};
}

// The rows of one map, or of one two-step route, for the entry; returns the rows added.
int convertTarget(RowList& list, const Job& job, const Job::Target& t) {
    const int before = threadRows(list);
    size_t route = t.key.find('\\');
    std::string target;
    if (route != std::string::npos) {
        const std::string first = t.key.substr(0, route), second = t.key.substr(route + 1);
        fs::path p1 = GetMapPath(first);
        bool reverse = !p1.empty() && MapState.MapRev;
        LdMapRow(p1, job.ref, true);
        std::vector<std::string> middles(MapState.MapRow2.begin() + 1,
                                         MapState.MapRow2.begin() + 1 + std::clamp<int>(MapState.MapRowN, 0, 4));
        fs::path p2 = GetMapPath(second);
        reverse = reverse || (!p2.empty() && MapState.MapRev);
        size_t dash = second.find('-');
        target = dash == std::string::npos ? second : second.substr(dash + 1);
        const fs::path pal = GetPalPath(target);
        for (const std::string& middle : middles) {
            LdMapRow(p2, middle, false);
            for (const std::string& ref : mapTargets()) LdPal(list, pal, ref, t.label, true, reverse);
        }
    } else {
        size_t dash = t.key.find('-');
        target = dash == std::string::npos ? t.key : t.key.substr(dash + 1);
        fs::path path = GetMapPath(job.palCode + "-" + target);
        bool reverse = !path.empty() && MapState.MapRev;
        LdMapRow(path, job.ref, false);
        const fs::path pal = GetPalPath(target);
        for (const std::string& ref : mapTargets()) LdPal(list, pal, ref, t.label, true, reverse);
    }
    int added = threadRows(list) - before;
    if (!job.allBrand && job.suggest && job.colour != RowNoColour && added == 0) {
        SugShown = true;
        AddNearCol(list, GetPalPath(target), job.colour);
        added = threadRows(list) - before;
    }
    return added;
}

bool inHdrNames(const std::string& title) {
    for (int i = 0; i < HdrCount && size_t(i) < HdrNames.size(); ++i)
        if (HdrNames[size_t(i)] == title) return true;
    return false;
}

// The source record and every record that has something to report, in index order.
std::vector<const RptRec*> resultRecords() {
    std::vector<const RptRec*> recs;
    for (int i = -1; i <= RptRows.Last(); ++i)
        if (!RptRows[i].Group.empty()) recs.push_back(&RptRows[i]);
    return recs;
}

// One conversion of the palette list's row. Returns false when the result is stale: a new request
// came or the palette changed while it ran, so it must be done again for the current selection.
bool convertOnce(int row, bool rerun, bool byClick) {
    RowList& list = *g.equivList;
    if (row < 0 || row >= g.palList->ListCount() || g.palList->ListIndex() < 0) {
        // A late request for no entry: what the running conversion left belongs to nothing.
        if (rerun) {
            view().hideEquivs();
            list.Clear();
            RptRows.Reset();
            view().showEmptyEquivs();
        }
        return true;
    }
    view().hideEquivs();
    list.Clear();
    if (ToMapCount == 0 && !optSugEquiv) {
        view().showEmptyEquivs();
        return true;
    }

    const Job job = takeJob(row);
    SkipLog = false;
    EquivBusy = true;
    view().setHourglass(true);
    switchRedraw(list, false);

    RptRows.Reset();
    RptRows[-1].Kind = 0;
    RptRows[-1].Group = job.palName;
    RptRows[-1].Ref = job.ref;
    RptRows[-1].Desc = job.desc;
    RptRows[-1].Colour = job.colour;
    CollectHdrs = (job.allBrand || !job.hasMaps) && job.suggest;
    const int32_t suggColour = CollectHdrs ? job.colour : RowNoColour;
    for (int s = 1; s <= 3; ++s) ColW[1][s] = 0;
    Col1W = 0;
    LastHdr.clear();
    SugShown = false;
    HdrNames.clear();
    HdrCount = 0;

    for (const Job::Target& t : job.targets) convertTarget(list, job, t);

    CollectHdrs = false;
    if (suggColour != RowNoColour)
        for (const Job::Palette& p : job.palettes) {
            if (p.title == job.palName || inHdrNames(p.title)) continue;
            AddNearCol(list, GetPalPath(p.code), suggColour);
        }
    SetTabs(list, ColW[1][std::clamp(Measures().fontState(), 1, 3)]);

    switchRedraw(list, true);
    const int total = threadRows(list);
    const bool stale = EquivAgain || optCPalette != job.optPal || CurPalName != job.palName;
    view().setEquivCount(total);

    if (!stale && job.writeLog == 1 && !job.skipLog && size_t(row) < SeenRows.size() && SeenRows[size_t(row)] == 0) {
        if (AppendReport(resultRecords())) {
            ReportDirty = true;
            // A map choice leaves the flag alone, so that each further map choice writes again.
            if (byClick) SeenRows[size_t(row)] = -1;
        } else {
            view().reportFailed();
        }
    }
    view().setHourglass(false);
    view().showEquivs(list.ListCount() > 0, total);
    EquivBusy = false;
    return !stale;
}

void convert(int row, bool byClick) {
    if (!g.palList || !g.equivList) return;
    // A conversion is running (this request arrived while it let events run): leave its list alone
    // and convert the selection of the moment once it ends.
    if (EquivBusy) {
        EquivAgain = true;
        AgainByClick = AgainByClick || byClick;
        return;
    }
    bool rerun = false;
    for (;;) {
        EquivAgain = AgainByClick = false;
        if (convertOnce(row, rerun, byClick)) break;
        row = g.palList->ListIndex();
        byClick = AgainByClick;
        rerun = true;
    }
}

} // namespace

void SetConverterLists(const ConverterLists& lists) {
    g = lists;
}

void ShwEquivs(int row) {
    convert(row, false);
}

void convListClick(int index) {
    if (!g.palList || !g.equivList) return;
    view().scrollIntoView(index);
    if (index == 0) {
        const int row = g.palList->ListIndex();
        view().playClick();
        view().resetEquivHover();
        convert(row, true);
        // In report mode 1 the conversion marks the entry once its result is written.
        if (optWriteLog != 1 && row >= 0 && size_t(row) < SeenRows.size()) SeenRows[size_t(row)] = 0;
        return;
    }
    if (index != 1 || EquivBusy) return;
    const int row = g.equivList->ListIndex();
    if (optWriteLog != 2 || row < 0 || row > RptRows.Last() || g.equivList->ItemData(row) < RowNoColour) return;
    RptRec& rec = RptRows[row];
    if (rec.Logged != 0 || rec.Group.empty()) return;
    view().playClick();
    const RptRec& src = RptRows[-1];
    const std::string key = src.Group + '\t' + src.Ref;
    std::vector<const RptRec*> recs;
    if (key != LastLogKey) recs.push_back(&src);
    recs.push_back(&rec);
    if (!AppendReport(recs)) {
        view().reportFailed();
        return;
    }
    LastLogKey = key;
    rec.Logged = -1;
    ReportDirty = true;
}

std::string ReportRecordBytes(const RptRec& rec) {
    BinOut out;
    out.int16(rec.Kind);
    out.int16(0);
    PutBinStr(out, LenStr16, rec.Group);
    PutBinStr(out, LenStr16, rec.Ref);
    PutBinStr(out, LenStr16, rec.Desc);
    out.int32(rec.Colour);
    return out.bytes();
}

bool AppendReport(const std::vector<const RptRec*>& records) {
    if (TmpDir.empty()) return false;
    std::string bytes;
    try {
        for (const RptRec* r : records) bytes += ReportRecordBytes(*r);
    } catch (const IoError&) {
        return false;
    }
    const fs::path path = TmpDir / std::string(ReportLogName);
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        ::close(fd);
        return false;
    }
    bool ok = true;
    const char* p = bytes.data();
    size_t left = bytes.size();
    while (ok && left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = false;
            break;
        }
        p += n;
        left -= size_t(n);
    }
    // A record cut short would garble every record after it: take the partial bytes back.
    if (!ok && ::ftruncate(fd, st.st_size) != 0) ok = false;
    if (::close(fd) != 0) ok = false;
    return ok;
}

void ResetConverter() {
    g = {};
    EquivAgain = AgainByClick = false;
    CurPalName.clear();
    EquivBusy = SkipLog = ReportDirty = false;
    LastLogKey.clear();
    SeenRows.clear();
}

} // namespace tf
