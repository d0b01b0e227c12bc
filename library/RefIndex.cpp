/*
 * Builds a reference index from a list's own rows and searches it, either exactly (FindRefRow) or
 * forgivingly (LocateRef). MkRefIdx takes each row's reference, sorts row positions by the
 * upper-cased reference and fills entries 1..n. Both searches use BinSearch kind 1 over that index
 * and turn its 1-based Num into a 0-based row.
 */
#include "library/RefIndex.h"

#include "foundation/Cp1252.h"
#include "foundation/Numbers.h"
#include "foundation/TextUtil.h"
#include "library/PaletteLoad.h"

#include <algorithm>
#include <numeric>
#include <string>

namespace tf {

std::vector<IdxRec> MkRefIdx(const RowList& list) {
    const int n = list.ListCount();
    std::vector<std::string> refs(static_cast<size_t>(n)), upper(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        refs[size_t(i)] = GetRef(list.List(i));
        upper[size_t(i)] = UCase(refs[size_t(i)]);
    }
    std::vector<int> order(static_cast<size_t>(n));
    std::iota(order.begin(), order.end(), 0);
    // The sort is stable, so references that are equal once upper-cased keep their row order.
    // Example: rows "B", "a" give order [1,0], so idx[1] = {"a", Num 2, Order 1} and idx[2] =
    // {"B", Num 1, Order 2}.
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return CompareBytes(upper[size_t(a)], upper[size_t(b)]) < 0; });
    std::vector<IdxRec> idx(static_cast<size_t>(n) + 1);
    for (int k = 1; k <= n; ++k) {
        IdxRec& e = idx[size_t(k)];
        const int row = order[size_t(k - 1)];
        // Moving out of refs is harmless because each row appears exactly once in order.
        e.Key = std::move(refs[size_t(row)]);
        e.Num = static_cast<int16_t>(row + 1);
        e.Order = static_cast<int16_t>(k);
    }
    return idx;
}

std::vector<std::string> LocatePatterns(std::string_view text) {
    if (text.empty()) return {};
    const std::string typed(text);
    const bool number = IsNumeric(text);
    const std::string cap = CapWords(text), upper = UCase(text), lower = LCase(text);
    std::vector<std::string> p{typed};
    if (!number) p.push_back(cap);
    p.push_back(typed + "*");
    if (!number) p.push_back(cap + "*");
    p.insert(p.end(), {upper, upper + "*", lower, lower + "*"});
    return p;
}

int LocateRef(const std::vector<IdxRec>& idx, std::string_view text) {
    const int count = static_cast<int>(idx.size()) - 1;
    if (count < 1) return -1;
    // The patterns are tried in turn and the first hit wins, so the typed text beats its wildcard
    // and case variants.
    for (const std::string& pattern : LocatePatterns(text))
        if (int d = BinSearch(1, idx, pattern, 1, count, true); d > 0) return idx[size_t(d)].Num - 1;
    return -1;
}

int FindRefRow(const std::vector<IdxRec>& idx, std::string_view ref) {
    const int n = static_cast<int>(idx.size()) - 1;
    if (n < 1) return -1;
    // No wildcard flag here, so "*" or "[" in `ref` are matched literally.
    const int d = BinSearch(1, idx, ref, 1, n);
    return d > 0 ? idx[size_t(d)].Num - 1 : -1;
}

} // namespace tf
