/*
 * Turns the thread sources (two RGB lists, a YAML chart of equivalents, a YAML brand list and two
 * CSV correction tables) into the shipped palettes and conversion maps. LoadSources reads all six
 * files and hands each to a small parser: CSV through forCsvRows, YAML through line-by-line
 * indentation checks. Each parser error is prefixed with its file name. BuildThreadData then
 * corrects colours and gathers the DMC and Anchor palettes. It turns chart rows into per-brand
 * rows keyed by DMC position, applies the map corrections in a fixed order, and derives each
 * brand's palette and way back to DMC. Anything that cannot ship throws SourceError; every change
 * made on the way becomes a note, and the map corrections also feed a summary report.
 */
#include "tools/ThreadSources.h"

#include "foundation/BinaryIo.h"
#include "foundation/Cp1252.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <tuple>

namespace tf::datagen {

namespace {

[[noreturn]] void fail(std::string_view what, int line = 0) {
    std::string msg(what);
    if (line > 0) msg = "line " + std::to_string(line) + ": " + msg;
    throw SourceError(msg);
}

// Splits on '\n' and drops one trailing '\r', so CRLF files parse like LF ones. A final newline
// adds no empty line and empty text gives no lines. The views point into `text`, which must
// outlive them.
std::vector<std::string_view> splitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

// Blanks and tabs off both ends, as a view into the source text that the parsers keep slicing.
std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// Fields of one CSV line; a field may be double-quoted with "" for a quote inside.
std::vector<std::string> csvFields(std::string_view line, int lineNo) {
    // Starts with one empty field, so an empty line yields one field and a,,b yields three. A
    // quote opens a quoted stretch only at the very start of a field; elsewhere it is kept as
    // text. Text after a closing quote joins the same field.
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        if (quoted) {
            if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
                fields.back().push_back('"');
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                fields.back().push_back(c);
            }
        } else if (c == '"' && fields.back().empty()) {
            quoted = true;
        } else if (c == ',') {
            fields.emplace_back();
        } else {
            fields.back().push_back(c);
        }
    }
    if (quoted) fail("unclosed quote", lineNo);
    return fields;
}

// Takes one to three decimal digits after trimming, so signs, inner blanks and four-digit forms
// such as 0255 fail, and stoi never sees a long number. For example " 12 " gives 12, while 256
// fails the range check below.
int byteValue(const std::string& field, int lineNo) {
    std::string_view t = trimmed(field);
    if (t.empty() || t.size() > 3 || !std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; }))
        fail("colour part '" + field + "' is not a number", lineNo);
    int v = std::stoi(std::string(t));
    if (v > 255) fail("colour part " + field + " is above 255", lineNo);
    return v;
}

// Red goes in the low byte, green in the next and blue in the third: 255,128,0 packs to 0x0080FF.
// rgbText and colourDistance unpack the same layout.
int32_t rgb(int r, int g, int b) {
    return r | (g << 8) | (b << 16);
}

// The colour of three fields "r,g,b" from field `at` on.
int32_t rgbFields(const std::vector<std::string>& f, size_t at, int lineNo) {
    return rgb(byteValue(f[at], lineNo), byteValue(f[at + 1], lineNo), byteValue(f[at + 2], lineNo));
}

std::string rgbText(int32_t c) {
    return std::to_string(c & 0xFF) + "," + std::to_string((c >> 8) & 0xFF) + "," + std::to_string((c >> 16) & 0xFF);
}

// Calls `row` with the fields and the line number of each line after the header, which must hold
// the given names (in any case); blank lines are skipped.
template <typename Row>
void forCsvRows(std::string_view text, std::initializer_list<std::string_view> header, Row row) {
    auto lines = splitLines(text);
    bool seenHeader = false;
    for (size_t n = 0; n < lines.size(); ++n) {
        int lineNo = static_cast<int>(n) + 1;
        // Blank lines are skipped but still counted, so the line numbers in messages match the
        // file.
        if (trimmed(lines[n]).empty()) continue;
        auto f = csvFields(lines[n], lineNo);
        // The header is held to the same field count, so a header with a missing or extra column
        // fails here rather than as a name mismatch.
        if (f.size() != header.size())
            fail("expected " + std::to_string(header.size()) + " fields, found " + std::to_string(f.size()), lineNo);
        if (seenHeader) {
            row(f, lineNo);
            continue;
        }
        std::string names;
        bool same = true;
        for (size_t i = 0; i < f.size(); ++i) {
            std::string_view name = header.begin()[i];
            names += (i ? "," : "") + std::string(name);
            // Both sides are trimmed and upper-cased, so " Id " matches id; `names` gathers the
            // whole expected header for the message.
            same = same && UCase(trimmed(f[i])) == UCase(name);
        }
        if (!same) fail("missing header " + names, lineNo);
        seenHeader = true;
    }
    // Empty or all-blank text fails here, so no CSV parser returns rows for a file without its
    // header.
    if (!seenHeader) fail("no header line");
}

// Counts leading blanks, so "  - a" gives 2. The result is -1 when the first non-blank is a tab,
// which both YAML readers reject.
int indentOf(std::string_view line) {
    int n = 0;
    while (static_cast<size_t>(n) < line.size() && line[static_cast<size_t>(n)] == ' ') ++n;
    if (static_cast<size_t>(n) < line.size() && line[static_cast<size_t>(n)] == '\t') return -1;
    return n;
}

bool isBlankOrComment(std::string_view line) {
    std::string_view t = trimmed(line);
    return t.empty() || t.front() == '#';
}

// One YAML scalar; nothing for null.
std::optional<std::string> yamlScalar(std::string_view raw, int lineNo) {
    std::string_view t = trimmed(raw);
    if (t.empty()) return std::nullopt;
    // In single quotes, '' stands for one quote and nothing else is an escape, so 'it''s' gives
    // it's.
    if (t.front() == '\'') {
        std::string out;
        size_t i = 1;
        for (; i < t.size(); ++i) {
            if (t[i] == '\'') {
                if (i + 1 < t.size() && t[i + 1] == '\'') {
                    out.push_back('\'');
                    ++i;
                } else {
                    break;
                }
            } else {
                out.push_back(t[i]);
            }
        }
        // The loop stops on the closing quote; reaching the end instead means there was none.
        if (i >= t.size()) fail("unclosed quote", lineNo);
        std::string_view rest = trimmed(t.substr(i + 1));
        // Only blanks and a # comment may follow a closing quote.
        if (!rest.empty() && rest.front() != '#') fail("text after a quoted value", lineNo);
        return Utf8ToCp1252(out);
    }
    if (t.front() == '"') {
        std::string out;
        size_t i = 1;
        for (; i < t.size() && t[i] != '"'; ++i) {
            if (t[i] == '\\') {
                if (i + 1 >= t.size()) break;
                char e = t[++i];
                if (e != '"' && e != '\\') fail("unsupported escape in a quoted value", lineNo);
                out.push_back(e);
            } else {
                out.push_back(t[i]);
            }
        }
        if (i >= t.size()) fail("unclosed quote", lineNo);
        std::string_view rest = trimmed(t.substr(i + 1));
        if (!rest.empty() && rest.front() != '#') fail("text after a quoted value", lineNo);
        return Utf8ToCp1252(out);
    }
    // An unquoted comment needs a blank before its #, so a # inside a word such as a#1 stays part
    // of the value.
    size_t hash = t.find(" #");
    if (hash != std::string_view::npos) t = trimmed(t.substr(0, hash));
    // These spellings give no value, which the chart keeps as an empty cell of that brand.
    if (t == "null" || t == "Null" || t == "NULL" || t == "~") return std::nullopt;
    return Utf8ToCp1252(t);
}

