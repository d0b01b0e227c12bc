#include "library/PaletteLoad.h"

#include "foundation/Colour.h"
#include "foundation/Cp1252.h"
#include "foundation/Folders.h"
#include "foundation/Language.h"
#include "foundation/Numbers.h"
#include "foundation/Options.h"
#include "foundation/TextUtil.h"
#include "foundation/Wait.h"
#include "library/FileCache.h"
#include "library/FileFormats.h"
#include "library/ListMeasures.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace tf {

namespace {

constexpr std::string_view Digits = "0123456789";

// Natural order: the reference's number right-aligned at character 20 of a 28-character key, the
// padding "!" sorting before every digit and letter.
std::string naturalKey(std::string_view r) {
    size_t p, q;
    size_t slash = r.find('/');
    if (slash != std::string_view::npos) {
        p = slash + 1;
        // With two or more "/" the number is the part between the first two of them.
        q = r.find('/', p) != std::string_view::npos ? r.find('/', p + 1) : std::string_view::npos;
    } else {
        p = r.find_first_of(Digits);
        if (p == std::string_view::npos) return std::string(r);
        q = r.find_first_not_of(Digits, p);
    }
    size_t numEnd = q == std::string_view::npos ? r.size() : q;
    if (numEnd > 20 || r.size() - numEnd > 8) return std::string(r);
    std::string key(r.substr(0, p));
    key.append(20 - numEnd, '!');
    key.append(r.substr(p));
    key.append(8 - (r.size() - numEnd), '!');
    return key;
}

int fontState() {
    return Clamp(Measures().fontState(), 1, 3);
}

int32_t spaceW() {
    return MaxV<int32_t>(Measures().spaceWidth(), 1);
}

// The literal pieces of the route text around its placeholder: text 0x1003 asked for with a marker
// that no translation holds, then split at the marker.
std::vector<std::string> routePieces() {
    constexpr char marker = '\x01';
    std::string v = GetText(TxtRoute, std::string_view(&marker, 1));
    std::vector<std::string> pieces;
    size_t start = 0;
    for (size_t m; (m = v.find(marker, start)) != std::string::npos; start = m + 1)
        pieces.push_back(v.substr(start, m - start));
    pieces.push_back(v.substr(start));
    return pieces;
}

// Switches the list's redraw, then lets pending events run.
void switchRedraw(RowList& list, bool on) {
    list.SetListRedraw(on);
    DoEvents();
}

// Whether the palette at `path` already gave this row (through another map to it): a row of another
// palette that reads and colours the same is its own equivalent.
bool hasRow(const RowList& list, const fs::path& path, std::string_view text, int32_t item) {
    for (int i = 0, n = std::min(list.ListCount(), RptRows.Last() + 1); i < n; ++i)
        if (list.ItemData(i) == item && RptRows[i].Palette == path && list.List(i) == text) return true;
    return false;
}

void addHeader(RowList& list, std::string_view label, int32_t code) {
    if (label.empty() || label == LastHdr) return;
    if (!LastHdr.empty()) list.AddItem(DashLine, RowSeparator);
    list.AddItem(AlnRight(list, label), code);
    LastHdr = label;
    if (CollectHdrs) AddHdrName(RmVia(label));
}

void ldPalRef(RowList& list, const fs::path& path, std::string_view ref, std::string_view label, bool useDefName,
              bool reverse) {
    AddCount = 0;
    if (!IsFile(path)) return;
    std::shared_ptr<const PaletteData> pal = CachedPalette(LastFile);
    if (!pal) return;
    switchRedraw(list, false);

    int32_t code = reverse ? RowRevHdr : IsRouteLabel(label) ? RowRouteHdr : RowMapHdr;
    auto hit = std::find_if(pal->Entries.begin(), pal->Entries.end(), [&](const PalEntry& e) { return e.Ref == ref; });
    std::string row, desc;
    int32_t item;
    if (hit != pal->Entries.end()) {
        desc = hit->Desc.empty() && useDefName ? NoNameTxt : hit->Desc;
        desc = XpdAbbrv(desc);
        SetColW(1, hit->Ref);
        row = hit->Ref + ChrTab + desc;
        item = hit->Colour;
    } else {
        row = std::string(ref) + ChrTab + GetText(TxtMissingRef);
        item = RowMissing;
    }
    if (!hasRow(list, path, row, item)) {
        addHeader(list, label, code);
        list.AddItem(row, item);
        ++AddCount;
        const int count = list.ListCount();
        RptRows.Resize(count);
        RptRec& rec = RptRows[count - 1];
        rec.Palette = path;
        if (hit != pal->Entries.end()) {
            rec.Kind = 1;
            rec.Group = label.empty() ? CurMapName : std::string(label);
            rec.Ref = hit->Ref;
            rec.Desc = desc;
            rec.Colour = hit->Colour;
        }
    }
    int32_t w = ColW[1][fontState()];
    if (w > Col1W) {
        SetTabs(list, w);
        Col1W = w;
    }
    switchRedraw(list, true);
}

} // namespace

