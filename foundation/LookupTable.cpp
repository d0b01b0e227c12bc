#include "foundation/LookupTable.h"

#include "foundation/Cp1252.h"
#include "foundation/Numbers.h"

namespace tf {

int CompareBytes(std::string_view a, std::string_view b) {
    // char_traits<char> compares as unsigned char (memcmp), the order wanted here.
    int c = a.compare(b);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

int CompareUpper(std::string_view a, std::string_view b) {
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        auto x = static_cast<unsigned char>(UCaseChr(a[i])), y = static_cast<unsigned char>(UCaseChr(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

namespace {

// Length of the bracket expression starting at p (which holds "["), or 0 when it is not closed.
size_t bracketLength(std::string_view pat, size_t p) {
    size_t q = p + 1;
    if (q < pat.size() && pat[q] == '!') ++q;
    // A "]" right after the opening is a list character, as in most pattern languages.
    if (q < pat.size() && pat[q] == ']') ++q;
    while (q < pat.size() && pat[q] != ']') ++q;
    return q < pat.size() ? q - p + 1 : 0;
}

bool bracketMatches(std::string_view expr, unsigned char c) {
    // expr is "[...]" including both brackets.
    std::string_view body = expr.substr(1, expr.size() - 2);
    bool negate = !body.empty() && body[0] == '!';
    if (negate) body.remove_prefix(1);
    bool hit = false;
    for (size_t i = 0; i < body.size(); ++i) {
        auto lo = static_cast<unsigned char>(body[i]);
        if (i + 2 < body.size() && body[i + 1] == '-') {
            auto hi = static_cast<unsigned char>(body[i + 2]);
            if (c >= lo && c <= hi) hit = true;
            i += 2;
        } else if (c == lo) {
            hit = true;
        }
    }
    return hit != negate;
}

// One pattern element at p matches character c; `len` receives the element's length.
bool elementMatches(std::string_view pat, size_t p, unsigned char c, size_t& len) {
    char e = pat[p];
    len = 1;
    if (e == '?') return true;
    if (e == '#') return c >= '0' && c <= '9';
    if (e == '[') {
        len = bracketLength(pat, p);
        return bracketMatches(pat.substr(p, len), c);
    }
    return static_cast<unsigned char>(e) == c;
}

} // namespace

bool IsValidPattern(std::string_view pattern) {
    for (size_t p = 0; p < pattern.size(); ++p)
        if (pattern[p] == '[') {
            size_t len = bracketLength(pattern, p);
            if (len == 0) return false;
            p += len - 1;
        }
    return true;
}

bool LikeMatch(std::string_view text, std::string_view pat) {
    if (!IsValidPattern(pat)) return false;
    // Greedy matching that remembers the last "*" and retries from there: no recursion, and each
    // star is retried at most once per text position.
    size_t t = 0, p = 0;
    size_t starP = std::string_view::npos, starT = 0;
    while (t < text.size()) {
        size_t len = 1;
        if (p < pat.size() && pat[p] == '*') {
            starP = p++;
            starT = t;
        } else if (p < pat.size() && elementMatches(pat, p, static_cast<unsigned char>(text[t]), len)) {
            p += len;
            ++t;
        } else if (starP != std::string_view::npos) {
            p = starP + 1;
            t = ++starT;
        } else {
            return false;
        }
    }
    while (p < pat.size() && pat[p] == '*') ++p;
    return p == pat.size();
}

namespace {

// References that differ only in case sort next to each other: look through the run of entries
// equal to the key when upper-cased for the one that equals it exactly.
int findExactInRun(const std::vector<IdxRec>& table, std::string_view key, std::string_view upperKey, int d, int lo,
                   int hi) {
    for (int step : {-1, 1})
        for (int i = d + step; i >= lo && i <= hi && static_cast<size_t>(i) < table.size(); i += step) {
            int o = table[static_cast<size_t>(i)].Order;
            if (o < 0 || static_cast<size_t>(o) >= table.size()) break;
            const std::string& k = table[static_cast<size_t>(o)].Key;
            if (CompareUpper(upperKey, k) != 0) break;
            if (k == key) return o;
        }
    return 0;
}

int midpoint(int lo, int hi) { return static_cast<int>(RoundHalfEven((static_cast<double>(lo) + hi) / 2.0)); }

} // namespace

int BinSearch(int kind, const std::vector<IdxRec>& table, std::string_view key, int lo, int hi, bool like) {
    like = like && kind == 1;
    std::string upperKey = UCase(key);
    const int lo0 = lo, hi0 = hi;
    while (true) {
        int mid = midpoint(lo, hi);
        if (mid < 0 || static_cast<size_t>(mid) >= table.size()) return 0;
        int d = table[static_cast<size_t>(mid)].Order;
        if (d < 0 || static_cast<size_t>(d) >= table.size()) return 0;
        const std::string& entry = table[static_cast<size_t>(d)].Key;
        int oldLo = lo, oldHi = hi;
        if (like && LikeMatch(entry, key)) return d;
        int cmp = kind == 1 ? CompareUpper(upperKey, entry) : CompareBytes(key, entry);
        if (cmp < 0) {
            hi = mid - 1;
        } else if (cmp > 0) {
            lo = mid + 1;
        } else if (!like) {
            if (kind == 2 || key == entry) return d;
            return findExactInRun(table, key, upperKey, mid, lo0, hi0);
        }
        if (lo > hi) return 0;
        if (like && lo == oldLo && hi == oldHi) return 0;
    }
}

int BinSearchNum(const std::vector<IdxRec>& table, int num, int lo, int hi) {
    while (true) {
        int mid = midpoint(lo, hi);
        if (mid < 0 || static_cast<size_t>(mid) >= table.size()) return 0;
        int entry = table[static_cast<size_t>(mid)].Num;
        if (num < entry)
            hi = mid - 1;
        else if (num > entry)
            lo = mid + 1;
        else
            return mid;
        if (lo > hi) return 0;
    }
}

} // namespace tf