// "key: value" (value possibly empty); false when the line has no key.
bool yamlKeyValue(std::string_view body, std::string& key, std::string_view& value) {
    // Splits at the first colon, which must be followed by a blank or end the line. So a:b has no
    // key, while key: x:y keeps x:y as the value. The value keeps its leading blank, which
    // yamlScalar trims.
    size_t colon = body.find(':');
    if (colon == std::string_view::npos || colon == 0) return false;
    if (colon + 1 < body.size() && body[colon + 1] != ' ') return false;
    key = std::string(trimmed(body.substr(0, colon)));
    value = colon + 1 < body.size() ? body.substr(colon + 1) : std::string_view();
    // A key with a blank inside, such as "a b: c", is refused.
    return !key.empty() && key.find(' ') == std::string::npos;
}

bool isCodeChar(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// A thread code as the maps and palettes ship it: letters and digits, no longer than a reference.
bool isThreadCode(std::string_view s) {
    // MaxRefLen caps the length. Any character outside 0-9, A-Z and a-z, such as a blank or '-',
    // rejects the code.
    return !s.empty() && s.size() <= static_cast<size_t>(MaxRefLen) && std::all_of(s.begin(), s.end(), isCodeChar);
}

bool startsWithDigit(std::string_view s) {
    return !s.empty() && s[0] >= '0' && s[0] <= '9';
}

// The sort key of RefLess. DigitFirst is 1 for codes that begin with a digit, so they follow those
// that begin with a letter. Prefix and Suffix are upper-cased, so case does not change the order.
// Number compares as a number, so 9 sorts before 10.
struct RefKey {
    int DigitFirst;
    std::string Prefix;
    uint64_t Number;
    std::string Suffix;
};

RefKey refKey(std::string_view s) {
    RefKey k{startsWithDigit(s) ? 1 : 0, {}, 0, {}};
    size_t i = 0;
    while (i < s.size() && !(s[i] >= '0' && s[i] <= '9')) k.Prefix.push_back(UCaseChr(s[i++]));
    int digits = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
        // Only the first 18 digits are accumulated, which keeps Number below 10^18 and inside 64
        // bits. For example, E130 gives (0, E, 130, empty) and 3865a gives (1, empty, 3865, A).
        if (digits++ < 18) k.Number = k.Number * 10 + static_cast<uint64_t>(s[i] - '0');
        ++i;
    }
    k.Suffix = UCase(s.substr(i));
    return k;
}

// Plain Euclidean distance between packed RGB colours: black to white is sqrt(3 x 255^2), about
// 441.7. It orders DMC listings in derive and, against AnchorMismatch, filters Anchor codes.
double colourDistance(int32_t a, int32_t b) {
    double dr = (a & 0xFF) - (b & 0xFF);
    double dg = ((a >> 8) & 0xFF) - ((b >> 8) & 0xFF);
    double db = ((a >> 16) & 0xFF) - ((b >> 16) & 0xFF);
    return std::sqrt(dr * dr + dg * dg + db * db);
}

std::string inQuotes(std::string_view s) {
    return "'" + std::string(s) + "'";
}

// The words of the colour lists that the expansion of abbreviations does not know as they stand.
struct Spelling {
    std::string_view Source, Shipped;
};
// Matched against whole words and with case, so LT or VY stays as written.
constexpr Spelling Spellings[] = {
    {"Lt", "lt"},  {"Vy", "vy"},      {"Vry", "vy"},    {"Dk", "dk"},    {"Md", "md"},     {"Med", "md"},
    {"Ult", "ul"}, {"VyDk", "vy dk"}, {"Grn", "Green"}, {"Blu", "Blue"}, {"Brn", "Brown"},
};

// Single letters, decided from the rows of the DMC list by the word next to them (as the list
// writes that word); Prev "" looks at the word after the letter, else at the word before it.
struct LetterCase {
    std::string_view Letter, Prev, Next, Shipped;
};
// Entries are tried in order and the first match wins; the neighbour compared is the source word,
// not its shipped form.
constexpr LetterCase LetterCases[] = {
    // 471 "Avocado Grn V Lt" lies between 470 "Lt" and 472 "U Lt", the place of "Vy Lt" in the
    // other series (368 "Pistachio Green Lt", 369 "Pistachio Green Vy Lt"); so does 613 "Drab
    // Brown V Lt" after 612 "Drab Brown Lt", and the "V Dk" rows (167, 730, 869, 904, 936, 3818)
    // stand where the other series write "Vy Dk".
    {"V", "", "Lt", "vy"},
    {"V", "", "Dk", "vy"},
    // 158 "Cornflower Blu M V D" and 890 "Pistachio Grn Ult V D": 319 is "Pistachio Grn Vy Dk".
    {"V", "", "D", "vy"},
    {"D", "V", "", "dk"},
    // 158's colour lies between 791 "Cornflower Blue Vy Dk" and 792 "Cornflower Blue Dark": medium
    // very dark, with medium first as in 315 "Antique Mauve Md Dk" and 155 "Blue Violet Med Dark".
    {"M", "", "V", "md"},
    // 472 "Avocado Grn U Lt" is lighter than 471 "V Lt": ultra light, as 3866 "Ult Vy Lt".
    {"U", "", "Lt", "ul"},
};

// Runs of these characters form one gap between words, and each gap is copied into the result
// unchanged.
constexpr std::string_view WordSeparators = " /-+~";

} // namespace

std::string NormAbbrv(std::string_view name, std::vector<std::string>* undecided) {
    // Words and the separators between them, so that the separators are kept exactly.
    std::vector<std::string_view> words, gaps;
    // Collects gap, word, gap, ... so that there is always one gap more than words (the last
    // possibly empty). The result can then be rebuilt as gaps[0] followed by each word and the gap
    // after it.
    size_t at = 0;
    while (true) {
        size_t gap = name.find_first_not_of(WordSeparators, at);
        gaps.push_back(name.substr(at, (gap == std::string_view::npos ? name.size() : gap) - at));
        if (gap == std::string_view::npos) break;
        size_t end = name.find_first_of(WordSeparators, gap);
        words.push_back(name.substr(gap, (end == std::string_view::npos ? name.size() : end) - gap));
        if (end == std::string_view::npos) {
            gaps.emplace_back();
            break;
        }
        at = end;
    }
    std::string out(gaps[0]);
    bool open = false;
    for (size_t i = 0; i < words.size(); ++i) {
        std::string_view w = words[i], shipped = w;
        std::string_view prev = i > 0 ? words[i - 1] : std::string_view();
        std::string_view next = i + 1 < words.size() ? words[i + 1] : std::string_view();
        // Spellings are tried before single letters. Worked example: Cornflower Blu M V D becomes
        // Cornflower Blue md vy dk, because M sees V next, V sees D next and D sees V before it.
        auto spelt =
            std::find_if(std::begin(Spellings), std::end(Spellings), [&](const Spelling& s) { return s.Source == w; });
        if (spelt != std::end(Spellings)) {
            shipped = spelt->Shipped;
        } else if (w.size() == 1) {
            auto letter = std::find_if(std::begin(LetterCases), std::end(LetterCases), [&](const LetterCase& c) {
                return c.Letter == w && (c.Prev.empty() ? c.Next == next : c.Prev == prev);
            });
            if (letter != std::end(LetterCases))
                shipped = letter->Shipped;
            else if (std::string_view("LVDMU").find(w[0]) != std::string_view::npos)
                open = true;
        }
        out += shipped;
        out += gaps[i + 1];
    }
    if (open && undecided) undecided->emplace_back(name);
    return out;
}

