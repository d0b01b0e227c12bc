#include "foundation/Language.h"

#include "foundation/BinaryIo.h"
#include "foundation/Cp1252.h"
#include "foundation/Folders.h"
#include "foundation/Numbers.h"
#include "foundation/Options.h"
#include "foundation/RowList.h"
#include "foundation/TextUtil.h"

#include <algorithm>

namespace tf {
namespace {

// Nested texts deeper than this are left as "@XXXX", and a text that has grown past the size limit
// inserts no more: a text that nests itself, once or many times, still ends.
constexpr int MaxNesting = 4;
constexpr size_t MaxNestedSize = 32 * 1024;
// The largest language file: each of the 32768 text ids once, its id line (four digits and CR LF)
// followed by a text as long as the most GetText builds (MaxNestedSize) in lines of 254 characters
// and CR LF.
constexpr uint64_t LngFileMax = 32768 * (6 + (MaxNestedSize / 254 + 1) * 256);

bool isHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}
bool isUpperHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
}

bool isIdLine(std::string_view s) {
    return s.size() == 4 && std::all_of(s.begin(), s.end(), isHex);
}

int hexValue(std::string_view digits) {
    return static_cast<int>(Val("&H" + std::string(digits) + "&"));
}

fs::path languageFile(std::string_view name) {
    return LngDir / (std::string(name) + ".lng");
}

bool canOpen(std::string_view name) {
    return IsBareName(name) && IsFile(languageFile(name));
}

void setEmptyTable() {
    TextTab.assign(2, IdxRec{});
    TextTab[1].Order = 1;
    TextCount = 1;
}

std::string expand(int id, const std::string_view (&args)[4], int depth);

// An argument's "@", "&" and NUL travel as NUL and one of these, so that no later step takes them
// for a group, a nested text or a hot-key mark; GetText puts them back last.
constexpr char ArgAt = 'a', ArgAmp = '&', ArgNul = '0';

// The argument as it goes into a text, its marks made literal.
std::string literalArg(std::string_view raw) {
    std::string arg;
    for (char c : raw) {
        if (c == '@' || c == '&' || c == ChrNul)
            arg += {ChrNul, c == '@' ? ArgAt : c == '&' ? ArgAmp : ArgNul};
        else
            arg += c;
    }
    return arg;
}

// In English a count takes the singular only when it is one: "0 palettes", "1 palette".
bool takesPlural(std::string_view count) {
    return Val(count) != 1;
}

// Every "@" followed by four upper-case hex digits becomes the text of that id. The nested text
// goes in before the hot keys are dealt with, so that they are dealt with once: done twice, a
// nested "&&" would lose its ampersand.
std::string insertNested(std::string_view text, int depth) {
    static const std::string_view noArgs[4];
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // substr stops at the end of the text, so a nested id may end the text too.
        const std::string_view digits = text.substr(i + 1, 4);
        bool nested = text[i] == '@' && digits.size() == 4 && std::all_of(digits.begin(), digits.end(), isUpperHex);
        if (nested && depth < MaxNesting && out.size() < MaxNestedSize) {
            out += expand(hexValue(text.substr(i + 1, 4)), noArgs, depth + 1);
            i += 4;
        } else {
            out += text[i];
        }
    }
    return out;
}

// The text of an id with its placeholders, groups and nested texts; a missing id gives "XXXX?".
// The text is read once from left to right: what an argument brings in is never read again, so
// its "%2" stays as it is. A well-formed group @n(singular,plural) holds no "(", "," or ")" in its
// singular and reaches the first ")" after its ","; its chosen word is read on, so it may hold
// placeholders. Anything else starting with @n( stays as it stands, so "@1(open @1(a,b)" resolves
// only its inner group. Empty or all-blank arguments leave their placeholders and groups alone.
std::string expand(int id, const std::string_view (&args)[4], int depth) {
    int found = TextCount > 0 ? BinSearchNum(TextTab, id, 1, TextCount) : 0;
    if (found == 0) return PadNum(id, -4) + "?";
    std::string text = TextTab[size_t(found)].Key;
    std::string arg[4];
    for (int n = 0; n < 4; ++n) arg[n] = TrimStr(args[n]);
    std::string out;
    for (size_t i = 0; i < text.size();) {
        const int n = i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '4' ? text[i + 1] - '0' : 0;
        if (n == 0 || arg[n - 1].empty()) {
            out += text[i++];
        } else if (text[i] == '%') {
            out += literalArg(arg[n - 1]);
            i += 2;
        } else if (text[i] == '@' && i + 2 < text.size() && text[i + 2] == '(') {
            const size_t comma = text.find_first_of("(,)", i + 3);
            const size_t close =
                comma != std::string::npos && text[comma] == ',' ? text.find(')', comma + 1) : std::string::npos;
            if (close == std::string::npos) {
                out.append(text, i, 3);
                i += 3;
                continue;
            }
            // The chosen word is shorter than its group, so this ends.
            const std::string word =
                takesPlural(arg[n - 1]) ? text.substr(comma + 1, close - comma - 1) : text.substr(i + 3, comma - i - 3);
            text.replace(i, close + 1 - i, word);
        } else {
            out += text[i++];
        }
    }
    return insertNested(out, depth);
}

} // namespace

