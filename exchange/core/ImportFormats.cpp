#include "exchange/core/ImportFormats.h"

#include "exchange/core/FileNames.h"
#include "foundation/BinaryIo.h"
#include "foundation/Cp1252.h"
#include "foundation/Numbers.h"
#include "foundation/TextUtil.h"

#include <new>
#include <stdexcept>

namespace tf {

namespace fs = std::filesystem;

int32_t ImpRgb(int red, int green, int blue) {
    return Clamp(red, 0, 255) + 256 * Clamp(green, 0, 255) + 65536 * Clamp(blue, 0, 255);
}

int32_t ImpColour(int64_t stored) {
    return stored < 0 ? -1 : static_cast<int32_t>(stored & 0xFFFFFF);
}

namespace {

constexpr int MaxCount = 32767;

int checkedCount(int64_t n) {
    if (n < 0 || n > MaxCount) throw IoError("entry count out of range");
    return static_cast<int>(n);
}

// A number of a foreign text, rounded half to even; too large for 16 bits makes the file unreadable.
int toInt(double v) {
    double r = RoundHalfEven(v);
    if (!(r >= -32768 && r <= 32767)) throw IoError("number out of range");
    return static_cast<int>(r);
}

int64_t toLong(double v) {
    double r = RoundHalfEven(v);
    if (!(r >= -2147483648.0 && r <= 2147483647.0)) throw IoError("number out of range");
    return static_cast<int64_t>(r);
}

// Thrown when a list has all the entries a palette can hold and the file still has more.
struct ListFull {};

void addEntry(ImpResult& r, PalEntry&& e) {
    // A reference cannot be shortened without becoming another thread's.
    if (e.Ref.size() > size_t(MaxRefLen)) throw IoError("reference too long");
    if (r.Entries.size() >= size_t(MaxCount)) {
        r.TooMany = true;
        throw ListFull{};
    }
    r.Entries.push_back(std::move(e));
}

void skipUpTo(BinFile& f, size_t n) {
    f.skip(MinV(n, f.remaining()));
}

void showNoName(PalEntry& e, ImpPurpose purpose, std::string_view noNameTxt) {
    if (purpose == ImpPurpose::Preview && e.Desc.empty()) e.Desc = noNameTxt;
}

// The fields of sequential text files: a field ends at a comma or a line end, leading blanks are
// skipped, a quoted field runs to its closing quote (commas and line ends inside kept), an unquoted
// one loses its trailing blanks. Reading a field at the end of the file is an error.
class FieldReader {
public:
    explicit FieldReader(const std::string& bytes) : m_s(bytes) {}

    bool eof() const { return m_pos >= m_s.size(); }

    std::string text() {
        if (eof()) throw IoError("read past the end of the file");
        while (m_pos < m_s.size() && m_s[m_pos] == ' ') ++m_pos;
        std::string value;
        if (m_pos < m_s.size() && m_s[m_pos] == '"') {
            size_t close = m_s.find('"', m_pos + 1);
            size_t end = close == std::string::npos ? m_s.size() : close;
            value.assign(m_s, m_pos + 1, end - m_pos - 1);
            m_pos = close == std::string::npos ? m_s.size() : close + 1;
            // Whatever stands between the closing quote and the delimiter is not part of the field.
            while (m_pos < m_s.size() && !isDelimiter(m_s[m_pos])) ++m_pos;
        } else {
            size_t start = m_pos;
            while (m_pos < m_s.size() && !isDelimiter(m_s[m_pos])) ++m_pos;
            value = RTrimStr(std::string_view(m_s).substr(start, m_pos - start));
        }
        endField();
        return value;
    }

    double number() { return Val(text()); }

private:
    static bool isDelimiter(char c) { return c == ',' || c == '\r' || c == '\n'; }

    void endField() {
        if (m_pos >= m_s.size()) return;
        char c = m_s[m_pos++];
        if (c == '\r' && m_pos < m_s.size() && m_s[m_pos] == '\n') ++m_pos;
    }

