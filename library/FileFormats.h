#pragma once
// The program's own thread data files: palettes (.plx), conversion maps (.mpx) and code tables
// (.tbx), their signatures and the tagged encoding of thread references.
//
// Readers take the whole file, check its signature and return nothing when it is wrong, missing,
// truncated or holds a negative count. Writers replace their file atomically and report failure.

#include "foundation/BinaryIo.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tf {

// Left by RdHdr (and by full palette loads): the links and the trailer of the palette last read.
inline std::string WebAddr1, WebAddr2;
inline int16_t PalType = 0, PalUse = 0;

inline constexpr int MaxRefLen = 63;
// The longest title or description a palette file holds (a one-byte length).
inline constexpr int MaxPalTxt = 255;

// The largest file of each format: every count at 32767 and every counted text and tagged reference
// at its longest. A larger file is damaged and is not read.
inline constexpr uint64_t MaxFileCount = 32767;
inline constexpr uint64_t MaxRefBytes = 1 + MaxRefLen;                       // a tagged reference
inline constexpr uint64_t MaxStr8Bytes = 1 + MaxPalTxt;                      // a Str8
inline constexpr uint64_t MaxStr16Bytes = 2 + 32767;                         // a Str16
inline constexpr uint64_t PalHeadMax = 3 + MaxStr8Bytes + 2 * MaxStr16Bytes; // signature, title, links
inline constexpr uint64_t PalFileMax = PalHeadMax + 2 + MaxFileCount * (MaxRefBytes + MaxStr8Bytes + 4) + 1 + 2 + 2;
inline constexpr uint64_t MapFileMax = 3 + MaxStr8Bytes + 4 + 2 + MaxFileCount * (1 + 5 * MaxRefBytes);
inline constexpr uint64_t TbxFileMax = 3 + MaxStr8Bytes + 2 + MaxFileCount * (1 + MaxStr8Bytes);
inline constexpr uint64_t StkFileMax = 3 + 2 + 2 + MaxFileCount * (MaxRefBytes + 1 + 4 + 1 + MaxStr8Bytes);
// The largest file of the kind the path's extension names (.plx, .mpx, .stx, .tbx); for any other
// extension the largest of these.
uint64_t MaxFileSize(const std::filesystem::path& path);

// The signature a path requires ("P13"/"PLX", "M13"/"MPX", "STX", "TBX"), "" when none.
std::string RequiredSig(const std::filesystem::path& path);
// Reads the three signature bytes; true when they differ from what the path requires.
bool IsBadSig(const std::filesystem::path& path, BinFile& f);
std::string RdRef(BinFile& f);
// Throws IoError, before writing anything, for a reference of more than 63 characters.
void WrRef(BinOut& out, std::string_view ref);
// The title of a palette or map file ("" on any failure); afterTo keeps what follows the first
// " to "; links sets WebAddr1/2; trailer sets PalType/PalUse.
std::string RdHdr(const std::filesystem::path& path, bool afterTo, bool links, bool trailer);

struct PalEntry {
    std::string Ref;
    std::string Desc;
    int32_t Colour = -1; // 0x00BBGGRR, -1 unknown
};

struct PaletteData {
    std::string Sig = "PLX";
    std::string Title, Web1, Web2;
    std::vector<PalEntry> Entries;
    bool HasTrailer = true;
    int16_t Type = 0;
    int16_t Usage = 0;
};

struct MapRow {
    std::string Src;
    std::vector<std::string> Targets;
};

struct MapData {
    std::string Sig = "MPX";
    std::string Title;
    std::vector<MapRow> Rows;
};

struct CodeItem {
    uint8_t Code = 0;
    std::string Text;
};

struct CodeTable {
    std::string Title;
    std::vector<CodeItem> Items;
};

// Reads the entries of an open palette file positioned after its title (the links, the count, the
// entries and the trailer, whose fields are read only where their bytes are present).
void ReadPaletteBody(BinFile& f, PaletteData& pal);
std::optional<PaletteData> ReadPalette(const std::filesystem::path& path);
std::optional<MapData> ReadMap(const std::filesystem::path& path);
std::optional<CodeTable> ReadCodeTable(const std::filesystem::path& path);

// The bytes of each file; throw IoError when a value does not fit its field.
std::string PaletteBytes(const PaletteData& pal);
std::string MapBytes(const MapData& map);
std::string CodeTableBytes(const CodeTable& table);
// Each file by WriteFileAtomic; false when it fails or a value does not fit (`why` then Other).
bool WritePalette(const std::filesystem::path& path, const PaletteData& pal, FileFault* why = nullptr);
// A new palette's file, made only while nothing stands at `path` (WriteFileNew): false, with
// `taken` set, when something does.
bool WriteNewPalette(const std::filesystem::path& path, const PaletteData& pal, bool* taken = nullptr,
                     FileFault* why = nullptr);
bool WriteMap(const std::filesystem::path& path, const MapData& map, FileFault* why = nullptr);
bool WriteCodeTable(const std::filesystem::path& path, const CodeTable& table, FileFault* why = nullptr);

} // namespace tf
