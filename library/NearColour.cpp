/*
 * Finds, by squared distance in YCbCr, the entry of one palette file nearest to a colour. It
 * appends that entry to a list together with the suggestion title and palette header it needs, and
 * records the row in RptRows. The title rows are added once until SugShown is reset, and a header
 * is added whenever the palette's title differs from LastHdr. The reference search appends entries
 * matching a typed pattern. ChkRefMatch rewrites references that are plain numbers with
 * plainNumber, and for numeric patterns, as numericPattern judges them, rejects matches that run
 * on into another digit.
 */
#include "library/NearColour.h"

#include "foundation/Colour.h"
#include "foundation/Cp1252.h"
#include "foundation/Folders.h"
#include "foundation/Language.h"
#include "foundation/LookupTable.h"
#include "foundation/TextUtil.h"
#include "library/FileCache.h"
#include "library/FileFormats.h"
#include "library/MapFiles.h"
#include "library/PaletteLoad.h"

#include <climits>

namespace tf {

namespace {

struct Ycc {
    int y, cb, cr;
};

Ycc toYcc(int32_t colour) {
    // The ClrR, ClrG and ClrB read by the three GetClrComp calls come from this call, so it must
    // come first.
    SplitRgb(colour);
    return {GetClrComp(0, ClrR, ClrG, ClrB), GetClrComp(1, ClrR, ClrG, ClrB), GetClrComp(2, ClrR, ClrG, ClrB)};
}

int32_t distance(const Ycc& a, const Ycc& b) {
    int dy = a.y - b.y, db = a.cb - b.cb, dr = a.cr - b.cr;
    // No square root is taken, since callers only compare distances.
    return dy * dy + db * db + dr * dr;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Digits with at most one "." (at least one digit), blanks around them: the plain number written
// without leading zeros or trailing fraction zeros, else nothing.
bool plainNumber(std::string_view text, std::string& out) {
    // Example: " 007.50 " gives "7.5", ".5" gives "0.5" and "000" gives "0"; "1.2.3" and "." fail.
    std::string t = TrimStr(text);
    size_t dot = t.find('.');
    if (dot != std::string::npos && t.find('.', dot + 1) != std::string::npos) return false;
    bool digit = false;
    for (char c : t) {
        if (isDigit(c))
            digit = true;
        else if (c != '.')
            return false;
    }
    if (!digit) return false;
    std::string whole = t.substr(0, dot), frac = dot == std::string::npos ? std::string() : t.substr(dot + 1);
    whole.erase(0, whole.find_first_not_of('0'));
    if (whole.empty()) whole.assign(1, '0');
    // When the fraction is all zeros, find_last_not_of gives npos, and npos + 1 wraps to 0,
    // emptying it.
    frac.erase(frac.find_last_not_of('0') + 1);
    out = std::move(whole);
    if (!frac.empty()) out.append(1, '.').append(frac);
    return true;
}

// A number as typed: blanks around, an optional sign, digits with at most one ".", an optional
// exponent; or any text ending with "." and one digit.
bool numericPattern(std::string_view text) {
    // This rule is checked on the untrimmed text, so "A-1.5" passes although it is no number.
    if (text.size() >= 2 && text[text.size() - 2] == '.' && isDigit(text.back())) return true;
    std::string t = TrimStr(text);
    size_t i = 0;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    bool digits = false, dot = false;
    for (; i < t.size(); ++i) {
        if (isDigit(t[i]))
            digits = true;
        else if (t[i] == '.' && !dot)
            dot = true;
        else
            break;
    }
    if (!digits) return false;
    // Only an upper-case E is read, matching the upper-cased pattern that SrchPalRef passes.
    // Example: "-1.5E+3" passes; "1E" fails.
    if (i < t.size() && t[i] == 'E') {
        size_t j = i + 1;
        if (j < t.size() && (t[j] == '+' || t[j] == '-')) ++j;
        size_t start = j;
        while (j < t.size() && isDigit(t[j])) ++j;
        if (j == start) return false;
        i = j;
    }
    return i == t.size();
}

} // namespace

int32_t ClrDistance(int32_t a, int32_t b) {
    return distance(toYcc(a), toYcc(b));
}

void AddNearCol(RowList& list, const fs::path& path, int32_t colour) {
    // Reset first, so that every early return reports nothing added.
    AddCount = 0;
    if (!ChkNotIgn(path.stem().string(), 2) || !IsFile(path)) return;
    const Ycc target = toYcc(colour);
    std::shared_ptr<const PaletteData> pal = CachedPalette(LastFile);
    if (!pal) return;

    const PalEntry* best = nullptr;
    int32_t smallest = INT32_MAX;
    for (const PalEntry& e : pal->Entries) {
        // Entries with colour -1 have no colour to compare.
        if (e.Colour == -1) continue;
        int32_t d = distance(toYcc(e.Colour), target);
        // The strict < keeps the first of equally near entries.
        if (d < smallest) {
            smallest = d;
            best = &e;
        }
    }
    if (!best) return;

    const std::string& t = pal->Title;
    std::string desc = XpdAbbrv(best->Desc.empty() ? NoNameTxt : best->Desc);
    std::string row = best->Ref + ChrTab + desc;
    // A row with the same colour and text already in the list adds nothing, not even headers.
    for (int i = 0, n = list.ListCount(); i < n; ++i)
        if (list.ItemData(i) == best->Colour && list.List(i) == row) return;

    // While headers are only being collected, the title block is left out.
    if (!CollectHdrs && !SugShown) {
        if (list.ListCount() > 0) list.AddItem(DashLine, RowSeparator);
        list.AddItem("", RowBlank);
        list.AddItem("    " + SpaceOut(GetText(TxtSuggTitle)), RowBlank);
        list.AddItem("", RowBlank);
        SugShown = true;
    }
    std::string group = t + " " + GetText(TxtNearest);
    // An empty title gets no header. A change of title closes the previous group with a dash line.
    if (!t.empty() && t != LastHdr) {
        if (!LastHdr.empty()) list.AddItem(DashLine, RowSeparator);
        list.AddItem(AlnRight(list, group), RowSuggHdr);
        LastHdr = t;
        if (CollectHdrs) AddHdrName(RmVia(t));
    }
    SetColW(1, best->Ref);
    list.AddItem(row, best->Colour);
    AddCount = 1;

    int count = list.ListCount();
    // RptRows grows to the list's row count, so its last record belongs to the row just added.
    RptRows.Resize(count);
    RptRec& rec = RptRows[count - 1];
    rec.Kind = 1;
    rec.Group = group;
    rec.Ref = best->Ref;
    rec.Desc = desc;
    rec.Colour = best->Colour;
}

void SrchPalRef(RowList& list, const fs::path& path, std::string_view pattern, int method) {
    if (!IsFile(path)) return;
    // A search goes through every palette, and the next one through the same again.
    const std::shared_ptr<const PaletteData> pal = CachedPalette(LastFile);
    if (!pal) return;
    // Upper-cased once for all entries; ChkRefMatch upper-cases only the reference.
    std::string up = UCase(pattern);
    for (const PalEntry& e : pal->Entries) {
        if (!ChkRefMatch(e.Ref, up, method)) continue;
        SetColW(2, e.Ref);
        list.AddItem(e.Ref + ChrTab + pal->Title, e.Colour);
        // Exact search stops at its first match.
        if (method == 0) break;
    }
}

bool ChkRefMatch(std::string_view reference, std::string_view pattern, int method) {
    const bool numeric = numericPattern(pattern);
    std::string ref;
    // Example: "0012" is compared as "12", so the pattern "12" matches it exactly. Other
    // references are compared as written, upper-cased.
    if (!plainNumber(reference, ref)) ref = reference;
    ref = UCase(ref);
    const std::string p(pattern);
    switch (method) {
    case 0:
        return ref == p;
    case 1:
        // Example with pattern "12": "12A" matches, but "123" does not, since it also matches
        // "12#*".
        return LikeMatch(ref, p + "*") && !(numeric && LikeMatch(ref, p + "#*"));
    case 2:
        return LikeMatch(ref, "*" + p + "*") &&
               !(numeric && (LikeMatch(ref, "*#" + p + "*") || LikeMatch(ref, "*" + p + "#*")));
    case 3:
        return LikeMatch(ref, "*" + p) && !(numeric && LikeMatch(ref, "*#" + p));
    default:
        return false;
    }
}

void ResetNearColour() {
    SugShown = false;
}

} // namespace tf