    const std::string& m_s;
    size_t m_pos = 0;
};

// A line of a comma-separated format split at every comma; `commas` commas are needed.
void splitFields(std::string_view line, size_t commas, std::vector<std::string_view>& fields) {
    fields.clear();
    size_t start = 0;
    while (true) {
        size_t comma = line.find(',', start);
        if (comma == std::string_view::npos) break;
        fields.push_back(line.substr(start, comma - start));
        start = comma + 1;
    }
    fields.push_back(line.substr(start));
    if (fields.size() < commas + 1) throw IoError("a comma is missing");
}

std::string commasToBlanks(std::string_view s) {
    return ReplStr(",", " ", s);
}

// The colour of three numeric fields of a text line.
int32_t lineRgb(std::string_view r, std::string_view g, std::string_view b) {
    int red = toInt(Val(r));
    int green = toInt(Val(g));
    int blue = toInt(Val(b));
    return ImpRgb(red, green, blue);
}

struct Source {
    fs::path path;
    ImpPurpose purpose;
    std::string_view noNameTxt;
};

void rdPcStitch(BinFile& f, const Source& src, ImpResult& r) {
    f.skip(30);
    std::string key = f.fixed(3);
    int32_t version = f.int32();
    bool seven = version >= 70000 && version <= 70099;
    if (!seven && version != 100000) throw IoError("unknown version");
    std::string name = TrimStr(f.fixed(50));
    r.LegendName = key + " - " + name;
    r.ImportName = name;
    skipUpTo(f, seven ? 12 : 24);
    while (!f.eof()) {
        PalEntry e;
        e.Ref = TrimStr(f.fixed(10));
        e.Desc = TrimStr(f.fixed(30));
        int red = f.int16();
        int green = f.int16();
        int blue = f.int16();
        e.Colour = ImpRgb(red, green, blue);
        showNoName(e, src.purpose, src.noNameTxt);
        addEntry(r, std::move(e));
        skipUpTo(f, 7);
    }
}

void rdCrossStitchPro(BinFile& f, const Source& src, ImpResult& r) {
    r.LegendName = TrimNul(f.fixed(29));
    r.ImportName = r.LegendName.empty() ? FileTitle(src.path) : r.LegendName;
    int n = checkedCount(f.int16());
    r.HeaderCount = n;
    for (int i = 0; i < n; ++i) {
        std::string text = TrimNul(f.fixed(29));
        int red = f.byte();
        int green = f.byte();
        int blue = f.byte();
        PalEntry e;
        size_t blank = text.find(' ');
        if (blank == std::string::npos) {
            e.Ref = text;
        } else {
            e.Ref = text.substr(0, blank);
            e.Desc = TrimStr(std::string_view(text).substr(blank + 1));
        }
        e.Colour = ImpRgb(red, green, blue);
        showNoName(e, src.purpose, src.noNameTxt);
        addEntry(r, std::move(e));
    }
}

void rdPatternMaker(BinFile& f, const Source& src, ImpResult& r) {
    if (f.int32() != static_cast<int32_t>(0x98765431u)) throw IoError("wrong signature");
    int n = checkedCount(f.int16());
    int layout = f.int16();
    size_t size;
    switch (layout) {
    case 1:
        size = 28;
        break;
    case 4:
        size = 111;
        break;
    case 5:
        size = 123;
        break;
    default:
        throw IoError("unknown record layout");
    }
    r.LegendName = r.ImportName = ReplStr("_", " ", FileTitle(src.path));
    r.HeaderCount = n;
    for (int i = 1; i <= n; ++i) {
        // A record cut short by the end of the file makes the file unreadable.
        BinFile rec(f.fixed(size));
        PalEntry e;
        if (layout == 1) {
            rec.skip(3);
            e.Ref = PadNum(i, 3);
            e.Ref.insert(0, 1, '#');
            e.Desc = TrimNul(rec.fixed(21));
        } else {
            rec.skip(layout == 4 ? 1 : 3);
            e.Ref = TrimNul(rec.fixed(11));
            e.Desc = TrimNul(rec.fixed(41));
        }
        e.Colour = ImpColour(rec.int32());
        if (layout != 1) showNoName(e, src.purpose, src.noNameTxt);
        addEntry(r, std::move(e));
    }
}

void rdThreadList(BinFile& f, const Source& src, ImpResult& r) {
    r.LegendName = r.ImportName = FileTitle(src.path);
    FieldReader in(f.bytes());
    while (!in.eof()) {
        std::string key = in.text();
        if (key == "STOP") break;
        PalEntry e;
        size_t blank = key.find(' ');
        e.Ref = blank == std::string::npos ? key : LTrimStr(std::string_view(key).substr(blank + 1));
        e.Desc = TrimStr(in.text());
        e.Colour = ImpColour(toLong(in.number()));
        addEntry(r, std::move(e));
    }
}

void rdPmStitch(BinFile& f, const Source&, ImpResult& r) {
    FieldReader in(f.bytes());
    std::string first = in.text();
    size_t eq = first.find('=');
    r.LegendName = r.ImportName = eq == std::string::npos ? first : first.substr(eq + 1);
    in.text();
    while (!in.eof()) {
        PalEntry e;
        e.Desc = in.text();
        e.Ref = in.text();
        int red = toInt(in.number());
        int green = toInt(in.number());
        int blue = toInt(in.number());
        e.Colour = ImpRgb(red, green, blue);
        addEntry(r, std::move(e));
    }
}

void rdEmbird(BinFile& f, const Source&, ImpResult& r) {
    std::string line;
    std::vector<std::string_view> fields;
    bool first = true;
    while (GetLongLine(f, line)) {
        if (first) {
            // The imported palette is named after the first line, whatever the later ones say.
            size_t c1 = line.find(',');
            if (c1 != std::string::npos) r.ImportName = line.substr(c1 + 1, line.find(',', c1 + 1) - c1 - 1);
            first = false;
        }
        if (line.empty()) continue;
        splitFields(line, 5, fields);
        r.LegendName = std::string(fields[1]);
        PalEntry e;
        e.Ref = fields[0];
        e.Desc = fields[2];
        e.Colour = lineRgb(fields[3], fields[4], fields[5]);
        addEntry(r, std::move(e));
    }
}

// The import reads the file as its preview does: the first non-empty line names the list, the
// second is the column header.
void rdSewWhat(BinFile& f, const Source&, ImpResult& r) {
    std::string line;
    std::vector<std::string_view> fields;
    int lineNo = 0;
    while (GetLongLine(f, line)) {
        if (line.empty()) continue;
        splitFields(line, 4, fields);
        if (lineNo == 0) r.LegendName = r.ImportName = std::string(fields[0]);
        if (lineNo++ < 2) continue;
        PalEntry e;
        e.Ref = fields[0];
        e.Desc = fields[1];
        e.Colour = lineRgb(fields[2], fields[3], fields[4]);
        addEntry(r, std::move(e));
    }
}

void rdTajima(BinFile& f, const Source&, ImpResult& r) {
    if (f.fixed(4) != "PTT1") throw IoError("wrong signature");
    f.skip(5);
    r.LegendName = r.ImportName = TrimNul(GetBinStr(LenStr16, f));
    int n = checkedCount(f.int32());
    r.HeaderCount = n;
    for (int i = 0; i < n; ++i) {
        f.skip(5);
        SkipBinStr(LenStr16, f);
        PalEntry e;
        e.Desc = TrimNul(GetBinStr(LenStr16, f));
        e.Ref = TrimNul(GetBinStr(LenStr16, f));
        f.skip(12);
        int red = f.byte();
        int green = f.byte();
        int blue = f.byte();
        e.Colour = ImpRgb(red, green, blue);
        addEntry(r, std::move(e));
    }
}

void rdFloriani(BinFile& f, const Source& src, ImpResult& r) {
    r.LegendName = r.ImportName = FileTitle(src.path);
    std::string line;
    std::vector<std::string_view> fields;
    GetLongLine(f, line);
    while (GetLongLine(f, line)) {
        if (line.empty()) continue;
        splitFields(line, 4, fields);
        PalEntry e;
        e.Ref = fields[0];
        e.Colour = lineRgb(fields[1], fields[2], fields[3]);
        size_t descAt = static_cast<size_t>(fields[4].data() - line.data());
        e.Desc = commasToBlanks(std::string_view(line).substr(descAt));
        if (e.Desc == "N/A") e.Desc.clear();
        addEntry(r, std::move(e));
    }
}

void rdWilcom(BinFile& f, const Source& src, ImpResult& r) {
    r.LegendName = r.ImportName = FileTitle(src.path);
    std::string line;
    std::vector<std::string_view> fields;
    while (GetLongLine(f, line)) {
        if (line.empty()) continue;
        splitFields(line, 1, fields);
        std::string ref = TrimStr(fields[0]);
        if (ref.empty()) continue;
        splitFields(line, 6, fields);
        PalEntry e;
        e.Ref = std::move(ref);
        e.Desc = fields[2];
        e.Colour = lineRgb(fields[4], fields[5], fields[6]);
        addEntry(r, std::move(e));
    }
}

void rdWings(BinFile& f, const Source& src, ImpResult& r) {
    std::string title = FileTitle(src.path);
    r.LegendName = title;
    r.ImportName = CapWords(title);
    int n = checkedCount(f.int32());
    uint8_t key = 10;
    for (int i = 0; i < n; ++i) {
        std::string rec = f.fixed(36);
        for (char& c : rec) c = static_cast<char>(static_cast<uint8_t>(c) ^ key++);
        std::string label = TrimStr(TrimNul(std::string_view(rec).substr(5)));
        PalEntry e;
        int at = InStrAny(label, " -,");
        if (at == 0) {
            e.Ref = label;
        } else {
            e.Ref = label.substr(0, size_t(at) - 1);
            e.Desc = commasToBlanks(LTrimStr(std::string_view(label).substr(size_t(at))));
        }
        e.Colour = ImpRgb(static_cast<uint8_t>(rec[0]), static_cast<uint8_t>(rec[1]), static_cast<uint8_t>(rec[2]));
        addEntry(r, std::move(e));
    }
}

std::string cutTo(std::string s, size_t n) {
    if (s.size() > n) s.resize(n);
    return s;
}

// Texts of other programs become list rows, palette titles and lines of files: each byte below 32
// becomes a blank, as in the text boxes. The names and descriptions are cut to what the palette
// file holds (the title is the prefix and the import name), so that the preview shows them as
// they are imported.
void fitTexts(ImpResult& r, std::string_view prefix) {
    const size_t nameMax = size_t(MaxPalTxt) - prefix.size();
    r.LegendName = cutTo(CtlToBlanks(r.LegendName), nameMax);
    r.ImportName = cutTo(CtlToBlanks(r.ImportName), nameMax);
    for (PalEntry& e : r.Entries) {
        e.Ref = CtlToBlanks(e.Ref);
        e.Desc = cutTo(CtlToBlanks(e.Desc), size_t(MaxPalTxt));
    }
}

using Reader = void (*)(BinFile&, const Source&, ImpResult&);

// The largest file of each format. The counted formats hold at most 32767 records; the formats read
// to their end one record more, so that a list one entry too long still reads as too long. Lines of
// the text formats are taken at the 256 bytes of the line reader, fields of the text-field formats
// likewise, and the texts of a Tajima record at the longest text a palette keeps (255 bytes and
// the closing NUL).
constexpr uint64_t Records = MaxCount, ReadOn = MaxCount + 1, Line = 256, TdbText = 2 + 256;
constexpr uint64_t ColMax = 111 + 53 * ReadOn;
constexpr uint64_t RngMax = 31 + 32 * Records;
constexpr uint64_t MasterMax = 8 + 123 * Records;
constexpr uint64_t ThreadsMax = (3 * ReadOn + 1) * Line;  // three fields an entry, then "STOP"
constexpr uint64_t PmStitchMax = (2 + 5 * ReadOn) * Line; // the name and an empty field, then five an entry
constexpr uint64_t LinesMax = (2 + ReadOn) * Line;        // a name and a header line at most, then the entries
constexpr uint64_t TdbMax = 15 + TdbText + Records * (5 + 3 * TdbText + 12 + 3);
constexpr uint64_t WingsMax = 4 + 36 * Records;

struct Program {
    Reader read;
    const char* prefix;
    bool text; // a text file, whose bytes go through DecodeTextFile
    uint64_t maxBytes;
};

// Indexed by program code - 1.
const Program Programs[ImpCodeCount] = {
    {rdPcStitch, "@PCStitch - ", false, ColMax},
    {rdPcStitch, "@PCStitch - ", false, ColMax},
    {rdCrossStitchPro, "@Cross Stitch Pro - ", false, RngMax},
    {rdPatternMaker, "@Pattern Maker - ", false, MasterMax},
    {rdPcStitch, "@PCStitch - ", false, ColMax},
    {rdThreadList, "@Stitch 2008 - ", true, ThreadsMax},
    {rdThreadList, "@WinStitch 2009 - ", true, ThreadsMax},
    {rdPmStitch, "@PM Stitch - ", true, PmStitchMax},
    {rdEmbird, "@Embird - ", true, LinesMax},
    {rdSewWhat, "@SewWhat-Pro - ", true, LinesMax},
    {rdTajima, "@Tajima DG/ML - ", false, TdbMax},
    {rdFloriani, "@Floriani - ", true, LinesMax},
    {rdThreadList, "@WinStitch 2010 - ", true, ThreadsMax},
    {rdEmbird, "@Embird - ", true, LinesMax},
    {rdWilcom, "@Wilcom TrueSizer - ", true, LinesMax},
    {rdPcStitch, "@PCStitch - ", false, ColMax},
    {rdWings, "@Wings My Editor - ", false, WingsMax},
    {rdPcStitch, "@PCStitch - ", false, ColMax},
};

const Program* program(int code) {
    return code >= 1 && code <= ImpCodeCount ? &Programs[code - 1] : nullptr;
}

} // namespace

ImpResult RdImpFile(int code, const fs::path& path, ImpPurpose purpose, std::string_view noNameTxt) {
    ImpResult r;
    const Program* prog = program(code);
    if (!prog) return r;
    try {
        auto bytes = ReadWholeFile(path, prog->maxBytes);
        if (!bytes) return r;
        BinFile file(prog->text ? DecodeTextFile(std::move(*bytes)) : std::move(*bytes));
        Source src{path, purpose, noNameTxt};
        prog->read(file, src, r);
        r.Ok = true;
    } catch (const ListFull&) {
        r.Ok = true;
    } catch (const IoError&) {
        r.Ok = false;
    } catch (const std::bad_alloc&) {
        r.Ok = false;
    } catch (const std::length_error&) {
        r.Ok = false;
    }
    // Also the rows of a reading that failed: the preview shows them.
    fitTexts(r, prog->prefix);
    return r;
}

uint64_t ImpMaxFileSize(int code) {
    const Program* prog = program(code);
    return prog ? prog->maxBytes : 0;
}

std::string ImpTitlePrefix(int code) {
    const Program* prog = program(code);
    return prog ? prog->prefix : "";
}

} // namespace tf