std::optional<StagedPalette> StagePalette(const fs::path& path, bool useDefName) {
    if (!IsFile(path)) return std::nullopt;
    std::optional<PaletteData> pal = ReadPalette(LastFile);
    if (!pal) return std::nullopt;

    SortSeq = 0;
    const ListMeasures& m = Measures();
    StagedPalette st;
    st.Entries = std::move(pal->Entries);
    st.Type = pal->Type;
    st.Use = pal->Usage;
    const size_t n = st.Entries.size();
    st.Order.resize(n);
    std::iota(st.Order.begin(), st.Order.end(), 0u);
    // The sort texts (key, TAB, description), back to back in one buffer: few allocations, and a
    // sort that reads memory in order. Each is compared in two parts, its head first: by name the
    // head is the key's description part, so that a name comes before its longer forms ("Sierra"
    // before "Sierra Very Light") whatever the "^" after it would give; otherwise the whole text.
    const bool sorted = optSortRefs != 0;
    const bool byName = optSortRefs == 2;
    struct SortText {
        uint32_t at, head, size;
    };
    std::string sortBuf;
    std::vector<SortText> sortAt;
    if (sorted) sortAt.reserve(n);
    for (PalEntry& e : st.Entries) {
        if (e.Desc.empty() && useDefName) e.Desc = NoNameTxt;
        for (int s = 1; s <= 3; ++s) st.ColW0[s] = MaxV(st.ColW0[s], m.listTextWidth(s, e.Ref));
        std::string shown = XpdAbbrv(e.Desc);
        if (sorted) {
            size_t at = sortBuf.size();
            std::string key = MkSortKey(e.Ref, e.Desc, e.Colour);
            sortBuf.append(key).append(1, ChrTab).append(shown);
            const size_t size = sortBuf.size() - at;
            // A by-name key is the description part, "^" and the reference.
            const size_t head = byName ? key.size() - 1 - e.Ref.size() : size;
            sortAt.push_back({static_cast<uint32_t>(at), static_cast<uint32_t>(head), static_cast<uint32_t>(size)});
        }
        e.Desc = std::move(shown);
    }
    if (!sorted) return st;
    for (char& ch : sortBuf) ch = UCaseChr(ch);
    const std::string_view all = sortBuf;
    auto compare = [&](uint32_t a, uint32_t b) {
        const SortText &x = sortAt[a], &y = sortAt[b];
        if (int c = CompareBytes(all.substr(x.at, x.head), all.substr(y.at, y.head))) return c < 0;
        return CompareBytes(all.substr(x.at + x.head, x.size - x.head), all.substr(y.at + y.head, y.size - y.head)) < 0;
    };
    // Rows whose sort texts are equal keep their file order.
    std::stable_sort(st.Order.begin(), st.Order.end(), compare);
    return st;
}

