/*
 * Reads and writes the palette, map and code-table formats over BinFile and BinOut. Each reader
 * opens its file through openChecked, which refuses a file above its kind's size limit or with the
 * wrong signature. It then parses inside a try, so an IoError from a short read or a negative
 * count becomes an empty optional. Thread references use a one-byte tag whose top two bits choose
 * a byte, an int16, an int32 or inline text, and RdRef, skipRef and WrRef must agree on it.
 * Writers build all the bytes first, so a value that does not fit throws before WriteFileAtomic or
 * WriteFileNew is called.
 */
#include "library/FileFormats.h"

#include "foundation/Cp1252.h"
#include "foundation/Folders.h"

#include <algorithm>

namespace tf {

namespace {

// True when `path` lies inside `dir` (or a folder below it), comparing canonical, upper-cased paths
// so that a shipped file reached through a link or a relative path counts as shipped.
bool isUnder(const fs::path& path, const fs::path& dir) {
    // An empty folder setting marks nothing as shipped.
    if (dir.empty()) return false;
    std::error_code ec;
    fs::path p = fs::weakly_canonical(fs::absolute(path, ec), ec);
    fs::path d = fs::weakly_canonical(fs::absolute(dir, ec), ec);
    std::string ps = UCase(p.string()), ds = UCase(d.string());
    // The trailing slash keeps a sibling with the same prefix out: for dir /PAL, /PALETTES/A.PLX
    // is compared against /PAL/ and fails.
    if (ds.empty() || ds.back() != '/') ds.push_back('/');
    return ps.compare(0, ds.size(), ds) == 0;
}

bool isPlainNumber(std::string_view t, uint32_t& value) {
    // Only digits without a leading zero, at most ten of them, count as a number. "0" or "007" go
    // out as text, so reading them back gives the same string that to_string could not rebuild.
    if (t.empty() || t.size() > 10 || t[0] == '0') return false;
    uint64_t v = 0;
    for (char c : t) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + static_cast<uint64_t>(c - '0');
    }
    // Values above the int32 maximum stay text, since the widest numeric tag holds an int32.
    if (v > 2147483647u) return false;
    value = static_cast<uint32_t>(v);
    return true;
}

void skipRef(BinFile& f) {
    uint8_t tag = f.byte();
    // Must stay in step with RdRef: the top two bits choose the width, and the low six bits give
    // the length of inline text.
    switch (tag >> 6) {
    case 0:
        f.skip(1);
        break;
    case 1:
        f.skip(2);
        break;
    case 2:
        f.skip(4);
        break;
    default:
        f.skip(tag & 0x3F);
        break;
    }
}

int16_t readCount(BinFile& f) {
    int16_t n = f.int16();
    // A negative count throws rather than looping zero times, so every caller's catch returns
    // nothing for the file.
    if (n < 0) throw IoError("negative count");
    return n;
}

// Opens a file no larger than its kind holds (only its first `head` bytes are read) and checks its
// signature; nothing when either fails.
std::optional<BinFile> openChecked(const fs::path& path, size_t head = SIZE_MAX) {
    auto f = BinFile::openHead(path, head, MaxFileSize(path));
    if (!f) return std::nullopt;
    try {
        // IsBadSig consumes the three signature bytes, leaving the file positioned at the title.
        if (IsBadSig(path, *f)) return std::nullopt;
    } catch (const IoError&) {
        return std::nullopt;
    }
    return f;
}

} // namespace

uint64_t MaxFileSize(const fs::path& path) {
    const std::string ext = UCase(path.extension().string());
    if (ext == ".PLX") return PalFileMax;
    if (ext == ".MPX") return MapFileMax;
    if (ext == ".STX") return StkFileMax;
    if (ext == ".TBX") return TbxFileMax;
    return std::max({PalFileMax, MapFileMax, StkFileMax, TbxFileMax});
}

std::string RequiredSig(const fs::path& path) {
    std::string ext = UCase(GetPathPart(8, path.filename().string()));
    // A name without a dot requires no signature, whatever GetPathPart returns for it.
    if (path.filename().string().find('.') == std::string::npos) return {};
    if (ext == "PLX") return isUnder(path, PalDir) ? "P13" : "PLX";
    if (ext == "MPX") return isUnder(path, MapDir) ? "M13" : "MPX";
    if (ext == "STX") return "STX";
    if (ext == "TBX") return "TBX";
    return {};
}

bool IsBadSig(const fs::path& path, BinFile& f) {
    std::string sig = f.fixed(3);
    std::string need = RequiredSig(path);
    // An extension that requires nothing accepts any three bytes, which are still consumed.
    return !need.empty() && sig != need;
}