std::string Utf8ToCp1252(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        auto b = static_cast<unsigned char>(utf8[i]);
        uint32_t cp;
        size_t len;
        // Only one- to three-byte sequences are decoded; four-byte leads and stray continuation
        // bytes as leads fail in the last branch.
        if (b < 0x80) {
            cp = b;
            len = 1;
        } else if ((b & 0xE0) == 0xC0) {
            cp = b & 0x1Fu;
            len = 2;
        } else if ((b & 0xF0) == 0xE0) {
            cp = b & 0x0Fu;
            len = 3;
        } else {
            fail("a character outside the Windows-1252 range in '" + std::string(utf8) + "'");
        }
        if (i + len > utf8.size()) fail("a truncated UTF-8 sequence in '" + std::string(utf8) + "'");
        for (size_t k = 1; k < len; ++k) {
            auto c = static_cast<unsigned char>(utf8[i + k]);
            if ((c & 0xC0) != 0x80) fail("a malformed UTF-8 sequence in '" + std::string(utf8) + "'");
            // Each continuation byte adds six bits: C3 A9 gives (0x03 << 6) | 0x29 = 0xE9.
            cp = (cp << 6) | (c & 0x3Fu);
        }
        i += len;
        // The Unicode hyphens U+2010 and U+2011 become the ASCII hyphen before the table lookup.
        if (cp == 0x2010 || cp == 0x2011) cp = '-';
        char c;
        // A three-byte sequence yields at most 0xFFFF, so the char16_t cast keeps the whole code
        // point.
        if (!UnicodeToCp1252(static_cast<char16_t>(cp), c))
            fail("a character without a Windows-1252 form in '" + std::string(utf8) + "'");
        out.push_back(c);
    }
    return out;
}

std::vector<RgbThread> ReadRgbCsv(std::string_view text) {
    std::vector<RgbThread> rows;
    forCsvRows(text, {"id", "name", "r", "g", "b"}, [&](const std::vector<std::string>& f, int lineNo) {
        RgbThread t;
        // Id and name are trimmed and converted to Windows-1252. An empty name is accepted but an
        // empty id is not; duplicate ids are left for BuildThreadData to catch.
        t.Id = Utf8ToCp1252(trimmed(f[0]));
        t.Name = Utf8ToCp1252(trimmed(f[1]));
        if (t.Id.empty()) fail("empty id", lineNo);
        t.Colour = rgbFields(f, 2, lineNo);
        rows.push_back(std::move(t));
    });
    return rows;
}

std::vector<ColourCorrection> ReadCorrections(std::string_view text) {
    std::vector<ColourCorrection> rows;
    forCsvRows(text,
               {"brand", "code", "name", "source_r", "source_g", "source_b", "corrected_r", "corrected_g",
                "corrected_b", "cie76_source_to_corrected", "confidence", "evidence"},
               [&](const std::vector<std::string>& f, int lineNo) {
                   ColourCorrection c;
                   c.Brand = Utf8ToCp1252(trimmed(f[0]));
                   c.Code = Utf8ToCp1252(trimmed(f[1]));
                   if (c.Code.empty()) fail("empty code", lineNo);
                   c.Source = rgbFields(f, 3, lineNo);
                   c.Corrected = rgbFields(f, 6, lineNo);
                   // The distance, confidence and evidence columns are folded into one text of the
                   // form CIE76 d, confidence c; evidence, which CorrectColours quotes in its
                   // note.
                   c.Evidence = Utf8ToCp1252("CIE76 " + std::string(trimmed(f[9])) + ", confidence " +
                                             std::string(trimmed(f[10])) + "; " + std::string(trimmed(f[11])));
                   rows.push_back(std::move(c));
               });
    return rows;
}

std::vector<std::string> CorrectColours(const std::vector<ColourCorrection>& rows, std::vector<RgbThread>& dmc,
                                        std::vector<RgbThread>& anchor) {
    std::vector<std::string> notes;
    for (const ColourCorrection& c : rows) {
        const std::string what = "colour-corrections.csv: " + c.Brand + " " + c.Code;
        const bool isDmc = c.Brand == "DMC";
        if (!isDmc && c.Brand != "Anchor") throw SourceError(what + ": the brand has no RGB list");
        std::vector<RgbThread>& list = isDmc ? dmc : anchor;
        const char* file = isDmc ? "dmc-rgb.csv" : "anchor-rgb.csv";
        // DMC codes pass through DmcRef on both sides, so a correction for WHITE finds the list's
        // Blanc, while Anchor ids must match exactly. Only the first matching thread is changed.
        auto t = std::find_if(list.begin(), list.end(), [&](const RgbThread& x) {
            return isDmc ? DmcRef(x.Id) == DmcRef(c.Code) : x.Id == c.Code;
        });
        if (t == list.end()) throw SourceError(what + ": no such thread in " + file);
        // The list must still hold the correction's source colour. So a correction against a list
        // that has since changed stops the build. A second correction of the same thread also
        // fails unless its source is the first one's corrected colour.
        if (t->Colour != c.Source)
            throw SourceError(what + ": " + file + " gives " + rgbText(t->Colour) + ", not the " + rgbText(c.Source) +
                              " that the correction replaces; the list has changed, check the correction again");
        // The lists change in place. BuildThreadData passes copies and calls this before
        // gathering, so every later colour comparison sees the corrected colours.
        t->Colour = c.Corrected;
        notes.push_back(c.Brand + " " + t->Id + " " + inQuotes(t->Name) + ": the colour " + rgbText(c.Source) + " of " +
                        file + " is shipped as " + rgbText(c.Corrected) + " (" + c.Evidence + ").");
    }
    return notes;
}

std::string MapCorrection::name() const {
    return "map-corrections.csv line " + std::to_string(Line) + " (" + Map + " " + Src + ")";
}