void FillPalette(RowList& list, const StagedPalette& st) {
    list.Clear();
    for (int s = 1; s <= 3; ++s) ColW[0][s] = st.ColW0[s];
    SetTabs(list, ColW[0][fontState()]);
    std::string row;
    for (uint32_t i : st.Order) {
        const PalEntry& e = st.Entries[i];
        row.assign(e.Ref).append(1, ChrTab).append(e.Desc);
        list.AddItem(row, e.Colour);
    }

    // Rows by upper-cased reference; references that differ only in case keep their row order, so
    // lookups are stable.
    const size_t n = st.Order.size();
    auto refOfRow = [&](uint32_t row0) -> const std::string& { return st.Entries[st.Order[row0]].Ref; };
    std::string upperBuf;
    std::vector<uint32_t> upperAt(n + 1);
    for (uint32_t r = 0; r < n; ++r) {
        upperAt[r] = static_cast<uint32_t>(upperBuf.size());
        upperBuf.append(refOfRow(r));
    }
    upperAt[n] = static_cast<uint32_t>(upperBuf.size());
    for (char& ch : upperBuf) ch = UCaseChr(ch);
    const std::string_view all = upperBuf;
    auto upperOf = [&](uint32_t r) { return all.substr(upperAt[r], upperAt[r + 1] - upperAt[r]); };
    std::vector<uint32_t> byRef(n);
    std::iota(byRef.begin(), byRef.end(), 0u);
    std::stable_sort(byRef.begin(), byRef.end(),
                     [&](uint32_t a, uint32_t b) { return CompareBytes(upperOf(a), upperOf(b)) < 0; });
    RefIdx.assign(n + 1, IdxRec{});
    for (size_t k = 1; k <= n; ++k) {
        IdxRec& e = RefIdx[k];
        e.Key = refOfRow(byRef[k - 1]);
        e.Num = static_cast<int16_t>(byRef[k - 1] + 1);
        e.Order = static_cast<int16_t>(k);
    }
    RefIdxCount = static_cast<int16_t>(n);
    PalType = st.Type;
    PalUse = st.Use;
}

void LdPal(RowList& list, const fs::path& path, std::string_view ref, std::string_view label, bool useDefName,
           bool reverse) {
    if (!ref.empty()) {
        ldPalRef(list, path, ref, label, useDefName, reverse);
        return;
    }
    std::optional<StagedPalette> st = StagePalette(path, useDefName);
    if (!st) {
        list.Clear();
        RefIdx.assign(1, IdxRec{});
        RefIdxCount = 0;
        return;
    }
    // The old rows and their index stay together until the new ones replace both at once.
    switchRedraw(list, false);
    FillPalette(list, *st);
    switchRedraw(list, true);
}

std::string MkSortKey(std::string_view r, std::string_view d, int32_t c) {
    int order = optSortRefs;
    if (order == 0) return std::string(r);
    if (order == 1) return naturalKey(r);
    if (order == 2) {
        std::string desc(d);
        if (desc.empty() || desc == NoNameTxt) desc = "_" + PadNum(SortSeq++, -4);
        return desc + "^" + std::string(r);
    }
    if (order < 0 || order > 7) return std::string(r);
    // An unknown colour is taken by its low three bytes: white.
    RgbToHsl(c & 0xFFFFFF);
    const float h = HslH, s = HslS, l = HslL;
    // The large weights multiply in double precision, the small ones in single, as the keys were
    // always computed.
    auto big = [](float f, double w) { return static_cast<int64_t>(std::floor(static_cast<double>(f) * w)); };
    auto small = [](float f, float w) { return static_cast<int64_t>(std::floor(f * w)); };
    int64_t v = 0;
    switch (order) {
    case 3:
        v = big(1 - l, 990000) + small(1 - s, 9900) + small(h, 16);
        break;
    case 4:
        v = big(l, 990000) + small(s, 9900) + small(h, 16);
        break;
    case 5:
        v = big(h, 160000) + small(s, 9900) + small(l, 99);
        break;
    case 6:
        v = big(1 - s, 990000) + small(1 - l, 9900) + small(h, 16);
        break;
    case 7:
        v = big(s, 990000) + small(l, 9900) + small(h, 16);
        break;
    }
    return PadNum(v, 6) + "^" + std::string(r);
}

