/*
 * Turns a list of threads into the bytes of one export format and writes them as a file. WrExpFile
 * drives the work: ExpFileName builds the name from the format table and the list or key name,
 * ExpBytes splits each row with readRows and passes them to the format's writer, and
 * WriteFileAtomic stores the result. Every writer gets the same rows and fields and returns the
 * whole file as a string, binary or CRLF text. WrExpFile leaves the chosen path in ExpFile, even
 * when it stops early.
 */
#include "exchange/core/ExportFormats.h"

#include "exchange/core/FileNames.h"
#include "foundation/BinaryIo.h"
#include "foundation/Folders.h"
#include "foundation/TextUtil.h"

#include <vector>

namespace tf {

namespace fs = std::filesystem;

namespace {

// Colours are read as red in the low byte, green in the next and blue in the third. Rows whose
// item data is negative get this value, so they come out as 255,255,255.
constexpr int32_t White = 16777215;
// 32767 is the largest int16, and several writers store the row count or a running row number as
// int16; ExpBytes refuses longer lists.
constexpr size_t MaxRows = 32767;

// One list row split into its fields; red, green and blue are the bytes of colour.
struct Row {
    std::string ref;
    std::string desc;    // "" for the no-name text
    std::string rawDesc; // as the list shows it
    int32_t colour;      // white for a thread without colour
    int red, green, blue;
};

// A row's text is reference, tab, description, then further tab-separated columns that are
// dropped; text without a tab is all reference. Example: "310\tBlack\tx" with item data 255 gives
// ref "310", rawDesc "Black", red 255, green 0, blue 0. The description is blanked only when it
// equals a non-empty no-name text.
std::vector<Row> readRows(const RowList& list, std::string_view noNameTxt) {
    std::vector<Row> rows;
    int n = list.ListCount();
    // A negative count would turn into a huge size_t here, so it is raised to zero first.
    rows.reserve(static_cast<size_t>(MaxV(n, 0)));
    for (int i = 0; i < n; ++i) {
        std::string text = list.List(i);
        Row r;
        size_t tab = text.find(ChrTab);
        r.ref = text.substr(0, tab);
        if (tab != std::string::npos) {
            size_t next = text.find(ChrTab, tab + 1);
            r.rawDesc = text.substr(tab + 1, next == std::string::npos ? std::string::npos : next - tab - 1);
        }
        r.desc = !noNameTxt.empty() && r.rawDesc == noNameTxt ? std::string() : r.rawDesc;
        int32_t item = list.ItemData(i);
        r.colour = item < 0 ? White : item;
        r.red = r.colour & 255;
        r.green = (r.colour >> 8) & 255;
        r.blue = (r.colour >> 16) & 255;
        rows.push_back(std::move(r));
    }
    return rows;
}

std::string fill(std::string_view s, int width, char c) {
    return PadStr(s, width, static_cast<unsigned char>(c), false);
}
std::string right(std::string_view s, int width) {
    return PadStr(s, width, ' ', true);
}

// A field of a comma-separated format: a comma in it would shift every later column, and a line
// break would start a new row.
std::string field(std::string_view s) {
    std::string r(s);
    for (char& c : r)
        if (c == ',' || c == '\r' || c == '\n') c = ' ';
    return r;
}
// A field written between double quotes, which cannot hold one itself; line breaks inside the
// quotes are read back as they stand.
std::string inQuotes(std::string_view s) {
    return ChrQuote + ReplStr("\"", "'", ReplStr(",", " ", s)) + ChrQuote;
}

// Digits with an optional sign, decimal point and exponent, blanks around allowed.
bool isNumber(std::string_view s) {
    // The mantissa needs at least one digit on either side of the point, so "." and "-" fail. 'd'
    // and 'D' count as exponent marks like 'e'. Examples: " -1.5e3 " passes, "12e" fails (no
    // exponent digits), "3a" fails (text left over).
    size_t i = 0, n = s.size();
    auto digits = [&] {
        size_t start = i;
        while (i < n && s[i] >= '0' && s[i] <= '9') ++i;
        return i - start;
    };
    while (i < n && s[i] == ' ') ++i;
    if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
    size_t mantissa = digits();
    if (i < n && s[i] == '.') {
        ++i;
        mantissa += digits();
    }
    if (mantissa == 0) return false;
    if (i < n && (s[i] == 'e' || s[i] == 'E' || s[i] == 'd' || s[i] == 'D')) {
        ++i;
        if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
        if (digits() == 0) return false;
    }
    while (i < n && s[i] == ' ') ++i;
    return i == n;
}

// Every line ends with CR LF, the last one included.
class TextOut {
public:
    void line(std::string_view s) {
        m_bytes.append(s);
        m_bytes.append(ChrCrLf);
    }
    std::string take() { return std::move(m_bytes); }

private:
    std::string m_bytes;
};

std::string rgbFields(const Row& r) {
    return Str(r.red) + "," + Str(r.green) + "," + Str(r.blue);
}

// A counted text of the Tajima files: its length with the closing NUL, the text, the NUL.
void putZ(BinOut& out, std::string_view s) {
    // The count is an int16 that includes the NUL, so the text may hold at most 32766 bytes. The
    // throw reaches ExpBytes, which returns no bytes. Example: "Red" is written as 4, 'R', 'e',
    // 'd', 0.
    if (s.size() + 1 > 32767) throw IoError("text too long");
    out.int16(static_cast<int16_t>(s.size() + 1));
    out.chars(s);
    out.byte(0);
}

std::string pcStitch(const ExpFields& f, const std::vector<Row>& rows) {
    BinOut out;
    out.chars("Tessoraine Floss Exported List");
    out.chars(fill(f.Key, 3, ' '));
    out.int32(70000);
    out.chars(fill(f.ListName, 50, ' '));
    out.chars(fill(f.ShortDesc, 10, ' '));
    out.int16(static_cast<int16_t>(f.ListType));
    // The running number starts at 1 and is written twice per row; MaxRows keeps it inside int16.
    int16_t i = 0;
    for (const Row& r : rows) {
        ++i;
        out.chars(fill(r.ref, 10, ' '));
        out.chars(fill(r.desc, 30, ' '));
        out.int16(static_cast<int16_t>(r.red));
        out.int16(static_cast<int16_t>(r.green));
        out.int16(static_cast<int16_t>(r.blue));
        out.int16(i);
        out.int16(i);
        out.int16(0);
        out.byte(32);
    }
    return out.bytes();
}

std::string crossStitchPro(const ExpFields& f, const std::vector<Row>& rows) {
    BinOut out;
    out.chars(fill(f.ListName, 29, ChrNul));
    out.int16(static_cast<int16_t>(rows.size()));
    for (const Row& r : rows) {
        out.chars(fill(r.desc.empty() ? r.ref : r.ref + " " + r.desc, 29, ChrNul));
        out.byte(static_cast<uint8_t>(r.red));
        out.byte(static_cast<uint8_t>(r.green));
        out.byte(static_cast<uint8_t>(r.blue));
    }
    return out.bytes();
}

std::string easyGrapher(const ExpFields& f, const std::vector<Row>& rows) {
    BinOut out;
    std::string key = fill(f.Key, 3, ' ');
    out.int16(5040);
    out.chars(key);
    out.chars(fill(f.ListName, 15, ' '));
    PutChrs(out, 68, 0);
    // The count is stored less one, so an empty list writes -1.
    out.int32(static_cast<int32_t>(rows.size()) - 1);
    for (const Row& r : rows) {
        // The padded key also prefixes each reference, and the two together are padded to 10.
        out.chars(fill(key + r.ref, 10, ' '));
        out.chars(fill(r.desc, 40, ' '));
        out.chars(fill(r.desc, 15, ChrNul));
        PutChrs(out, 6, 0);
        out.int16(static_cast<int16_t>(r.red));
        out.int16(static_cast<int16_t>(r.green));
        out.int16(static_cast<int16_t>(r.blue));
        PutChrs(out, 7, 0);
        PutInts(out, 2, 0);
    }
    return out.bytes();
}

std::string threadList(const ExpFields& f, const std::vector<Row>& rows) {
    TextOut out;
    std::string key = fill(f.Key, 3, ' ');
    size_t longest = 0;
    for (const Row& r : rows) longest = MaxV(longest, r.ref.size());
    // References longer than the code column are numbered, and move into the name column.
    bool numbered = longest >= 8;
    int i = 0;
    for (const Row& r : rows) {
        ++i;
        if (numbered)
            out.line(inQuotes(key + right(Str(i).insert(0, 1, '#'), 7)) + "," + inQuotes(fill(r.ref, 20, ' ')) + "," +
                     Str(r.colour));
        else
            out.line(inQuotes(key + right(r.ref, 7)) + "," + inQuotes(fill(r.desc, 20, ' ')) + "," + Str(r.colour));
    }
    // The closing line of the list.
    out.line("\"STOP\",\"\",0");
    return out.take();
}

std::string stitchCraft(const ExpFields& f, const std::vector<Row>& rows) {
    BinOut out;
    out.chars(fill("StitchCraft", 16, ChrNul));
    out.chars(fill("Version  3.00", 16, ChrNul));
    out.chars(fill("PLT File", 16, ChrNul));
    out.int16(200);
    out.int16(200);
    out.int16(static_cast<int16_t>(rows.size()));
    int i = 0;
    for (const Row& r : rows) {
        out.byte(static_cast<uint8_t>(f.TypeCode));
        out.byte(static_cast<uint8_t>(f.BrandCode));
        out.chars(fill(r.ref, 8, ChrNul));
        out.int32(r.colour);
        // Numbers run from 20001 to 20600 and start again after every 600 rows.
        out.int16(static_cast<int16_t>(i++ % 600 + 20001));
        out.byte(1);
        out.byte(1);
        PutChrs(out, 14, 0);
    }
    return out.bytes();
}

std::string pmStitch(const ExpFields& f, const std::vector<Row>& rows) {
    TextOut out;
    // The reader takes these as unquoted fields, where a double quote would open a quoted one.
    auto plain = [](std::string_view s) { return ReplStr("\"", "'", field(s)); };
    out.line("PAINT=" + plain(f.ListName));
    out.line("");
    for (const Row& r : rows) {
        // A reference that is not a number goes in front of the name.
        bool number = isNumber(r.ref);
        // Example: reference "B5200" with description "White" is not a number, so it is written as
        // "B5200 White",0,… . A row left with no name gets "---".
        std::string ref = number ? r.ref : std::string(1, '0');
        std::string desc = number ? r.desc : RTrimStr(r.ref + " " + r.desc);
        if (desc.empty()) desc = "---";
        out.line(plain(desc) + "," + plain(ref) + "," + rgbFields(r));
    }
    return out.take();
}

std::string embird(const ExpFields& f, const std::vector<Row>& rows) {
    TextOut out;
    // Each line repeats the current palette's name as its second column.
    std::string name = field(f.CurPalName);
    for (const Row& r : rows) out.line(field(r.ref) + "," + name + "," + field(r.desc) + "," + rgbFields(r));
    return out.take();
}

std::string sewWhat(const ExpFields& f, const std::vector<Row>& rows) {
    TextOut out;
    // The palette name is followed by four empty fields, which gives it the five columns of the
    // lines below.
    out.line(field(f.CurPalName) + ",,,,");
    out.line("ID,NAME,R,G,B");
    for (const Row& r : rows) out.line(field(r.ref) + "," + field(r.desc) + "," + rgbFields(r));
    return out.take();
}

std::string tajima(const ExpFields& f, const std::vector<Row>& rows) {
    BinOut out;
    out.chars("PTT1");
    out.byte(1);
    out.int32(0);
    putZ(out, f.ListName);
    out.int32(static_cast<int32_t>(rows.size()));
    for (const Row& r : rows) {
        out.byte(1);
        out.int32(0);
        putZ(out, f.ShortDesc);
        putZ(out, r.desc);
        putZ(out, r.ref);
        PutChrs(out, 6, 0);
        out.byte(8);
        out.byte(64);
        out.int32(3);
        out.byte(static_cast<uint8_t>(r.red));
        out.byte(static_cast<uint8_t>(r.green));
        out.byte(static_cast<uint8_t>(r.blue));
    }
    return out.bytes();
}

std::string floriani(const ExpFields& f, const std::vector<Row>& rows) {
    TextOut out;
    out.line("[ThreadItems]");
    for (const Row& r : rows) {
        // This compares rawDesc, not desc. Rows showing the no-name text write "N/A", while rows
        // with an empty description write an empty field.
        bool noName = !f.NoNameTxt.empty() && r.rawDesc == f.NoNameTxt;
        out.line(field(r.ref) + "," + rgbFields(r) + "," + (noName ? "N/A" : field(r.desc)));
    }
    return out.take();
}

std::string wings(const ExpFields&, const std::vector<Row>& rows) {
    BinOut out;
    out.int32(static_cast<int32_t>(rows.size()));
    // The key is a uint8 that starts at 10 and goes up by one per byte, so it wraps from 255 to 0.
    // Every record is 36 bytes: RGB at 0..2, zeros at 3..4, the label at 5..35.
    uint8_t key = 10;
    std::string rec;
    for (const Row& r : rows) {
        // With a description the label is "ref-desc " with its spaces turned into dots; without
        // one it is the reference and two spaces.
        std::string label = r.desc.empty() ? r.ref + "  " : r.ref + "-" + ReplStr(" ", ".", r.desc) + " ";
        rec.assign(36, ChrNul);
        rec[0] = static_cast<char>(r.red);
        rec[1] = static_cast<char>(r.green);
        rec[2] = static_cast<char>(r.blue);
        // The span removed and the text inserted both have min(label size, 31) bytes, so the
        // record keeps its 36 bytes and longer labels are cut.
        rec.replace(5, MinV<size_t>(label.size(), 31), label, 0, 31);
        // The running key goes on through all records: this is how the program reads them back.
        for (char c : rec) out.byte(static_cast<uint8_t>(c) ^ key++);
    }
    return out.bytes();
}

using Writer = std::string (*)(const ExpFields&, const std::vector<Row>&);

// How a format forms its base name. Long and Short go through MkFileName with -1 and 0, Typed uses
// the trimmed name, and Custom always gives "Custom".
enum class BaseName { Long, Short, Typed, Custom };

struct Format {
    Writer write;
    BaseName base;
    const char* extension;
};

// Indexed by format number - 1.
const Format Formats[ExpFormatCount] = {
    {pcStitch, BaseName::Long, ".col"},       {crossStitchPro, BaseName::Long, ".rng"},
    {easyGrapher, BaseName::Short, ".clr"},   {threadList, BaseName::Custom, ".threads"},
    {stitchCraft, BaseName::Short, ".plt"},   {threadList, BaseName::Long, ".threads"},
    {threadList, BaseName::Long, ".threads"}, {pmStitch, BaseName::Long, ".dat"},
    {embird, BaseName::Typed, ".txt"},        {sewWhat, BaseName::Typed, ".csv"},
    {tajima, BaseName::Typed, ".tdb"},        {floriani, BaseName::Typed, ".thr"},
    {wings, BaseName::Typed, ".dat"},
};

// Numbers outside 1..ExpFormatCount give null, which ExpFileName and ExpBytes turn into no result.
const Format* format(int number) {
    return number >= 1 && number <= ExpFormatCount ? &Formats[number - 1] : nullptr;
}

// A base name as the format makes it, with every character that could lead out of the folder or
// cut the name short replaced, and those a Windows file name cannot hold: the files are for
// Windows programs.
std::string baseName(BaseName kind, std::string_view name) {
    std::string s;
    switch (kind) {
    case BaseName::Long:
        s = MkFileName(name, -1);
        break;
    case BaseName::Short:
        s = MkFileName(name, 0);
        break;
    case BaseName::Typed:
        s = TrimStr(name);
        break;
    case BaseName::Custom:
        return "Custom";
    }
    // Example: "A/B: C" becomes "A_B_ C". Custom has already returned, so it never reaches this
    // step.
    constexpr std::string_view unsafe = "/\\:?*<>|\"";
    for (char& c : s)
        if (unsafe.find(c) != std::string_view::npos || static_cast<unsigned char>(c) < 32 || c == 127) c = '_';
    return s;
}

} // namespace

// An empty base name from the list name falls back to the key. If that is empty too, or a base is
// "." or "..", there is no name. Example: a Typed list named "  " with key "DMC" gives "DMC.txt",
// and ".x" becomes "_x" plus the extension.
std::optional<std::string> ExpFileName(int number, const ExpFields& fields) {
    const Format* fmt = format(number);
    if (!fmt) return std::nullopt;
    std::string base = baseName(fmt->base, fields.ListName);
    if (base.empty()) base = baseName(fmt->base, fields.Key);
    if (base.empty() || base == "." || base == "..") return std::nullopt;
    // A name that begins with "." would be hidden in the folder.
    if (base[0] == '.') base[0] = '_';
    return base + fmt->extension;
}

// No bytes for an unknown format, a list longer than MaxRows, or an IoError raised while writing,
// such as one from putZ.
std::optional<std::string> ExpBytes(int number, const ExpFields& fields, const RowList& rows) {
    const Format* fmt = format(number);
    if (!fmt || rows.ListCount() > static_cast<int>(MaxRows)) return std::nullopt;
    try {
        return fmt->write(fields, readRows(rows, fields.NoNameTxt));
    } catch (const IoError&) {
        return std::nullopt;
    }
}

ExpWrite WrExpFile(int number, const ExpFields& fields, const RowList& rows, const fs::path& folder,
                   const std::function<bool(const fs::path&)>& mayWrite, FileFault* why) {
    // Every return before WriteFileAtomic leaves why at Other.
    if (why) *why = FileFault::Other;
    // An empty folder means the user's documents folder.
    fs::path dir = folder.empty() ? GetSysDir(SysDocuments) : folder;
    auto name = ExpFileName(number, fields);
    // ExpFile is set before the checks, to an empty path when there is no name, so callers see the
    // target of this call and not of an earlier one.
    ExpFile = name ? dir / NameToPath(*name) : fs::path();
    if (!name) return ExpWrite::NoFileName;
    // The bytes are built before the folder is created, so a format that fails creates no folder.
    auto bytes = ExpBytes(number, fields, rows);
    if (!bytes) return ExpWrite::Failed;
    std::error_code ec;
    fs::create_directories(dir, ec);
    // The name is checked against the folder's limit for atomic writes, and mayWrite is asked only
    // after that. The caller is therefore never asked about a file that could not be written.
    if (ExpFile.filename().native().size() > AtomicNameMax(dir)) return ExpWrite::NameTooLong;
    if (mayWrite && !mayWrite(ExpFile)) return ExpWrite::Kept;
    return WriteFileAtomic(ExpFile, *bytes, true, why) ? ExpWrite::Written : ExpWrite::Failed;
}

} // namespace tf
