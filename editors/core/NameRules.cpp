/*
 * Reads both exception files into one numbered list of rules and applies it when a palette box is
 * left. ParseNmExLine gives each rule the marker of its place in that list, ApplyNmEx swaps a
 * rule's pattern for that marker, and CleanPalTxt swaps the markers back after capitalising, then
 * brackets a title that `used` reports taken.
 */
#include "editors/core/NameRules.h"

#include "foundation/BinaryIo.h"
#include "foundation/Cp1252.h"
#include "foundation/Folders.h"
#include "foundation/Language.h"
#include "foundation/LookupTable.h"
#include "foundation/TextUtil.h"

#include <algorithm>

namespace tf {

namespace {

bool beginsCi(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && UCase(s.substr(0, prefix.size())) == prefix;
}

// "DR:" and "DC:": the pattern up to the first comma, the text after it (the pattern when none).
void splitReplacement(std::string_view rest, NmExRule& rule) {
    // With no comma, find gives npos, so `pattern` is all of `rest` and Text repeats it as
    // written; "DR:AB,xy" gives Pattern "AB" and Text "xy".
    size_t comma = rest.find(',');
    std::string_view pattern = rest.substr(0, comma);
    rule.Pattern = UCase(pattern);
    rule.Text = std::string(comma == std::string_view::npos ? pattern : rest.substr(comma + 1));
}

std::string cutTo(std::string s, size_t n) {
    if (s.size() > n) s.resize(n);
    return s;
}

} // namespace

std::string NmExMarker(int number) {
    return "~" + (number < 1000 ? PadNum(number, 3) : Str(number)) + "~";
}

bool ParseNmExLine(std::string_view line, int number, NmExRule& rule) {
    std::string t = TrimStr(line);
    t.erase(std::remove(t.begin(), t.end(), ChrQuote), t.end());
    // Quotes are removed before the emptiness test, so a line of nothing but quotes counts as
    // empty; a ";" in first place marks a comment.
    if (t.empty() || t[0] == ';') return false;
    rule = NmExRule{};
    rule.Marker = NmExMarker(number);
    std::string_view v = t;
    if (beginsCi(v, "D:")) {
        rule.Pattern = UCase(v.substr(2));
        rule.Text = std::string(v.substr(2));
    } else if (beginsCi(v, "DR:")) {
        splitReplacement(v.substr(3), rule);
    } else if (beginsCi(v, "DC:")) {
        rule.IsContains = true;
        splitReplacement(v.substr(3), rule);
    } else {
        rule.IsNameRule = true;
        rule.Pattern = UCase(v);
        rule.Text = t;
    }
    return true;
}

void RdNmExFile(const std::filesystem::path& path, std::vector<NmExRule>& rules) {
    if (!IsFile(path)) return;
    auto bytes = ReadWholeFile(LastFile, NmExFileMax);
    if (!bytes) return;
    // Edited by hand: every line counts as written, whatever its length and line end.
    BinFile f(DecodeTextFile(std::move(*bytes)));
    std::string line;
    while (GetLongLine(f, line)) {
        NmExRule rule;
        // Numbers follow the rules already in `rules`, so the user's file, read after the shipped
        // one, continues its numbering and every marker stays distinct.
        if (ParseNmExLine(line, static_cast<int>(rules.size()) + 1, rule)) rules.push_back(rule);
    }
}

std::vector<NmExRule> RdNmEx() {
    std::vector<NmExRule> rules;
    if (!PalDir.empty()) RdNmExFile(PalDir / "_NmExPst.txt", rules);
    if (!DatDir.empty()) RdNmExFile(DatDir / "_NmExUsr.txt", rules);
    return rules;
}

std::string ApplyNmEx(std::string_view text, const NmExRule& rule, bool isName) {
    std::string t(text);
    if (rule.IsNameRule != isName) return t;
    const std::string& p = rule.Pattern;
    // A "DC:" replacement goes in directly, without a marker, so the capitalising that follows
    // reshapes it too.
    if (rule.IsContains) return TrimStr(ReplStr(p, rule.Text, t));
    // For each separator: whole-word occurrences inside the text, then one at its start, then one
    // at its end become the marker; for rule 1 with pattern "USA", "USA-MADE" matches at the start
    // under "-" and gives "~001~-MADE".
    for (char c : {' ', '/', '-', '+', '~'}) {
        std::string sep(1, c);
        t = ReplStr(sep + p + sep, sep + rule.Marker + sep, t);
        if (LikeMatch(t, p + sep + "*")) t = rule.Marker + t.substr(std::min(p.size(), t.size()));
        if (LikeMatch(t, "*" + sep + p)) t = t.substr(0, t.size() - std::min(p.size(), t.size())) + rule.Marker;
    }
    return t;
}

bool PalNameUsed(std::string_view text, const RowList& titles, std::string_view ownTitle) {
    std::string u = UCase(text);
    // Only the first row equal to ownTitle, compared with case, is passed over; a second row of
    // that title still counts as taken.
    bool ownSeen = ownTitle.empty();
    for (int i = 0, n = titles.ListCount(); i < n; ++i) {
        std::string title = titles.List(i);
        if (!ownSeen && title == ownTitle) {
            ownSeen = true;
            continue;
        }
        if (UCase(title) == u) return true;
    }
    return false;
}

PalTxtResult CleanPalTxt(int box, std::string_view text, const std::vector<NmExRule>& rules,
                         const std::function<bool(std::string_view)>& used) {
    PalTxtResult r;
    std::string t = TrimStr(text);
    switch (box) {
    case 1:
    case 2:
        t = LCase(t);
        if (LikeMatch(t, "www.*")) t = "http://" + t;
        break;
    case 3:
        t = SepToSpace(t);
        break;
    case 0:
    case 4: {
        bool isName = box == 0;
        const std::string defName = GetText(TxtDefPalName);
        // The default title is never put through the rules nor cut, and is never bracketed below.
        if (isName && t.empty()) t = defName;
        if (!t.empty() && t != defName) {
            if (!isName) t = SepToSpace(t);
            t = UCase(t);
            for (const NmExRule& rule : rules) t = ApplyNmEx(t, rule, isName);
            t = CapWords(t);
            for (const NmExRule& rule : rules) t = ReplStr(rule.Marker, rule.Text, t);
            t = cutTo(t, MaxPalTxt);
        }
        if (isName && t != defName && used) {
            while (used(t)) {
                // Cutting to MaxPalTxt - 2 keeps the bracketed title within MaxPalTxt; a
                // full-length title loses its tail each round until wrapping no longer changes it,
                // which ends the loop.
                std::string wrapped = "(" + cutTo(t, MaxPalTxt - 2) + ")";
                if (wrapped == t) break; // nothing left to make it differ
                t = wrapped;
                r.Bracketed = true;
            }
        }
        break;
    }
    default:
        break;
    }
    r.Text = t;
    return r;
}

} // namespace tf
