/*
 * Small text helpers over cp1252 byte strings, each building a new string from a view and leaving
 * its input untouched. PadNum hands its digits to PadStr, TrimCrLf and TrimNul start from TrimStr,
 * and ForEachCfgItem splits a settings text into trimmed key and value pairs for a callback.
 */
#include "foundation/TextUtil.h"

#include "foundation/Cp1252.h"

namespace tf {

std::string LTrimStr(std::string_view s) {
    size_t b = s.find_first_not_of(' ');
    return b == std::string_view::npos ? std::string() : std::string(s.substr(b));
}

std::string RTrimStr(std::string_view s) {
    size_t e = s.find_last_not_of(' ');
    return e == std::string_view::npos ? std::string() : std::string(s.substr(0, e + 1));
}

std::string TrimStr(std::string_view s) {
    size_t b = s.find_first_not_of(' ');
    if (b == std::string_view::npos) return {};
    size_t e = s.find_last_not_of(' ');
    return std::string(s.substr(b, e - b + 1));
}

std::string TrimCrLf(std::string_view s) {
    std::string t = TrimStr(s);
    // Blanks are trimmed only once, before the pairs go, so " \r\n A \r\n" gives " A "; a lone CR
    // or LF stays.
    std::string_view v = t;
    while (v.substr(0, 2) == ChrCrLf) v.remove_prefix(2);
    while (v.size() >= 2 && v.substr(v.size() - 2) == ChrCrLf) v.remove_suffix(2);
    return std::string(v);
}

std::string TrimNul(std::string_view s) {
    std::string t = TrimStr(s);
    size_t n = t.find(ChrNul);
    return n == std::string::npos ? t : t.substr(0, n);
}

std::string ReplStr(std::string_view find, std::string_view repl, std::string_view text) {
    std::string r;
    // An empty `find` would match everywhere without advancing, so the text comes back unchanged.
    if (find.empty()) return std::string(text);
    size_t from = 0;
    while (true) {
        size_t p = text.find(find, from);
        if (p == std::string_view::npos) break;
        r.append(text.substr(from, p - from));
        r.append(repl);
        // The search resumes after the match, so matches never overlap: ReplStr("aa", "b", "aaa")
        // gives "ba".
        from = p + find.size();
    }
    r.append(text.substr(from));
    return r;
}

std::string QuoteStr(std::string_view text, bool guillemets) {
    if (guillemets) return "\xAB" + std::string(text) + "\xBB";
    return '"' + std::string(text) + '"';
}

int InStrAny(std::string_view text, std::string_view chars) {
    size_t p = text.find_first_of(chars);
    return p == std::string_view::npos ? 0 : static_cast<int>(p) + 1;
}

std::string CapWords(std::string_view text) {
    // The leading blank puts the first character after a separator, so it is upper-cased too;
    // substr(1) drops the blank again. "o'neil-smith" gives "O'Neil-Smith".
    std::string r = " " + LCase(text);
    for (char sep : {' ', '-', '.', '\''})
        for (size_t i = 0; i + 1 < r.size(); ++i)
            if (r[i] == sep) r[i + 1] = UCaseChr(r[i + 1]);
    return r.substr(1);
}

std::string PadNum(int64_t value, int digits) {
    std::string s;
    int width;
    if (digits >= 0) {
        s = std::to_string(value);
        width = digits;
    } else {
        static const char* hex = "0123456789ABCDEF";
        // A negative value is taken as its low 32 bits: -1 becomes "FFFFFFFF".
        uint32_t v = static_cast<uint32_t>(value);
        do {
            s.insert(s.begin(), hex[v & 15]);
            v >>= 4;
        } while (v);
        width = -digits;
    }
    // PadStr keeps the rightmost width characters: PadNum(255, -4) gives "00FF", and PadNum(12345,
    // 3) gives "345".
    return PadStr(s, width, '0', true);
}

std::string PadStr(std::string_view text, int width, int fillCode, bool rightAlign) {
    if (width <= 0) return {};
    std::string fill(static_cast<size_t>(width), static_cast<char>(fillCode));
    size_t w = static_cast<size_t>(width);
    if (rightAlign) {
        std::string all = fill + std::string(text);
        return all.substr(all.size() - w);
    }
    return (std::string(text) + fill).substr(0, w);
}

std::string MkFileName(std::string_view text, int keepLong) {
    static constexpr std::string_view unsafe = " .\\/:*?\"<>|&";
    std::string r;
    for (char c : text) {
        if (unsafe.find(c) == std::string_view::npos)
            r.push_back(c);
        else if (keepLong != 0)
            r.push_back('_');
    }
    // With keepLong 1, "My file.txt" becomes "My_file_txt", then "My_file_".
    if (keepLong != -1 && r.size() > 8) r.resize(8);
    return r;
}

std::string SepToSpace(std::string_view text) {
    std::string r(text);
    for (char& c : r)
        if (c == ',' || c == ';') c = ' ';
    return TrimStr(r);
}

std::string CtlToBlanks(std::string_view text) {
    std::string r(text);
    for (char& c : r)
        if (static_cast<unsigned char>(c) < 32) c = ' ';
    return r;
}

std::string SpaceOut(std::string_view text) {
    std::string r;
    for (size_t i = 0; i < text.size(); ++i) {
        if (i) r.push_back(' ');
        r.push_back(text[i]);
    }
    return r;
}

std::string FmtVer(int32_t version) {
    std::string s = std::to_string(version);
    if (s.size() < 3) return s;
    return s.substr(0, 1) + "." + s.substr(1, 2) + "." + s.substr(s.size() - 2);
}

void ForEachCfgItem(std::string_view text, const std::function<void(std::string_view, std::string_view)>& item) {
    size_t from = 0;
    // The <= lets the piece after the last separator be read too; an empty text makes one empty
    // pass.
    while (from <= text.size()) {
        size_t end = text.find_first_of(",\r\n", from);
        if (end == std::string_view::npos) end = text.size();
        const std::string line = TrimStr(text.substr(from, end - from));
        from = end + 1;
        const size_t eq = line.find('=');
        // CR and LF each end an item, so the empty piece between them is skipped here; the key
        // ends at the first "=", so "a=b=c" gives key a and value b=c.
        if (eq == std::string::npos) continue;
        item(TrimStr(std::string_view(line).substr(0, eq)), TrimStr(std::string_view(line).substr(eq + 1)));
    }
}

std::string Str(int64_t value) { return std::to_string(value); }

} // namespace tf