void LdLang() {
    if (!canOpen(optLanguage)) optLanguage = "English";
    LngMissing = !canOpen(optLanguage);
    std::optional<BinFile> file;
    if (!LngMissing) file = BinFile::open(LastFile, LngFileMax);
    if (!file) {
        setEmptyTable();
        return;
    }

    // Rows are the upper-cased id followed by the text, so that one sort orders them by id and
    // the texts of a repeated id without regard to case.
    std::vector<std::string> rows;
    std::string row;
    auto addRow = [&] {
        // Ids above 7FFF are no text ids; kept, they would break the order of the table.
        if (!row.empty() && hexValue(std::string_view(row).substr(0, 4)) <= 0x7FFF) rows.push_back(row);
    };
    while (!file->eof()) {
        std::string line = TrimStr(GetBinLine(*file));
        if (isIdLine(line)) {
            addRow();
            row = UCase(line);
        } else if (row.empty() || line.empty() || line[0] == ';') {
            continue;
        } else if (line == "\\N" || line == "\\n") {
            row += ChrLf;
        } else {
            if (row.size() > 4) row += ChrLf;
            row += line;
        }
    }
    addRow();
    if (rows.empty()) {
        setEmptyTable();
        return;
    }

    std::stable_sort(rows.begin(), rows.end(),
                     [](const std::string& a, const std::string& b) { return UpperLess(a, b); });
    TextCount = static_cast<int>(rows.size());
    TextTab.assign(size_t(TextCount) + 1, IdxRec{});
    for (int i = 1; i <= TextCount; ++i) {
        const std::string& r = rows[size_t(i - 1)];
        TextTab[size_t(i)] = {static_cast<int16_t>(hexValue(std::string_view(r).substr(0, 4))), static_cast<int16_t>(i),
                              r.substr(4)};
    }
}

std::string GetText(int id, std::string_view s1, std::string_view s2, std::string_view s3, std::string_view s4,
                    bool ampEscape, bool padSpaces) {
    const std::string_view args[4] = {s1, s2, s3, s4};
    const std::string expanded = expand(id, args, 0);
    // "&&" is a literal "&"; a single "&" is a hot-key mark. With ampEscape both are shown as they
    // read, so "&Open" gives "&&Open" and "Tom && Jerry" gives "Tom && Jerry".
    std::string text;
    for (size_t i = 0; i < expanded.size(); ++i) {
        const char c = expanded[i];
        const bool next = i + 1 < expanded.size();
        if (c == ChrNul && next) {
            // An argument's "&" is shown as it is, like the text's own "&&".
            const char arg = expanded[++i];
            text += arg == ArgAt ? "@" : arg == ArgAmp ? (ampEscape ? "&&" : "&") : std::string(1, ChrNul);
        } else if (c != '&') {
            text += c;
        } else if (next && expanded[i + 1] == '&') {
            ++i;
            text += ampEscape ? "&&" : "&";
        } else if (optShwHKeys || ampEscape) {
            text += ampEscape ? "&&" : "&";
        }
    }
    if (padSpaces) text = " " + text + " ";
    return text;
}

void LstLangs(RowList& list, std::string_view prefix) {
    std::vector<std::string> names;
    for (const std::string& file : ListDir(LngDir)) {
        if (file.size() <= 4 || UCase(std::string_view(file).substr(file.size() - 4)) != ".LNG") continue;
        std::string base = file.substr(0, file.size() - 4);
        if (canOpen(base)) names.push_back(std::move(base));
    }
    std::stable_sort(names.begin(), names.end(),
                     [](const std::string& a, const std::string& b) { return UpperLess(a, b); });
    list.Clear();
    for (const std::string& n : names) list.AddItem(std::string(prefix) + n);
}

void ResetLanguage() {
    setEmptyTable();
    LngMissing = false;
}

} // namespace tf
