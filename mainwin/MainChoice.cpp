// The choice of palette and map: the palette files of "Convert from", loading the chosen palette,
// the maps of "Convert to", the sort order and the option boxes, and restoring the remembered
// palette and map.

#include "mainwin/Main.h"

#include "editors/core/MapEdit.h"
#include "foundation/DialogProtocol.h"
#include "foundation/Folders.h"
#include "foundation/Language.h"
#include "foundation/Options.h"
#include "foundation/TextUtil.h"
#include "library/FileCache.h"
#include "library/FileLists.h"
#include "library/MapFiles.h"
#include "library/PaletteLoad.h"
#include "mainwin/MainDialogs.h"
#include "mainwin/MainState.h"
#include "platform/ui/PainterSlots.h"
#include "platform/ui/FormUtil.h"
#include "platform/ui/Messages.h"

namespace tf {

namespace {

// The record a row's item value indexes; null for no row or an index outside the array.
const FileRec* recordOf(const ListControl& list, int row, const std::vector<FileRec>& arr, int16_t count) {
    if (row < 0 || row >= list.ListCount()) return nullptr;
    const int32_t i = list.ItemData(row);
    return i >= 0 && i < count && size_t(i) < arr.size() ? &arr[size_t(i)] : nullptr;
}

bool isInside(const fs::path& path, const fs::path& folder) {
    const fs::path p = path.lexically_normal(), f = folder.lexically_normal();
    auto pi = p.begin();
    for (auto fi = f.begin(); fi != f.end(); ++fi, ++pi) {
        if (fi->empty()) continue; // a trailing "/" of the folder
        if (pi == p.end() || *pi != *fi) return false;
    }
    return pi != p.end();
}

// Messages of a choice whose file another copy of the program removed (%1 its name).
constexpr int MsgPalGone = 0x70, MsgMapGone = 0x71;

} // namespace

bool Main::palListed(const std::string& code) const {
    for (int i = 0; i < FrmPalCount && size_t(i) < FrmPals.size(); ++i)
        if (FrmPals[size_t(i)].Name == code) return IsFile(GetPalPath(code));
    return false;
}

bool Main::mapListed(const std::string& key) const {
    for (int i = 0; i < ToMapCount && size_t(i) < ToMaps.size(); ++i)
        if (ToMaps[size_t(i)].Name == key) return key.find('\\') != std::string::npos || IsFile(GetMapPath(key));
    return false;
}

std::string Main::palTitle(const std::string& code) const {
    for (int i = 0; i < AllPalCount && size_t(i) < AllPals.size() && i < m_allTitles.ListCount(); ++i)
        if (AllPals[size_t(i)].Name == code) return m_allTitles.List(i);
    return code;
}

void Main::relistAndReload() {
    m_relisted = true;
    if (KeepRef.empty()) selectedRef(KeepRef);
    relistAll();
    int row = cD0Frm.ListCount() > 0 ? 0 : -1;
    for (int i = 0, n = cD0Frm.ListCount(); i < n; ++i)
        if (const FileRec* p = recordOf(cD0Frm, i, FrmPals, FrmPalCount); p && p->Name == optCPalette) row = i;
    // The relisting left no row selected: a selection reloads (once a running load has ended).
    if (m_palLoading) requestReload(true);
    if (row < 0)
        reloadPalette(true);
    else
        cD0Frm.SetListIndex(row);
}

void Main::relistAll() {
    // Another copy of the program may have made, removed or renamed palettes and maps since the
    // lists and the map-file index were made.
    MapState.MapCount = 0;
    LdPalLists(-1);
}

void Main::selectChoice(const std::string& oldPal, const std::string& oldKey, int flg) {
    const std::string pal = optCPalette, key = optCMapping;
    // Named as the lists knew them, before they are made again.
    const std::string palShown = QuoteStr(CtlToBlanks(palTitle(pal)), true), mapShown = mapName(key);
    const bool palStale = !pal.empty() && !palListed(pal);
    if (palStale || (pal == oldPal && !key.empty() && !mapListed(key))) {
        relistAll();
        flg = 0;
    }
    const bool palGone = palStale && !palListed(pal);
    if (palGone) {
        // What the window showed stays.
        optCPalette = oldPal;
        optCMapping = oldKey;
    }
    SelMap(flg);
    if (palGone) {
        ShwMsg(MsgPalGone, palShown);
    } else if (!key.empty() && optCMapping != key && key.find('\\') == std::string::npos && !IsFile(GetMapPath(key))) {
        ShwMsg(MsgMapGone, mapShown);
    }
}

std::string Main::mapName(const std::string& key) const {
    std::string src = key.substr(0, key.find('-'));
    std::erase(src, '@');
    return QuoteStr(CtlToBlanks(MkMapTitle(palTitle(src), palTitle(GetMapTo(key)))), true);
}

bool Main::stillListed(bool map) {
    const FileRec* rec = map ? recordOf(cD0To, cD0To.ListIndex(), ToMaps, ToMapCount)
                             : recordOf(cD0Frm, cD0Frm.ListIndex(), FrmPals, FrmPalCount);
    if (!rec || CompareIdentity(rec->Listed) == FileNow::Same) return true;
    const std::string shown = QuoteStr(CtlToBlanks(map ? CurMapName : CurPalName), true);
    SndMute = true;
    SelMap(3);
    SndMute = false;
    ShwMsg(map ? 97 : 96, shown);
    return false;
}

void Main::LdPalLists(int all) {
    if (all != 0) {
        // Its rows are the titles a new palette title must differ from.
        LstFiles(m_allTitles, PalDir, "*.plx", AllPals, AllPalCount, LstClear | LstStockFlag);
        LstFiles(m_allTitles, DatDir, "U??.plx", AllPals, AllPalCount, LstStockFlag);
    }
    const int byType = optPalRange > 0 ? LstByType : 0;
    const int16_t group = int16_t(optPalRange - 1);
    LstFiles(cD0Frm, PalDir, "*.plx", FrmPals, FrmPalCount, LstClear | LstStockFlag | byType, group);
    LstFiles(cD0Frm, DatDir, "U??.plx", FrmPals, FrmPalCount, LstStockFlag | byType, group);
}

void Main::cD0Frm_Click() {
    // Loading lets events run; a reload asked for meanwhile (an option box, the sort order) is
    // done once this load is complete instead of inside it.
    if (m_palLoading) {
        m_palReloadAgain = true;
        return;
    }
    m_palLoading = true;
    m_reloadKeepsRef = false;
    for (;;) {
        m_palReloadAgain = false;
        loadPalette();
        if (!m_palReloadAgain) break;
        std::string ref;
        if (m_reloadKeepsRef && KeepRef.empty() && selectedRef(ref)) KeepRef = ref;
        m_reloadKeepsRef = false;
        SndMute = true;
    }
    m_palLoading = false;
}

void Main::requestReload(bool keepRef) {
    m_palReloadAgain = true;
    m_reloadKeepsRef = m_reloadKeepsRef || keepRef;
}

void Main::reloadPalette(bool keepRef) {
    if (m_palLoading)
        requestReload(keepRef);
    else
        cD0Frm_Click();
}

bool Main::selectedRef(std::string& ref) const {
    const int row = cD0Col(0).ListIndex();
    if (row < 0 || row >= cD0Col(0).ListCount()) return false;
    ref = GetRef(cD0Col(0).List(row));
    return true;
}

void Main::loadPalette() {
    cD0Frm.SetEnabled(false);
    PlaySnd(1, true);
    SetHourglass(true);

    const int palRow = cD0Frm.ListIndex();
    const FileRec* pal = recordOf(cD0Frm, palRow, FrmPals, FrmPalCount);
    if (pal && !m_relisted && !IsFile(GetPalPath(pal->Name))) {
        // The palette chosen is gone: the palette shown before comes back with its entry, and then
        // the user learns why.
        m_goneText = MessageText(MsgPalGone, QuoteStr(CtlToBlanks(cD0Frm.List(palRow)), true));
        relistAndReload();
        SetHourglass(false);
        cD0Frm.SetEnabled(true);
        return;
    }
    if (pal) {
        CurPalName = cD0Frm.List(palRow);
        optCPalette = pal->Name;
    }

    const bool userPal = pal && (pal->Flags & FileInDatDir);
    m_mr(1).SetEnabled(pal && Dialogs.UsrPal);
    m_mr(2).SetEnabled(userPal && Dialogs.UsrPal);
    m_mr(3).SetEnabled(userPal);
    m_mr(5).SetEnabled(pal && Dialogs.UsrMap);
    m_mr(11).SetEnabled(pal && Dialogs.UsrStk);
    m_mr(14).SetEnabled(pal && Dialogs.ExpPal);
    m_mrh(0).SetEnabled(userPal);
    ShwFlag(0);
    ShwFlag(2);

    cD0Col(0).Clear();
    LastTop[0] = -1;
    cD0Prv(0).SetPicture(QImage());
    cD0Loc.SetText("");
    cD0To.Clear();
    cD0Col(1).Clear();
    cD0Prv(1).SetEnabled(false);
    LastTop[1] = -1;
    cD0Prv(1).SetPicture(QImage());
    MarksOn = false;

    if (pal) LdPal(cD0Col(0), GetPalPath(optCPalette), "", "", true, false);
    const int rows = cD0Col(0).ListCount();
    // An empty list is either an empty palette or a file that cannot be read: only the file tells.
    const bool unreadable = pal && rows == 0 && !CachedPalette(GetPalPath(optCPalette));
    const bool tell = unreadable && m_toldUnreadable != optCPalette;
    m_toldUnreadable = unreadable ? optCPalette : std::string();

    // The first paint of the list happens at the timer's next tick. An empty list is never
    // painted, and without the timer nobody would paint it: no wait then, and never a long one.
    if (rows > 0 && cD0Tim.Enabled()) waitUntil([] { return LastTop[0] != -1; }, 1000);

    SeenRows.assign(size_t(rows), 0);
    eD0Lgd(5).SetCaption(" (" + Str(rows) + ")");
    eD0Lgd(5).SetLeft(MarginTw + eD0Lgd(3).Width());
    cD0Prv(0).SetEnabled(rows > 0);
    LastTop[0] = -1;

    if (rows > 0) {
        int sel = 0;
        for (int i = 0; i < rows && !KeepRef.empty(); ++i)
            if (GetRef(cD0Col(0).List(i)) == KeepRef) {
                sel = i;
                break;
            }
        KeepRef.clear();
        EvtBusy = true;
        SkipLog = true;
        cD0Col(0).SetListIndex(sel);
        EvtBusy = false;
    }

    SetRedraw(cD0To, false);
    if (pal) {
        listMaps();
    } else {
        // No palette is chosen (none is listed): nothing to convert from, so no map either.
        ToMaps.clear();
        ToMapCount = 0;
    }
    SetRedraw(cD0To, true);

    const bool hasMaps = ToMapCount > 0;
    SetCtlEnab(eD0Lgd(1), hasMaps && !optAllBrand);
    cD0To.SetEnabled(hasMaps && !optAllBrand);
    SetCtlEnab(eD0Opt(0), hasMaps);
    cD0Opt(0).SetEnabled(hasMaps);
    cD0Prv(1).SetEnabled(cD0Col(1).ListCount() > 0 || hasMaps);

    bool lostTarget = false;
    if (hasMaps) {
        const std::string target = GetMapTo(optCMapping);
        int mapRow = -1;
        if (!optCMapping.empty())
            for (int i = 0, n = cD0To.ListCount(); i < n && mapRow < 0; ++i)
                if (const FileRec* m = recordOf(cD0To, i, ToMaps, ToMapCount); m && GetMapTo(m->Name) == target)
                    mapRow = i;
        lostTarget = !optCMapping.empty() && mapRow < 0;
        SndMute = true;
        cD0To.SetListIndex(mapRow < 0 ? 0 : mapRow);
    } else {
        eD0Lgd(6).SetCaption("");
        optCMapping.clear();
        CurMapName.clear();
        cD0Flg(1).SetVisible(false);
        for (int i : {6, 7, 8}) m_mr(i).SetEnabled(false);
        m_mrh(1).SetEnabled(false);
        if (optSugEquiv) ShwEquivs(cD0Col(0).ListIndex());
    }

    if (BlinkCount == 0 && Initialised && (!hasMaps || lostTarget)) {
        BlinkCount = 10;
        cD0Tim.Wake();
    }

    SetHourglass(false);
    cD0Frm.SetEnabled(true);
    cD0Frm.SetFocus();
    // Once the window shows the palette as it could be loaded.
    if (tell) ShwMsg(82, QuoteStr(CtlToBlanks(CurPalName), true));
    if (!m_palReloadAgain) {
        m_relisted = false;
        if (!m_goneText.empty()) ShwMsg(0, std::exchange(m_goneText, {}));
    }
}

void Main::listMaps() {
    if (optCrossMap) {
        LdMapList(cD0To, ToMaps, ToMapCount, false);
        return;
    }
    const std::string pattern = optCPalette + "-*.mpx";
    LstFiles(cD0To, DatDir, pattern, ToMaps, ToMapCount, LstNotIgnored | LstClear | LstAfterTo);
    LstFiles(cD0To, MapDir, pattern, ToMaps, ToMapCount, LstNotIgnored | LstAfterTo | LstSkipListed);
    if (optRevrsMap)
        LstFiles(cD0To, MapDir, "@" + pattern, ToMaps, ToMapCount, LstNotIgnored | LstAfterTo | LstSkipListed);
}

void Main::cD0To_Click() {
    PlaySnd(1, true);
    KeepSelVis();
    const int row = cD0To.ListIndex();
    const FileRec* map = recordOf(cD0To, row, ToMaps, ToMapCount);
    if (!map) return;
    // A map made since the map-file index was built is found once it is built again; one gone
    // since "Convert to" was listed makes the lists again.
    const bool single = map->Name.find('\\') == std::string::npos;
    if (single && !IsFile(GetMapPath(map->Name))) MapState.MapCount = 0;
    if (single && !m_relisted && !IsFile(GetMapPath(map->Name))) {
        // Its target leads the choice of a map once the palette's maps are listed again.
        m_goneText = MessageText(MsgMapGone, QuoteStr(CtlToBlanks(MkMapTitle(CurPalName, cD0To.List(row))), true));
        optCMapping = map->Name;
        relistAndReload();
        return;
    }
    CurMapName = cD0To.List(row);
    optCMapping = map->Name;

    const fs::path path = GetMapPath(optCMapping);
    const bool userMap = !path.empty() && !isInside(path, MapDir);
    m_mr(6).SetEnabled(single && !userMap && Dialogs.UsrMap);
    m_mr(7).SetEnabled(userMap && Dialogs.UsrMap);
    m_mr(8).SetEnabled(userMap);
    m_mrh(1).SetEnabled(userMap && single);

    ShwFlag(1);
    if (optShowMapM) AddMark();
    ShwEquivs(cD0Col(0).ListIndex());
}

void Main::cD0Srt_Click() {
    if (EvtBusy) return;
    const int row = cD0Srt.ListIndex();
    if (row < 0) return;
    if (SortBusy || m_palLoading) {
        // The palette is being loaded: it is loaded again in the new order once that load is done.
        optSortRefs = int16_t(row);
        requestReload(true);
        return;
    }
    SortBusy = true;
    optSortRefs = int16_t(row);
    eD0Lgd(6).SetCaption("");
    KeepRef.clear();
    selectedRef(KeepRef);
    cD0Frm_Click();
    SortBusy = false;
}

void Main::cD0Opt_Click(int Index) {
    if (EvtBusy) return;
    const bool on = cD0Opt(Index).Value() == 1;
    const auto keepSelected = [this] {
        eD0Lgd(6).SetCaption("");
        KeepRef.clear();
        selectedRef(KeepRef);
    };
    switch (Index) {
    case 0: {
        PlaySnd(1, true);
        eD0Lgd(6).SetCaption("");
        optAllBrand = on;
        const bool toOn = cD0To.ListCount() > 0 && !on;
        SetCtlEnab(eD0Lgd(1), toOn);
        cD0To.SetEnabled(toOn);
        KeepSelVis();
        if (optShowMapM) AddMark();
        SkipLog = true;
        ShwEquivs(cD0Col(0).ListIndex());
        break;
    }
    case 1:
        PlaySnd(1, true);
        optShowMapM = on;
        KeepSelVis();
        if (on)
            AddMark();
        else
            RmMark();
        break;
    case 2:
        optCplAbbrv = on;
        if (!m_palLoading) keepSelected();
        SkipLog = true;
        reloadPalette(true);
        break;
    case 3:
        optRevrsMap = on;
        MapState.MapCount = 0;
        SkipLog = true;
        reloadPalette(false);
        break;
    case 4:
        optCrossMap = on;
        if (!m_palLoading) keepSelected();
        SkipLog = true;
        reloadPalette(true);
        break;
    case 5:
        PlaySnd(1, true);
        optSugEquiv = on;
        SkipLog = true;
        ShwEquivs(cD0Col(0).ListIndex());
        break;
    default:
        break;
    }
}

void Main::cD0Col_Click(int Index) {
    if (EvtBusy) return;
    convListClick(Index);
}

void Main::SelMap(int flg) {
    if (flg != 0) LdPalLists(flg & 2 ? -1 : 0);
    if (cD0Frm.ListCount() == 0) {
        // No palette is listed, so none is current: the window shows none and nothing acts on one.
        // The remembered one stays for when it is listed again.
        cD0Frm_Click();
        return;
    }

    int palRow = -1;
    for (int i = 0, n = cD0Frm.ListCount(); i < n && palRow < 0 && !optCPalette.empty(); ++i)
        if (const FileRec* p = recordOf(cD0Frm, i, FrmPals, FrmPalCount); p && p->Name == optCPalette) palRow = i;
    const std::string key = optCMapping;
    cD0Frm.SetListIndex(palRow < 0 ? 0 : palRow);

    if (cD0To.ListCount() > 0) {
        int mapRow = -1;
        for (int i = 0, n = cD0To.ListCount(); i < n && mapRow < 0; ++i)
            if (const FileRec* m = recordOf(cD0To, i, ToMaps, ToMapCount); m && m->Name == key) mapRow = i;
        // Without the remembered map itself, the one the palette's loading chose (the same target
        // when there is one) stays.
        if (mapRow < 0) mapRow = cD0To.ListIndex() < 0 ? 0 : cD0To.ListIndex();
        cD0To.SetListIndex(mapRow);
    } else {
        for (int i : {6, 7, 8}) m_mr(i).SetEnabled(false);
    }
}

// What a conversion changes on the window.

void Main::hideEquivs() {
    cD0Col(1).SetVisible(false);
    cD0Col(1).SetEnabled(false);
    eD0Lgd(6).SetCaption("");
    LastTop[1] = -2;
    cD0Prv(1).SetPicture(QImage());
}

void Main::showEmptyEquivs() {
    cD0Col(1).SetVisible(true);
}

void Main::setHourglass(bool on) {
    SetHourglass(on);
}

void Main::setEquivCount(int total) {
    if (total == 0) {
        eD0Lgd(6).SetCaption("");
        return;
    }
    eD0Lgd(6).SetCaption(" (" + Str(total) + ")");
    eD0Lgd(6).SetLeft(eD0Lgd(2).Left() + eD0Lgd(2).Width());
}

void Main::showEquivs(bool hasRows, int /*total*/) {
    cD0Prv(1).SetEnabled(hasRows);
    LastTop[1] = -1;
    cD0Col(1).SetEnabled(true);
    cD0Col(1).SetVisible(true);
}

void Main::resetEquivHover() {
    eD0Lgd(6).SetCaption("");
    for (Control* c : std::initializer_list<Control*>{&cD0Prv(1), &cD0Col(1)}) {
        if (QWidget* w = c->widget()) w->unsetCursor();
        c->SetToolTipText("");
    }
}

void Main::scrollIntoView(int index) {
    if (cD0Col.Exists(index)) ScrlList(cD0Col(index), 0);
}

void Main::playClick() {
    PlaySnd(1, true);
}

} // namespace tf
