/*
 * Builds the friendly names of the palette chooser: MkPfxTbl splits a name into its growing runs
 * of leading words, AbbrPalName replaces the longest run found in a reference name with
 * FriendlyMark, and AbbrPalList walks the names keeping the last one shown in full as the
 * reference.
 */
#include "choosers/FriendlyNames.h"

#include "foundation/TextUtil.h"

namespace tf {

std::vector<std::string> MkPfxTbl(std::string_view name) {
    const std::string t = TrimStr(name);
    std::vector<std::string> table(1);
    std::string run;
    size_t from = 0;
    for (int k = 1;; ++k) {
        if (k > PfxWords) return {};
        const size_t blank = t.find(' ', from);
        const std::string_view word =
            std::string_view(t).substr(from, blank == std::string::npos ? blank : blank - from);
        if (k > 1) run += ' ';
        run += word;
        table.push_back(run);
        if (blank == std::string::npos) break;
        from = blank + 1;
    }
    // E.g. "Anchor Marlitt Floss" gives {"3", "Anchor", "Anchor Marlitt", "Anchor Marlitt Floss"};
    // an empty name gives {"1", ""}.
    table[0] = Str(int64_t(table.size() - 1));
    return table;
}

std::string AbbrPalName(std::string_view name, std::string_view reference, bool& shared) {
    shared = false;
    const std::vector<std::string> table = MkPfxTbl(name);
    if (table.empty()) return std::string(name);
    const std::string ref = TrimStr(reference);
    const std::string full = TrimStr(name);
    // Runs are tried from the longest down, and ref.find matches them anywhere in the reference:
    // "DMC Light Effects" below "DMC Stranded Cotton" matches only "DMC" and shows the marker
    // followed by "Light Effects".
    for (size_t k = table.size() - 1; k >= 1; --k) {
        const std::string& run = table[k];
        if (run.empty() || run == "The" || ref.find(run) == std::string::npos) continue;
        shared = true;
        const size_t restAt = run.size() + 1;
        return std::string(FriendlyMark) + (restAt < full.size() ? full.substr(restAt) : std::string());
    }
    return std::string(name);
}

std::vector<std::string> AbbrPalList(const std::vector<std::string>& names) {
    std::vector<std::string> shown;
    shown.reserve(names.size());
    size_t reference = 0;
    for (size_t i = 0; i < names.size(); ++i) {
        bool shared = false;
        if (i > 0) {
            shown.push_back(AbbrPalName(names[i], names[reference], shared));
        } else {
            shown.push_back(names[i]);
        }
        // Only a row shown in full becomes the reference, so a series of abbreviated rows all
        // compare with the same full row.
        if (!shared) reference = i;
    }
    return shown;
}

} // namespace tf