std::string RdRef(BinFile& f) {
    uint8_t tag = f.byte();
    switch (tag >> 6) {
    case 0:
        // Numeric tags return decimal text, so a reference reads back as the string WrRef was
        // given: 255 under tag 0x00, 300 under 0x40, 70000 under 0x80.
        return std::to_string(f.byte());
    case 1:
        return std::to_string(f.int16());
    case 2:
        return std::to_string(f.int32());
    default:
        return f.fixed(tag & 0x3F);
    }
}

void WrRef(BinOut& out, std::string_view ref) {
    uint32_t v;
    if (isPlainNumber(ref, v)) {
        if (v <= 255) {
            out.byte(0x00);
            out.byte(static_cast<uint8_t>(v));
        } else if (v <= 32767) {
            out.byte(0x40);
            out.int16(static_cast<int16_t>(v));
        } else {
            out.byte(0x80);
            out.int32(static_cast<int32_t>(v));
        }
        return;
    }
    if (ref.size() > MaxRefLen) throw IoError("reference too long");
    // With at most 63 characters the tag stays between 0xC0 and 0xFF, whose top bits 11 tell RdRef
    // to read that many characters.
    out.byte(static_cast<uint8_t>(0xC0 + ref.size()));
    out.chars(ref);
}

void ReadPaletteBody(BinFile& f, PaletteData& pal) {
    pal.Web1 = GetBinStr(LenStr16, f);
    pal.Web2 = GetBinStr(LenStr16, f);
    int n = readCount(f);
    pal.Entries.clear();
    pal.Entries.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        PalEntry e;
        e.Ref = RdRef(f);
        e.Desc = GetBinStr(LenStr8, f);
        e.Colour = f.int32();
        pal.Entries.push_back(std::move(e));
    }
    pal.Type = pal.Usage = 0;
    // A trailer is assumed only when at least two bytes follow the entries; its first byte is
    // skipped, and Type and Usage stay 0 where their bytes are missing.
    pal.HasTrailer = f.remaining() >= 2;
    if (pal.HasTrailer) {
        f.byte();
        if (f.remaining() >= 2) pal.Type = f.int16();
        if (f.remaining() >= 2) pal.Usage = f.int16();
    }
}

std::string RdHdr(const fs::path& path, bool afterTo, bool links, bool trailer) {
    // The title and the links lie in the header: only the trailer needs the whole file.
    auto f = openChecked(path, trailer ? SIZE_MAX : size_t(PalHeadMax));
    if (!f) return {};
    std::string title;
    try {
        title = GetBinStr(LenStr8, *f);
        if (links) {
            std::string w1 = GetBinStr(LenStr16, *f);
            WebAddr1 = w1;
            WebAddr2 = GetBinStr(LenStr16, *f);
        }
        if (trailer) {
            // Without links the two link strings still have to be stepped over to reach the entry
            // count.
            if (!links) {
                SkipBinStr(LenStr16, *f);
                SkipBinStr(LenStr16, *f);
            }
            int n = readCount(*f);
            for (int i = 0; i < n; ++i) {
                skipRef(*f);
                SkipBinStr(LenStr8, *f);
                f->skip(4);
            }
            int16_t type = 0, use = 0;
            if (f->remaining() >= 2) {
                f->byte();
                if (f->remaining() >= 2) type = f->int16();
                if (f->remaining() >= 2) use = f->int16();
            }
            // PalType and PalUse are set only when the trailer is asked for and the whole file
            // parsed without error.
            PalType = type;
            PalUse = use;
        }
    } catch (const IoError&) {
        return {};
    }
    // Example: "Brand A to Brand B" with afterTo gives "Brand B"; a title without " to " comes
    // back whole.
    if (afterTo && !title.empty()) {
        size_t p = title.find(" to ");
        if (p != std::string::npos) return title.substr(p + 4);
    }
    return title;
}

std::optional<PaletteData> ReadPalette(const fs::path& path) {
    auto f = openChecked(path);
    if (!f) return std::nullopt;
    PaletteData pal;
    try {
        // The signature is taken from the file's first three bytes rather than from the path, and
        // PaletteBytes writes it back unchanged.
        pal.Sig = f->bytes().substr(0, 3);
        pal.Title = GetBinStr(LenStr8, *f);
        ReadPaletteBody(*f, pal);
    } catch (const IoError&) {
        return std::nullopt;
    }
    return pal;
}