std::string XpdAbbrv(std::string_view d) {
    if (!optCplAbbrv) return std::string(d);
    static constexpr std::string_view abbrevs[][2] = {
        {"br", "bright"}, {"dp", "deep"}, {"dk", "dark"},  {"lt", "light"},      {"md", "medium"},
        {"mt", "matte"},  {"pl", "pale"}, {"ul", "ultra"}, {"vr", "variegated"}, {"vy", "very"},
    };
    static constexpr std::string_view seps[] = {" ", "/", "-", "+", "~"};
    std::string t(d);
    for (std::string_view s1 : seps)
        for (const auto& [a, w] : abbrevs) {
            for (std::string_view s2 : seps) {
                std::string find = std::string(s1) + std::string(a) + std::string(s2);
                if (t.find(find) != std::string::npos)
                    t = ReplStr(find, std::string(s1) + std::string(w) + std::string(s2), t);
            }
            std::string lead = std::string(a) + std::string(s1);
            if (t.starts_with(lead)) t = std::string(w) + t.substr(a.size());
            std::string trail = std::string(s1) + std::string(a);
            if (t.ends_with(trail)) t = t.substr(0, t.size() - a.size()) + std::string(w);
        }
    return t;
}

bool IsRouteLabel(std::string_view label) {
    // The route text with "*" for its placeholder, preceded by "*", taken literally: every piece in
    // turn, the last one ending the label.
    std::vector<std::string> pieces = routePieces();
    size_t pos = 0;
    for (size_t i = 0; i + 1 < pieces.size(); ++i) {
        size_t f = label.find(pieces[i], pos);
        if (f == std::string_view::npos) return false;
        pos = f + pieces[i].size();
    }
    const std::string& last = pieces.back();
    return label.size() >= pos + last.size() && label.ends_with(last);
}

std::string RmVia(std::string_view label) {
    if (!IsRouteLabel(label)) return std::string(label);
    // The route text's first word; the palette name ends one blank before it.
    std::string first = routePieces().front();
    std::string w = first.substr(0, first.find(' '));
    if (w.empty()) return std::string(label);
    size_t p = label.find(w);
    if (p == std::string_view::npos) return std::string(label);
    return std::string(label.substr(0, p >= 1 ? p - 1 : 0));
}

std::string AlnRight(const RowList& list, std::string_view text) {
    const ListMeasures& m = Measures();
    double available = RoundHalfEven(list.ListWidth() - 180 - m.twipsPerPixel() * m.scrollBarPixels());
    double n = std::floor((available - m.textWidth(text)) / spaceW() + 0.5);
    if (n < 0) n = 0;
    return std::string(static_cast<size_t>(n), ' ') + std::string(text);
}

void SetColW(int k, std::string_view text) {
    if (k < 0 || k > 2) return;
    const ListMeasures& m = Measures();
    for (int s = 1; s <= 3; ++s) ColW[k][s] = MaxV(ColW[k][s], m.listTextWidth(s, text));
}

void SetTabs(RowList& list, int32_t w) {
    static constexpr double f1[] = {1, 1.1, 1.25};
    static constexpr double f2[] = {0.61, 0.52, 0.406};
    const int fs = fontState() - 1;
    double n = std::floor(w * f1[fs] / spaceW() + 0.5);
    int first = static_cast<int>(8 * std::floor(n / 4 + 1.5));
    int32_t px = MaxV<int32_t>(CLng(Measures().twipsPerPixel()), 1);
    int second = -(CLng(list.ListWidth() * f2[fs]) / px);
    TabPos[0] = first;
    TabPos[1] = second;
    list.SetListTabs(first, second);
}

std::string GetRef(std::string_view row) {
    return std::string(row.substr(0, row.find(ChrTab)));
}

void AddHdrName(std::string_view name) {
    if (HdrCount < 0) HdrCount = 0;
    if (HdrNames.size() <= static_cast<size_t>(HdrCount)) HdrNames.resize(static_cast<size_t>(HdrCount) + 1);
    HdrNames[static_cast<size_t>(HdrCount++)] = name;
}

void ResetPaletteLoad() {
    RefIdx.assign(1, IdxRec{});
    RefIdxCount = 0;
    for (auto& col : ColW)
        for (int32_t& w : col) w = 0;
    Col1W = 0;
    TabPos[0] = TabPos[1] = 0;
    DashLine.assign(200, '-');
    LastHdr.clear();
    AddCount = 0;
    HdrNames.clear();
    HdrCount = 0;
    SortSeq = 0;
    NoNameTxt.clear();
    CurMapName.clear();
    CollectHdrs = false;
    RptRows.Reset();
}

} // namespace tf