std::vector<MapCorrection> ReadMapCorrections(std::string_view text) {
    std::vector<MapCorrection> rows;
    // Splits a cell on single blanks and skips the empty pieces left by doubled or edge blanks.
    // Each piece must be a thread code, and a cell may hold at most four; an empty cell gives no
    // codes.
    auto codes = [](const std::string& cell, int lineNo) {
        std::vector<std::string> out;
        size_t at = 0;
        while (at < cell.size()) {
            size_t end = std::min(cell.find(' ', at), cell.size());
            std::string code = cell.substr(at, end - at);
            at = end + 1;
            if (code.empty()) continue;
            if (!isThreadCode(code)) fail(inQuotes(code) + " is not a thread code", lineNo);
            out.push_back(code);
        }
        if (out.size() > 4) fail("more than four targets", lineNo);
        return out;
    };
    forCsvRows(text, {"map", "source_ref", "shipped", "corrected", "kind", "confidence", "evidence"},
               [&](const std::vector<std::string>& f, int lineNo) {
                   MapCorrection c;
                   c.Line = lineNo;
                   c.Map = std::string(trimmed(f[0]));
                   c.Src = std::string(trimmed(f[1]));
                   if (c.Map.empty() || c.Src.empty()) fail("an empty map or source", lineNo);
                   c.Shipped = codes(f[2], lineNo);
                   c.Corrected = codes(f[3], lineNo);
                   auto kind = std::find(std::begin(MapCorrectionKinds), std::end(MapCorrectionKinds), trimmed(f[4]));
                   if (kind == std::end(MapCorrectionKinds)) fail("unknown kind " + inQuotes(f[4]), lineNo);
                   // The position in MapCorrectionKinds is taken as the Kinds value, so the array
                   // and the enum must list the kinds in the same order.
                   c.Kind = static_cast<MapCorrection::Kinds>(kind - std::begin(MapCorrectionKinds));
                   // A recode must ship exactly its own source and name one new code. For other
                   // kinds, shipped is empty only for Add and corrected is empty only for Remove.
                   // So Add gives only corrected codes, Remove only shipped ones, and any other
                   // kind both.
                   const bool fits = c.Kind == MapCorrection::Recode
                                         ? c.Shipped == std::vector<std::string>{c.Src} && c.Corrected.size() == 1
                                         : (c.Kind != MapCorrection::Add) == !c.Shipped.empty() &&
                                               (c.Kind != MapCorrection::Remove) == !c.Corrected.empty();
                   // A row whose shipped and corrected codes are equal fails as well, whatever its
                   // kind.
                   if (!fits || c.Shipped == c.Corrected) fail("the cells do not fit the kind " + f[4], lineNo);
                   c.Confidence = Utf8ToCp1252(trimmed(f[5]));
                   c.Evidence = Utf8ToCp1252(trimmed(f[6]));
                   rows.push_back(std::move(c));
               });
    return rows;
}

std::vector<ChartRow> ReadChart(std::string_view yaml) {
    std::vector<ChartRow> rows;
    auto lines = splitLines(yaml);
    bool seenTop = false;
    for (size_t n = 0; n < lines.size(); ++n) {
        int lineNo = static_cast<int>(n) + 1;
        std::string_view line = lines[n];
        if (isBlankOrComment(line)) continue;
        int indent = indentOf(line);
        if (indent < 0) fail("a tab in the indentation", lineNo);
        std::string_view body = line.substr(static_cast<size_t>(indent));
        // The first meaningful line must be exactly colors: at column 0; blank and comment lines
        // may come before it.
        if (!seenTop) {
            if (indent != 0 || trimmed(body) != "colors:") fail("expected 'colors:'", lineNo);
            seenTop = true;
            continue;
        }
        // A line starting with "- " opens a new row numbered by this line, and the rest of the
        // line is its first cell. Indented lines without the dash add cells to the last row, so "-
        // dmc: 310" followed by "  anchor: 403" is one row of two cells.
        bool item = body.size() >= 2 && body[0] == '-' && body[1] == ' ';
        if (item) {
            body.remove_prefix(2);
            rows.push_back(ChartRow{lineNo, {}});
        } else if (rows.empty() || indent == 0) {
            fail("expected a list item", lineNo);
        }
        std::string key;
        std::string_view value;
        if (!yamlKeyValue(trimmed(body), key, value)) fail("expected 'key: value'", lineNo);
        for (const ChartCell& c : rows.back().Cells)
            if (c.Brand == key) fail("brand '" + key + "' twice in one row", lineNo);
        // Cells keep file order, which matters because BuildThreadData requires dmc first. A null
        // value stays an empty optional, so the row still records that brand.
        rows.back().Cells.push_back(ChartCell{key, yamlScalar(value, lineNo)});
    }
    if (!seenTop) fail("no 'colors:' list");
    return rows;
}

std::map<std::string, std::string> ReadBrandNames(std::string_view yaml) {
    std::map<std::string, std::string> names;
    auto lines = splitLines(yaml);
    bool seenTop = false;
    std::string brand;
    for (size_t n = 0; n < lines.size(); ++n) {
        int lineNo = static_cast<int>(n) + 1;
        std::string_view line = lines[n];
        if (isBlankOrComment(line)) continue;
        int indent = indentOf(line);
        if (indent < 0) fail("a tab in the indentation", lineNo);
        std::string key;
        std::string_view value;
        if (!yamlKeyValue(trimmed(line), key, value)) fail("expected 'key: value'", lineNo);
        // The first line must be brands: with no value; any later line at column 0 is a second
        // top-level key and fails.
        if (!seenTop) {
            if (indent != 0 || key != "brands" || !trimmed(value).empty()) fail("expected 'brands:'", lineNo);
            seenTop = true;
        } else if (indent == 0) {
            fail("a second top-level key", lineNo);
        } else if (trimmed(value).empty()) {
            brand = key;
        } else if (key == "name") {
            if (brand.empty()) fail("a name outside a brand", lineNo);
            auto v = yamlScalar(value, lineNo);
            if (!v || v->empty()) fail("an empty name", lineNo);
            names[brand] = *v;
        }
    }
    if (!seenTop) fail("no 'brands:' mapping");
    return names;
}