std::optional<MapData> ReadMap(const fs::path& path) {
    auto f = openChecked(path);
    if (!f) return std::nullopt;
    MapData map;
    try {
        map.Sig = f->bytes().substr(0, 3);
        map.Title = GetBinStr(LenStr8, *f);
        // Four bytes after the title are skipped here and written as zero by MapBytes.
        f->skip(4);
        // Unlike readMapRows in the file cache, any damage here refuses the whole map.
        int n = readCount(*f);
        map.Rows.reserve(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            MapRow row;
            int targets = f->byte();
            row.Src = RdRef(*f);
            for (int t = 0; t < targets; ++t) row.Targets.push_back(RdRef(*f));
            map.Rows.push_back(std::move(row));
        }
    } catch (const IoError&) {
        return std::nullopt;
    }
    return map;
}

std::optional<CodeTable> ReadCodeTable(const fs::path& path) {
    auto f = openChecked(path);
    if (!f) return std::nullopt;
    CodeTable table;
    try {
        table.Title = GetBinStr(LenStr8, *f);
        int n = readCount(*f);
        for (int i = 0; i < n; ++i) {
            CodeItem item;
            item.Code = f->byte();
            item.Text = GetBinStr(LenStr8, *f);
            table.Items.push_back(std::move(item));
        }
    } catch (const IoError&) {
        return std::nullopt;
    }
    return table;
}

std::string PaletteBytes(const PaletteData& pal) {
    // The count is an int16, so 32767 entries is the most a file can hold.
    if (pal.Entries.size() > 32767) throw IoError("too many entries");
    BinOut out;
    PutBinStr(out, 3, pal.Sig);
    PutBinStr(out, LenStr8, pal.Title);
    PutBinStr(out, LenStr16, pal.Web1);
    PutBinStr(out, LenStr16, pal.Web2);
    out.int16(static_cast<int16_t>(pal.Entries.size()));
    for (const PalEntry& e : pal.Entries) {
        WrRef(out, e.Ref);
        PutBinStr(out, LenStr8, e.Desc);
        out.int32(e.Colour);
    }
    // The first trailer byte is written as 1; the readers skip it.
    if (pal.HasTrailer) {
        out.byte(1);
        out.int16(pal.Type);
        out.int16(pal.Usage);
    }
    return out.bytes();
}

std::string MapBytes(const MapData& map) {
    if (map.Rows.size() > 32767) throw IoError("too many rows");
    BinOut out;
    PutBinStr(out, 3, map.Sig);
    PutBinStr(out, LenStr8, map.Title);
    out.int32(0);
    out.int16(static_cast<int16_t>(map.Rows.size()));
    for (const MapRow& row : map.Rows) {
        // Four targets plus the source make the five references per row that MapFileMax allows
        // for.
        if (row.Targets.size() > 4) throw IoError("more than four targets");
        out.byte(static_cast<uint8_t>(row.Targets.size()));
        WrRef(out, row.Src);
        for (const std::string& t : row.Targets) WrRef(out, t);
    }
    return out.bytes();
}

std::string CodeTableBytes(const CodeTable& table) {
    BinOut out;
    PutBinStr(out, 3, "TBX");
    PutBinStr(out, LenStr8, table.Title);
    out.int16(static_cast<int16_t>(table.Items.size()));
    for (const CodeItem& item : table.Items) {
        out.byte(item.Code);
        PutBinStr(out, LenStr8, item.Text);
    }
    return out.bytes();
}

namespace {

template <typename F> bool writeWith(const fs::path& path, F bytes, FileFault* why) {
    // Set to Other first, so a throw while building the bytes leaves it at Other.
    if (why) *why = FileFault::Other;
    try {
        return WriteFileAtomic(path, bytes(), true, why);
    } catch (const IoError&) {
        return false;
    }
}

} // namespace

bool WritePalette(const fs::path& path, const PaletteData& pal, FileFault* why) {
    return writeWith(
        path, [&] { return PaletteBytes(pal); }, why);
}

bool WriteNewPalette(const fs::path& path, const PaletteData& pal, bool* taken, FileFault* why) {
    if (taken) *taken = false;
    if (why) *why = FileFault::Other;
    try {
        return WriteFileNew(path, PaletteBytes(pal), taken, why);
    } catch (const IoError&) {
        return false;
    }
}

bool WriteMap(const fs::path& path, const MapData& map, FileFault* why) {
    return writeWith(
        path, [&] { return MapBytes(map); }, why);
}

bool WriteCodeTable(const fs::path& path, const CodeTable& table, FileFault* why) {
    return writeWith(
        path, [&] { return CodeTableBytes(table); }, why);
}

} // namespace tf