std::vector<std::string> SplitCell(std::string_view cell, std::vector<std::string>* dropped) {
    std::vector<std::string> codes;
    size_t start = 0;
    while (true) {
        // Parts between slashes are trimmed. Valid codes are kept once each in first-seen order,
        // and everything else, empty parts included, goes to `dropped`. For example, "310/ 310
        // /ab-1/" gives the code 310 and drops ab-1 and one empty part.
        size_t slash = cell.find('/', start);
        std::string_view part =
            trimmed(cell.substr(start, slash == std::string_view::npos ? cell.npos : slash - start));
        if (isThreadCode(part)) {
            if (std::find(codes.begin(), codes.end(), part) == codes.end()) codes.emplace_back(part);
        } else if (dropped) {
            dropped->emplace_back(part);
        }
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return codes;
}

std::string DmcRef(std::string_view code) {
    // The three named threads are matched without case: white, WHITE and blanc all give Blanc, and
    // ecru gives Ecru. Every other code is returned as given, case included.
    std::string up = UCase(code);
    if (up == "BLANC" || up == "WHITE") return "Blanc";
    if (up == "ECRU") return "Ecru";
    return std::string(code);
}

bool RefLess(std::string_view a, std::string_view b) {
    RefKey ka = refKey(a), kb = refKey(b);
    // The original strings break ties, so codes with equal keys such as a1 and A1 still order
    // strictly. The result runs Blanc, Ecru, 1, 2, 10, 3865.
    return std::tie(ka.DigitFirst, ka.Prefix, ka.Number, ka.Suffix, a) <
           std::tie(kb.DigitFirst, kb.Prefix, kb.Number, kb.Suffix, b);
}

// Each entry gives key (as in brands.yml and the chart), code (as in file and map names), display
// name, line, type and usage bits. Usage 3 is cross stitch and embroidery, 6 embroidery and
// needlepoint, and 7 all three. BuildThreadData takes the first entry as the DMC side of every map
// title, so DMC must stay first.
const std::vector<BrandInfo>& Brands() {
    // Types: 0 stranded cotton, 2 wool, 5 mixed and other threads. Usage bits: 0 cross stitch,
    // 1 embroidery, 2 needlepoint.
    static const std::vector<BrandInfo> brands = {
        {"dmc", "DMC", "DMC", "Stranded Cotton", 0, 3},
        {"anchor", "ANC", "Anchor", "Stranded Cotton", 0, 3},
        {"cosmo", "COS", "Cosmo", "Stranded Cotton", 0, 3},
        {"jp_coats", "JPC", "JP Coats", "Stranded Cotton", 0, 3},
        {"sullivans", "SUL", "Sullivans", "Stranded Cotton", 0, 3},
        {"presenica", "PRE", "Presencia", "Stranded Cotton", 0, 3},
        {"madeira", "MAD", "Madeira", "Stranded Cotton", 0, 3},
        {"appletons", "APP", "Appletons", "Crewel Wool", 2, 6},
        {"kreinik", "KRE", "Kreinik", "Threads", 5, 7},
        {"luca_s", "LUC", "Luca-S", "Stranded Cotton", 0, 3},
        {"semco", "SEM", "Semco", "Stranded Cotton", 0, 3},
        {"olympus", "OLY", "Olympus", "Stranded Cotton", 0, 3},
        {"y_d", "YDT", "Y/D", "Threads", 5, 3},
    };
    return brands;
}

Sources LoadSources(const std::filesystem::path& dir) {
    auto read = [&](const char* name) {
        // A missing or unreadable file stops the build with its full path.
        auto bytes = ReadWholeFile(dir / name);
        if (!bytes) throw SourceError(std::string("cannot read ") + (dir / name).string());
        return *bytes;
    };
    // Puts the file name in front of a SourceError from the parser; other exceptions pass through
    // unchanged.
    auto withName = [](const char* name, auto parse) {
        try {
            return parse();
        } catch (const SourceError& e) {
            throw SourceError(std::string(name) + ": " + e.what());
        }
    };
    Sources src;
    // All six files are read before any is parsed, so an unreadable file is reported ahead of
    // parse errors in the others.
    std::string dmc = read("dmc-rgb.csv"), anchor = read("anchor-rgb.csv");
    std::string chart = read("equivalents.yml"), brands = read("brands.yml");
    std::string corrections = read("colour-corrections.csv"), mapCorrections = read("map-corrections.csv");
    src.Dmc = withName("dmc-rgb.csv", [&] { return ReadRgbCsv(dmc); });
    src.Anchor = withName("anchor-rgb.csv", [&] { return ReadRgbCsv(anchor); });
    src.Chart = withName("equivalents.yml", [&] { return ReadChart(chart); });
    src.Names = withName("brands.yml", [&] { return ReadBrandNames(brands); });
    src.Corrections = withName("colour-corrections.csv", [&] { return ReadCorrections(corrections); });
    src.MapCorrections = withName("map-corrections.csv", [&] { return ReadMapCorrections(mapCorrections); });
    return src;
}

namespace {

// One brand's palette while it is being gathered.
struct Gathered {
    std::vector<PalEntry> Entries;
    std::map<std::string, size_t> Index; // reference -> entry
    // Callers check has() first: a repeated reference would point Index at the newer entry while
    // both stayed in Entries.
    void add(PalEntry e) {
        Index[e.Ref] = Entries.size();
        Entries.push_back(std::move(e));
    }
    bool has(const std::string& ref) const { return Index.count(ref) != 0; }
    // Into the brand's number order.
    void sort() {
        std::stable_sort(Entries.begin(), Entries.end(),
                         [](const PalEntry& a, const PalEntry& b) { return RefLess(a.Ref, b.Ref); });
        // Sorting moves entries, so Index is rebuilt. BuildThreadData takes DMC positions only
        // after this sort.
        Index.clear();
        for (size_t i = 0; i < Entries.size(); ++i) Index[Entries[i].Ref] = i;
    }
};

// Where a target code was listed: by which DMC row (its index in DMC order) and at which rank.
struct Listing {
    // Index into the sorted DMC entries.
    size_t DmcPos;
    // 0 for the first code of the chart cell; lower ranks are better.
    size_t Rank;
};

// Fails when two references of a palette differ only in case (lookups ignore case).
void checkUnique(const std::string& code, const std::vector<PalEntry>& entries) {
    std::set<std::string> seen;
    for (const PalEntry& e : entries)
        if (!seen.insert(UCase(e.Ref)).second) throw SourceError(code + ": reference " + e.Ref + " twice");
}

// A brand's rows from DMC: the DMC thread's position in DMC order, then the brand's codes, best first.
using Rows = std::map<size_t, std::vector<std::string>>;
// Rows back to DMC that no row from DMC gives: the brand's code, then DMC references.
using BackRows = std::map<std::string, std::vector<std::string>>;
using NoteFn = std::function<void(std::string)>;

// Inverts the rows: each code gets its listings in ascending DMC position, since the map iterates
// that way. For example, {5: A B, 9: B} gives A at (5,0) and B at (5,1) and (9,0).
std::map<std::string, std::vector<Listing>> listingsOf(const Rows& rows) {
    std::map<std::string, std::vector<Listing>> listings;
    for (const auto& [pos, codes] : rows)
        for (size_t r = 0; r < codes.size(); ++r) listings[codes[r]].push_back({pos, r});
    return listings;
}

// What a brand's rows from DMC make of it: its palette, its rows back to DMC, and how many of
// those were cut at four.
struct Derived {
    Gathered Palette;
    std::vector<MapRow> Back;
    // Number of back rows that had more than four DMC threads and were cut.
    int Cut = 0;
};

// `own` holds the threads of the brand's own RGB list, if it has one; `extra` adds rows back to DMC
// for threads that no row from DMC names.
Derived derive(const BrandInfo& b, const Rows& rows, const BackRows& extra, const Gathered& own, const Gathered& dmc,
               const NoteFn& note) {
    // The palette starts as a copy of `own`, so threads of the brand's own RGB list keep their
    // names and colours even when the chart lists them.
    Derived d{own, {}, 0};
    const auto listings = listingsOf(rows);
    for (const auto& [code, ls] : listings) {
        if (d.Palette.has(code)) continue;
        // The colour of a thread without an RGB source: that of the DMC thread that lists it best.
        const size_t from = std::min_element(ls.begin(), ls.end(), [](const Listing& x, const Listing& y) {
                                // Lowest rank wins, then lowest DMC position: for B above, (9,0)
                                // beats (5,1), so B takes the colour of the DMC thread at 9.
                                return std::tie(x.Rank, x.DmcPos) < std::tie(y.Rank, y.DmcPos);
                            })->DmcPos;
        d.Palette.add({code, "", dmc.Entries[from].Colour});
        // Only a brand with its own list gets this note; for the others, every chart thread enters
        // the palette this way.
        if (!own.Entries.empty())
            note(b.Name + " " + code + " is in the chart but not in the " + b.Name +
                 " RGB list: it is shipped without a name, with the colour of DMC " + dmc.Entries[from].Ref + ".");
    }
    for (const auto& [code, targets] : extra) {
        if (d.Palette.has(code)) continue;
        // BuildThreadData checks every target of these rows against the DMC list and passes only
        // non-empty ones, so at() finds targets[0].
        d.Palette.add({code, "", dmc.Entries[dmc.Index.at(targets[0])].Colour});
        note(b.Name + " " + code + " is named only by its row back to DMC: it is shipped with the colour of DMC " +
             targets[0] + ".");
    }
    // The palette is sorted before the way back is built, so the back rows come out in the brand's
    // number order.
    d.Palette.sort();

    // The way back: each thread with the DMC threads that list it, those that list it higher first,
    // then the nearer colours, then DMC order.
    for (const PalEntry& e : d.Palette.Entries) {
        auto it = listings.find(e.Ref);
        // A thread that no row from DMC lists gets a back row only from `extra`; a thread found
        // only in the own list gets none.
        if (it == listings.end()) {
            auto x = extra.find(e.Ref);
            if (x != extra.end()) d.Back.push_back({e.Ref, x->second});
            continue;
        }
        std::vector<Listing> ls = it->second;
        // Rank comes first, so a thread listed first in some DMC cell goes back there ahead of
        // nearer colours that list it second. Colour distance and then DMC position break ties.
        std::stable_sort(ls.begin(), ls.end(), [&](const Listing& x, const Listing& y) {
            double dx = colourDistance(e.Colour, dmc.Entries[x.DmcPos].Colour);
            double dy = colourDistance(e.Colour, dmc.Entries[y.DmcPos].Colour);
            return std::tie(x.Rank, dx, x.DmcPos) < std::tie(y.Rank, dy, y.DmcPos);
        });
        // More than four listings are cut to the first four and counted. BuildThreadData then
        // ships this brand's way back under an @ name.
        if (ls.size() > 4) {
            note(b.Name + " " + e.Ref + " is listed by " + std::to_string(ls.size()) +
                 " DMC threads: its row back to DMC keeps the first four.");
            ++d.Cut;
        }
        MapRow r{e.Ref, {}};
        for (size_t i = 0; i < ls.size() && i < 4; ++i) r.Targets.push_back(dmc.Entries[ls[i].DmcPos].Ref);
        d.Back.push_back(std::move(r));
    }
    return d;
}

std::vector<std::string> targetsOf(const std::vector<MapRow>& rows, const std::string& src) {
    for (const MapRow& r : rows)
        if (r.Src == src) return r.Targets;
    return {};
}

std::string codesText(const std::vector<std::string>& codes) {
    std::string text;
    for (const std::string& c : codes) text += (text.empty() ? "" : " ") + c;
    // For example, 310 3865 prints as '310 3865', and an empty list prints as no row.
    return codes.empty() ? "no row" : inQuotes(text);
}

// The counts of the corrections report: map, kind, confidence.
struct Tally {
    std::vector<std::string> Maps; // in the order the file first names them
    // Map, then kind value, then confidence text, then number of rows; the inner maps sort kinds
    // by value and confidences by text.
    std::map<std::string, std::map<int, std::map<std::string, int>>> Counts;
    void add(const MapCorrection& c) {
        if (!Counts.count(c.Map)) Maps.push_back(c.Map);
        ++Counts[c.Map][c.Kind][c.Confidence];
    }
    // Each map gets one line listing each of its kinds with its total and split by confidence. For
    // example, two rows of one kind, with confidences a and b, read as that kind's name followed
    // by 2 (1 a, 1 b).
    std::vector<std::string> lines(size_t rows) const {
        std::vector<std::string> out{"Map corrections applied from map-corrections.csv: " + std::to_string(rows) +
                                     " rows, by map and kind:"};
        for (const std::string& m : Maps) {
            std::string line = "  " + m + ":";
            const char* sep = " ";
            for (const auto& [kind, byConfidence] : Counts.at(m)) {
                int all = 0;
                std::string detail;
                for (const auto& [confidence, n] : byConfidence) {
                    all += n;
                    detail += (detail.empty() ? "" : ", ") + std::to_string(n) + " " + confidence;
                }
                line += sep + std::string(MapCorrectionKinds[kind]) + " " + std::to_string(all) + " (" + detail + ")";
                sep = ", ";
            }
            out.push_back(line);
        }
        return out;
    }
};

} // namespace

ThreadData BuildThreadData(const Sources& src) {
    ThreadData out;
    const auto& brands = Brands();
    // Notes reach out.Notes in the order the checks meet them; derive receives the same lambda.
    auto note = [&](std::string s) { out.Notes.push_back(std::move(s)); };

    for (const BrandInfo& b : brands) {
        auto it = src.Names.find(b.Key);
        // Every brand of Brands() must appear in brands.yml. A different display name there is
        // only noted, and the name from Brands() ships.
        if (it == src.Names.end()) throw SourceError("brands.yml has no brand '" + b.Key + "'");
        if (it->second != b.Name)
            note("Brand '" + b.Key + "': the sources name it '" + it->second + "'; shipped as '" + b.Name + "'.");
    }

    // DMC and Anchor come with their own RGB lists, whose names are shipped with the abbreviations
    // the program expands.
    auto shippedName = [&](const std::string& brand, const RgbThread& t, int& changed) {
        // Counts into the caller's `changed` when NormAbbrv alters the name; the undecided note
        // keeps the list's own spelling.
        std::vector<std::string> undecided;
        std::string name = NormAbbrv(t.Name, &undecided);
        if (name != t.Name) ++changed;
        if (!undecided.empty())
            note(brand + " " + t.Id + " " + inQuotes(t.Name) +
                 ": a single letter whose meaning the rows do not show; kept as written.");
        return name;
    };
    auto noteChanged = [&](const std::string& brand, int changed, size_t all) {
        if (changed > 0)
            note(brand + ": " + std::to_string(changed) + " of " + std::to_string(all) +
                 " names had abbreviations in the list's own spellings; they are shipped in the lower-case "
                 "form that the program expands.");
    };
    // The corrections change only these copies. They run before gathering, so the Anchor distance
    // check and every colour taken from DMC see corrected values.
    std::vector<RgbThread> dmcList = src.Dmc, anchorList = src.Anchor;
    for (std::string& n : CorrectColours(src.Corrections, dmcList, anchorList)) note(std::move(n));
    Gathered dmc, anchor;
    int changed = 0;
    for (const RgbThread& t : dmcList) {
        std::string ref = DmcRef(t.Id);
        // The check uses the normalised reference, so White and Blanc in one list count as the
        // same thread.
        if (dmc.has(ref)) throw SourceError("dmc-rgb.csv: DMC " + ref + " twice");
        if (ref != t.Id) note("DMC " + inQuotes(t.Id) + " of the RGB list is written " + ref + ".");
        dmc.add({ref, shippedName("DMC", t, changed), t.Colour});
    }
    noteChanged("DMC", changed, dmcList.size());
    // DMC is sorted before any position is taken, because chart rows, listings and maps all store
    // indexes into this order.
    dmc.sort();
    // Reset so that the Anchor note counts only Anchor names.
    changed = 0;
    for (const RgbThread& t : anchorList) {
        // Anchor keeps its list order here; derive starts from a copy and sorts that.
        if (anchor.has(t.Id)) throw SourceError("anchor-rgb.csv: Anchor " + t.Id + " twice");
        anchor.add({t.Id, shippedName("Anchor", t, changed), t.Colour});
    }
    noteChanged("Anchor", changed, anchorList.size());

    // Rows from DMC per brand, by DMC position.
    std::map<std::string, Rows> rows;
    std::set<size_t> seenDmc;
    for (const ChartRow& row : src.Chart) {
        std::string where = "equivalents.yml line " + std::to_string(row.Line);
        // Rows are keyed by their DMC thread, so each must begin with dmc; a null DMC value drops
        // the row with a note.
        if (row.Cells.empty() || row.Cells[0].Brand != "dmc")
            throw SourceError(where + ": the row does not begin with dmc");
        if (!row.Cells[0].Value) {
            note(where + ": a row without a DMC code was dropped.");
            continue;
        }
        const std::string& dmcCell = *row.Cells[0].Value;
        std::set<std::string> refs;
        // A cell such as White/Blanc normalises to one reference and is accepted. Two different
        // threads, no valid code, or a thread missing from the list drop the whole row.
        for (const std::string& c : SplitCell(dmcCell, nullptr)) refs.insert(DmcRef(c));
        if (refs.size() != 1 || !dmc.has(*refs.begin())) {
            std::string rest;
            for (size_t i = 1; i < row.Cells.size(); ++i)
                if (row.Cells[i].Value) rest += " " + row.Cells[i].Brand + " " + *row.Cells[i].Value;
            note(where + ": the row of DMC " + inQuotes(dmcCell) +
                 " was dropped: it names no single thread of the DMC list" +
                 (rest.empty() ? "." : " (it held" + rest + ")."));
            continue;
        }
        const std::string& ref = *refs.begin();
        if (ref != dmcCell) note(where + ": DMC " + inQuotes(dmcCell) + " is the thread " + ref + ".");
        size_t pos = dmc.Index.at(ref);
        // Only the first row for a DMC thread is kept; later ones are noted and dropped.
        if (!seenDmc.insert(pos).second) {
            note(where + ": a second row for DMC " + ref + " was dropped.");
            continue;
        }
        for (size_t i = 1; i < row.Cells.size(); ++i) {
            const ChartCell& cell = row.Cells[i];
            auto b =
                std::find_if(brands.begin(), brands.end(), [&](const BrandInfo& x) { return x.Key == cell.Brand; });
            // The brand is checked before the value, so even a null cell under an unknown brand
            // stops the build.
            if (b == brands.end() || b->Key == "dmc") throw SourceError(where + ": unknown brand '" + cell.Brand + "'");
            if (!cell.Value) continue;
            std::vector<std::string> dropped;
            std::vector<std::string> codes = SplitCell(*cell.Value, &dropped);
            for (const std::string& d : dropped)
                note(where + ": " + b->Name + " for DMC " + ref + ": " +
                     (d.empty() ? "an empty part of " + inQuotes(*cell.Value) : inQuotes(d) + ", not a thread code") +
                     ", was dropped.");
            // Codes in the Anchor list are dropped when their colour lies more than AnchorMismatch
            // from the DMC thread's; codes missing from the list stay. This runs before the cut to
            // four, so each dropped code makes room for a later one.
            if (b->Code == "ANC") {
                std::erase_if(codes, [&](const std::string& c) {
                    if (!anchor.has(c)) return false;
                    int32_t ac = anchor.Entries[anchor.Index.at(c)].Colour;
                    int32_t dc = dmc.Entries[pos].Colour;
                    if (colourDistance(ac, dc) <= AnchorMismatch) return false;
                    note(where + ": Anchor " + c + " for DMC " + ref +
                         " was dropped: its colour is too far from the DMC thread's.");
                    return true;
                });
            }
            if (codes.size() > 4) {
                note(where + ": " + b->Name + " for DMC " + ref + ": only the first four of " + inQuotes(*cell.Value) +
                     " were kept.");
                codes.resize(4);
            }
            // A cell left without codes adds no row, so every stored row has one to four codes.
            if (codes.empty()) continue;
            rows[b->Code][pos] = std::move(codes);
        }
    }

    // The map corrections. The map a row names, its brand and whether it is the way back to DMC; a
    // map row takes one correction at most.
    struct Fix {
        // Points into src.MapCorrections; Brand points into the static Brands() list.
        const MapCorrection* Row;
        const BrandInfo* Brand;
        bool Back;
    };
    std::vector<Fix> fixes;
    std::set<std::tuple<std::string, int, std::string>> fixed;
    for (const MapCorrection& c : src.MapCorrections) {
        std::string_view m = c.Map, code;
        bool back = false;
        // A recode names the brand code itself; DMC-X is the map from DMC, and X-DMC or @X-DMC is
        // the way back. For @ANC-DMC, substr(1, 8 - 4 - 1) gives ANC; any other form leaves the
        // code empty and fails as no such map.
        if (c.Kind == MapCorrection::Recode) {
            code = m;
        } else if (m.starts_with("DMC-")) {
            code = m.substr(4);
        } else if (m.ends_with("-DMC")) {
            back = true;
            code = m.substr(m[0] == '@', m.size() - 4 - (m[0] == '@'));
        }
        auto b = std::find_if(brands.begin(), brands.end(), [&](const BrandInfo& x) { return x.Code == code; });
        if (b == brands.end() || b->Code == "DMC") throw SourceError(c.name() + ": no such map");
        // The key separates recodes (2), back rows (1) and forward rows (0), so one source may
        // have one row of each but not two of the same.
        const int what = c.Kind == MapCorrection::Recode ? 2 : back;
        if (!fixed.insert({b->Code, what, c.Src}).second) throw SourceError(c.name() + ": a second row for it");
        fixes.push_back({&c, &*b, back});
    }
    // Each row either applies or stops the build, so the report counts them all.
    Tally tally;
    for (const MapCorrection& c : src.MapCorrections) tally.add(c);
    auto noteFix = [&](const Fix& f) {
        const MapCorrection& c = *f.Row;
        note(c.name() + ": " + MapCorrectionKinds[c.Kind] + " " + codesText(c.Shipped) + " by " +
             codesText(c.Corrected) + " (confidence " + c.Confidence + "; " + c.Evidence + ").");
    };
    auto dmcThreads = [&](const MapCorrection& c, const std::vector<std::string>& refs) {
        for (const std::string& r : refs)
            if (!dmc.has(r)) throw SourceError(c.name() + ": DMC has no thread " + r);
    };
    // Recodes first: every other row names a code as it ships.
    for (const Fix& f : fixes) {
        const MapCorrection& c = *f.Row;
        if (c.Kind != MapCorrection::Recode) continue;
        // Anchor codes are those of its RGB list, so a recode there is refused.
        if (f.Brand->Code == "ANC") throw SourceError(c.name() + ": the Anchor codes are those of its RGB list");
        Rows& r = rows[f.Brand->Code];
        const auto listed = listingsOf(r);
        const std::string& to = c.Corrected[0];
        // The source must appear in the chart and the new code must not, so a recode cannot merge
        // two codes' listings.
        if (!listed.count(c.Src)) throw SourceError(c.name() + ": the chart names no " + f.Brand->Name + " " + c.Src);
        if (listed.count(to))
            throw SourceError(c.name() + ": the chart names " + f.Brand->Name + " " + to + " already");
        // Every DMC row of the brand is rewritten.
        for (auto& [pos, codes] : r) std::replace(codes.begin(), codes.end(), c.Src, to);
        noteFix(f);
    }
    // The rows after recodes only. This baseline lets the checks below tell what the forward
    // corrections changed.
    const std::map<std::string, Rows> chartRows = rows;
    for (const Fix& f : fixes) {
        const MapCorrection& c = *f.Row;
        if (c.Kind == MapCorrection::Recode || f.Back) continue;
        dmcThreads(c, {c.Src});
        Rows& r = rows[f.Brand->Code];
        const size_t pos = dmc.Index.at(c.Src);
        // The current row must match the shipped codes exactly, order included. An absent row
        // counts as empty, which is what an Add expects.
        const std::vector<std::string> chart = r.count(pos) ? r[pos] : std::vector<std::string>{};
        if (chart != c.Shipped)
            throw SourceError(c.name() + ": the chart gives " + codesText(chart) + ", not the " + codesText(c.Shipped) +
                              " that the row corrects; check the row again");
        // Remove drops the row; any other kind sets its corrected codes, at most four.
        if (c.Corrected.empty())
            r.erase(pos);
        else
            r[pos] = c.Corrected;
        noteFix(f);
    }
    // A correction back to DMC for a thread that no row from DMC names is the way back of a table
    // that converts in that direction only: shipped as it stands.
    std::map<std::string, BackRows> extra;
    for (const Fix& f : fixes) {
        const MapCorrection& c = *f.Row;
        if (!f.Back) continue;
        dmcThreads(c, c.Corrected);
        // A back correction makes an extra row only for a source that no corrected row from DMC
        // lists. The other back corrections are checked below against what derive yields.
        if (!c.Corrected.empty() && !listingsOf(rows[f.Brand->Code]).count(c.Src))
            extra[f.Brand->Code][c.Src] = c.Corrected;
    }

    std::map<std::string, Derived> derived;
    std::vector<std::string> paletteReport;
    const Gathered none;
    for (const BrandInfo& b : brands) {
        if (b.Code == "DMC") continue;
        const Gathered& own = b.Code == "ANC" ? anchor : none;
        // `was` is the brand as the chart gives it after recodes, with no extra rows and silent
        // notes. `now` adds the forward corrections and extra rows and notes as usual.
        const Derived was =
            derive(b, chartRows.count(b.Code) ? chartRows.at(b.Code) : Rows{}, {}, own, dmc, [](std::string) {});
        const Derived& now = derived[b.Code] = derive(b, rows[b.Code], extra[b.Code], own, dmc, note);

        // The corrections back to DMC name the rows they change, and give what the rows from DMC give.
        // A row names the map back to DMC in either form: whether it ships direct is decided below.
        const std::string back = b.Code + "-DMC";
        std::set<std::string> named;
        for (const Fix& f : fixes) {
            const MapCorrection& c = *f.Row;
            if (!f.Back || f.Brand != &b) continue;
            // The chart gives the DMC threads; their order is the build's, which a corrected colour changes.
            auto chart = targetsOf(was.Back, c.Src), shipped = c.Shipped;
            std::sort(chart.begin(), chart.end());
            std::sort(shipped.begin(), shipped.end());
            if (chart != shipped)
                throw SourceError(c.name() + ": the chart gives " + codesText(targetsOf(was.Back, c.Src)) +
                                  ", not the " + codesText(c.Shipped) + " that the row corrects; check the row again");
            const auto got = targetsOf(now.Back, c.Src);
            // The corrected rows must already give this back row in exactly this order. A back
            // correction confirms the effect of the forward ones rather than rewriting the row.
            if (got != c.Corrected)
                throw SourceError(c.name() + ": the corrected rows from DMC give " + codesText(got) + ", not the " +
                                  codesText(c.Corrected) + " of the row");
            named.insert(c.Src);
            noteFix(f);
        }
        // Both lists are walked so that rows present on one side only are caught too; any changed
        // back row that no correction names stops the build.
        for (const auto* list : {&was.Back, &now.Back})
            for (const MapRow& r : *list) {
                const auto before = targetsOf(was.Back, r.Src), after = targetsOf(now.Back, r.Src);
                if (before != after && !named.count(r.Src))
                    throw SourceError(back + ": the corrections turn the row of " + b.Name + " " + r.Src + " from " +
                                      codesText(before) + " into " + codesText(after) +
                                      ", and no row of map-corrections.csv names it");
            }

        int gained = 0, dropped = 0;
        // Palette threads added or lost through the corrections, counted by reference.
        for (const PalEntry& e : now.Palette.Entries) gained += !was.Palette.has(e.Ref);
        for (const PalEntry& e : was.Palette.Entries) dropped += !now.Palette.has(e.Ref);
        if (gained || dropped)
            paletteReport.push_back("  " + b.Code + ".plx: " + std::to_string(now.Palette.Entries.size()) +
                                    " threads, " + std::to_string(gained) + " gained and " + std::to_string(dropped) +
                                    " dropped with the corrected rows");
        // Reported only when the corrections flip the map between cut and uncut.
        if ((was.Cut == 0) != (now.Cut == 0))
            paletteReport.push_back("  " + b.Code + "-DMC: ships as a " + (now.Cut ? "reverse" : "direct") +
                                    " map, since the corrected rows " + (now.Cut ? "cut" : "no longer cut") +
                                    " a row back to DMC at four");
    }
    out.Report = tally.lines(src.MapCorrections.size());
    out.Report.insert(out.Report.end(), paletteReport.begin(), paletteReport.end());

    auto title = [](const BrandInfo& b) { return b.Name + " " + b.Line; };
    for (const BrandInfo& b : brands) {
        PaletteData pal;
        pal.Sig = "P13";
        pal.Title = title(b);
        // DMC ships its gathered list and every other brand its derived palette; both pass the
        // case-insensitive uniqueness check.
        pal.Entries = b.Code == "DMC" ? dmc.Entries : derived[b.Code].Palette.Entries;
        pal.Type = b.Type;
        pal.Usage = b.Usage;
        checkUnique(b.Code, pal.Entries);
        out.Palettes.emplace_back(b.Code + ".plx", std::move(pal));
    }

    for (const BrandInfo& b : brands) {
        if (b.Code == "DMC") continue;
        MapData fwd;
        fwd.Sig = "M13";
        fwd.Title = title(brands.front()) + " to " + title(b);
        // Forward rows in DMC order from the corrected rows; a brand without rows still gets a
        // map, with no rows.
        for (const auto& [pos, codes] : rows[b.Code]) fwd.Rows.push_back({dmc.Entries[pos].Ref, codes});

        const Derived& d = derived[b.Code];
        MapData rev;
        rev.Sig = "M13";
        rev.Title = title(b) + " to " + title(brands.front());
        rev.Rows = d.Back;
        // Any back row cut at four gives the way back a leading @, the reverse-map form; otherwise
        // the map ships direct.
        const std::string back = (d.Cut ? "@" : "") + b.Code + "-DMC";
        note(d.Cut ? b.Name + ": rows back to DMC cut at four: " + std::to_string(d.Cut) + ", so " + back +
                         " ships as a reverse map."
                   : b.Name + ": every row back to DMC keeps all its DMC threads, so " + back +
                         " ships as a direct map.");
        out.Maps.emplace_back("DMC-" + b.Code + ".mpx", std::move(fwd));
        out.Maps.emplace_back(back + ".mpx", std::move(rev));
    }
    return out;
}

} // namespace tf::datagen
