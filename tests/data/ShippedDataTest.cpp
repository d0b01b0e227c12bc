// Checks the data folder that the build assembled, read with the program's own readers.

#include "foundation/BinaryIo.h"
#include "foundation/Cp1252.h"
#include "foundation/Folders.h"
#include "foundation/Language.h"
#include "foundation/Options.h"
#include "foundation/RowList.h"
#include "library/FileFormats.h"
#include "library/FileLists.h"
#include "library/MapFiles.h"
#include "library/MapLists.h"
#include "library/PaletteLoad.h"
#include "tools/SkeinTemplates.h"
#include "tools/ThreadSources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <tuple>

using namespace tf;
using namespace tf::datagen;

namespace {

// Points the folders at the data folder that the build assembled, with the user and temp folders
// under it, so only shipped files are read.
class ShippedData : public ::testing::Test {
protected:
    void SetUp() override { SetFolders(TF_DATA_DIR, TF_DATA_DIR "/no-user-data", TF_DATA_DIR "/no-temp"); }
    void TearDown() override { ResetFolders(); }

    // Brand name and line joined by one blank; palette titles and map titles are built from it.
    static std::string title(const BrandInfo& b) { return b.Name + " " + b.Line; }

    static const BrandInfo& brand(const std::string& code) {
        // Returns the first brand whose code matches; the code must be one of Brands().
        return *std::find_if(Brands().begin(), Brands().end(), [&](const BrandInfo& b) { return b.Code == code; });
    }

    // The palette of a brand, read back; fails the test when it cannot be read.
    static PaletteData palette(const BrandInfo& b) {
        auto pal = ReadPalette(PalDir / (b.Code + ".plx"));
        // On failure, the test is marked failed but goes on with an empty palette, so the checks
        // that follow see no entries instead of stopping.
        if (!pal) ADD_FAILURE() << b.Code << ".plx cannot be read";
        return pal.value_or(PaletteData{});
    }

    static MapData map(const std::string& name) {
        auto m = ReadMap(MapDir / name);
        if (!m) ADD_FAILURE() << name << " cannot be read";
        return m.value_or(MapData{});
    }

    // The brand's map back to DMC: direct, or reverse when a row had to be cut.
    static std::string backName(const BrandInfo& b) {
        // A brand's way back is either "ANC-DMC.mpx" or, when that file is absent, "@ANC-DMC.mpx".
        const std::string direct = b.Code + "-DMC.mpx";
        return IsFile(MapDir / direct) ? direct : "@" + direct;
    }

    static std::string bytes(const fs::path& p) {
        auto b = ReadWholeFile(p);
        if (!b) ADD_FAILURE() << p << " cannot be read";
        return b.value_or(std::string());
    }
};

// Copies four bytes in host order, which reads the file's little-endian field on a little-endian
// host. It returns 0 when the field would run past the end, so short files fail the comparison
// instead of overreading.
uint32_t le32(const std::string& b, size_t at) {
    uint32_t v = 0;
    if (at + 4 <= b.size()) std::memcpy(&v, b.data() + at, 4);
    return v;
}

uint16_t le16(const std::string& b, size_t at) {
    uint16_t v = 0;
    if (at + 2 <= b.size()) std::memcpy(&v, b.data() + at, 2);
    return v;
}

// Position of each reference in a palette.
std::map<std::string, size_t> positions(const PaletteData& p) {
    // Maps each reference to its index; with a duplicate reference, the last index wins.
    std::map<std::string, size_t> pos;
    for (size_t i = 0; i < p.Entries.size(); ++i) pos[p.Entries[i].Ref] = i;
    return pos;
}

} // namespace

TEST_F(ShippedData, FolderTreeIsThereWithoutPlaceholders) {
    for (const fs::path& dir : {PalDir, MapDir, LngDir, TexDir, SndDir, HlpDir, WebDir})
        EXPECT_TRUE(fs::is_directory(dir)) << dir;
    EXPECT_TRUE(IsFile(LngDir / "English.lng"));
    // The placeholder files that keep empty folders in the source tree must not reach the data
    // folder.
    EXPECT_FALSE(fs::exists(HlpDir / ".gitkeep"));
    EXPECT_FALSE(fs::exists(WebDir / ".gitkeep"));
}

TEST_F(ShippedData, PalettesReadBackWithUniqueCodesAndValidColours) {
    for (const BrandInfo& b : Brands()) {
        SCOPED_TRACE(b.Code);
        PaletteData pal = palette(b);
        EXPECT_EQ(pal.Sig, "P13");
        EXPECT_EQ(pal.Title, title(b));
        // The header-only read must give the same title as the full read; PalType and PalUse are
        // compared right after it.
        EXPECT_EQ(RdHdr(PalDir / (b.Code + ".plx"), false, true, true), title(b));
        EXPECT_EQ(PalType, b.Type);
        EXPECT_EQ(PalUse, b.Usage);
        EXPECT_TRUE(pal.HasTrailer);
        EXPECT_TRUE(pal.Type >= 0 && pal.Type <= 5);
        EXPECT_TRUE(pal.Usage > 0 && pal.Usage < 128);
        EXPECT_FALSE(pal.Entries.empty());

        std::set<std::string> seen;
        for (size_t i = 0; i < pal.Entries.size(); ++i) {
            const PalEntry& e = pal.Entries[i];
            EXPECT_FALSE(e.Ref.empty());
            // Uniqueness ignores case because both sides pass through UCase, so "Ecru" and "ECRU"
            // would clash.
            EXPECT_TRUE(seen.insert(UCase(e.Ref)).second) << "twice: " << e.Ref;
            EXPECT_TRUE(e.Colour >= 0 && e.Colour <= 0xFFFFFF) << e.Ref;
            // RefLess must hold strictly between neighbours, so equal neighbours also fail.
            EXPECT_TRUE(i == 0 || RefLess(pal.Entries[i - 1].Ref, e.Ref)) << "out of order: " << e.Ref;
        }
    }
}

TEST_F(ShippedData, ReferencesStayAsTheBrandsWriteThem) {
    // The first brand is the one every map starts from; its palette begins with its three text
    // references.
    const BrandInfo& dmcBrand = Brands().front();
    PaletteData dmc = palette(dmcBrand);
    ASSERT_GE(dmc.Entries.size(), 3u);
    EXPECT_EQ(dmc.Entries[0].Ref, "B5200");
    EXPECT_EQ(dmc.Entries[1].Ref, "Blanc");
    EXPECT_EQ(dmc.Entries[2].Ref, "Ecru");
    auto pos = positions(dmc);
    for (const char* ref : {"1", "9", "35", "150", "310", "3865"}) EXPECT_TRUE(pos.count(ref)) << ref;
    // No padded, upper-cased or otherwise respelled references are present.
    for (const char* ref : {"01", "WHITE", "ECRU", "White"}) EXPECT_FALSE(pos.count(ref)) << ref;
    EXPECT_EQ(dmc.Entries[pos["310"]].Desc, "Black");
    EXPECT_EQ(dmc.Entries[pos["310"]].Colour, 0);

    auto kre = positions(palette(brand("KRE")));
    EXPECT_TRUE(kre.count("031L")); // a leading zero in a text reference
    auto mad = positions(palette(brand("MAD")));
    EXPECT_TRUE(mad.count("Ecru") && mad.count("Black"));

    struct Case {
        const char *Map, *Src;
        std::vector<std::string> Targets;
    };
    // 600 and 601 name the same two threads in opposite orders, so targets must keep the order the
    // source gives and must not be sorted.
    const Case cases[] = {
        {"DMC-ANC.mpx", "310", {"403"}},        {"DMC-MAD.mpx", "310", {"Black"}},
        {"DMC-OLY.mpx", "600", {"129", "128"}}, {"DMC-OLY.mpx", "601", {"128", "129"}},
        {"DMC-OLY.mpx", "605", {"1043"}},       {"DMC-ANC.mpx", "Blanc", {"2"}},
        {"DMC-APP.mpx", "Blanc", {"991b"}},     {"DMC-KRE.mpx", "221", {"031L"}},
    };
    for (const Case& c : cases) {
        MapData m = map(c.Map);
        auto row = std::find_if(m.Rows.begin(), m.Rows.end(), [&](const MapRow& r) { return r.Src == c.Src; });
        ASSERT_NE(row, m.Rows.end()) << c.Map << " " << c.Src;
        EXPECT_EQ(row->Targets, c.Targets) << c.Map << " " << c.Src;
    }
    // A cell that held no code leaves no row.
    MapData oly = map("DMC-OLY.mpx");
    // 3689 has no row in this map.
    EXPECT_TRUE(std::none_of(oly.Rows.begin(), oly.Rows.end(), [](const MapRow& r) { return r.Src == "3689"; }));
}

TEST_F(ShippedData, MapsNameOnlyThreadsOfTheirPalettes) {
    const BrandInfo& dmcBrand = Brands().front();
    PaletteData dmc = palette(dmcBrand);
    auto dmcPos = positions(dmc);
    for (const BrandInfo& b : Brands()) {
        if (b.Code == "DMC") continue;
        SCOPED_TRACE(b.Code);
        PaletteData target = palette(b);
        auto targetPos = positions(target);
        // Each other brand's forward map from the first brand and its way back, direct or reverse.
        MapData fwd = map("DMC-" + b.Code + ".mpx");
        MapData rev = map(backName(b));
        EXPECT_EQ(fwd.Sig, "M13");
        EXPECT_EQ(rev.Sig, "M13");
        EXPECT_EQ(fwd.Title, title(dmcBrand) + " to " + title(b));
        EXPECT_EQ(rev.Title, title(b) + " to " + title(dmcBrand));
        // With these flags the header read returns the target palette's title.
        EXPECT_EQ(RdHdr(MapDir / ("DMC-" + b.Code + ".mpx"), true, false, false), title(b));
        EXPECT_FALSE(fwd.Rows.empty());

        // Each pair of the forward map, to compare with the reverse map.
        std::set<std::pair<std::string, std::string>> pairs;
        // Holds the previous row's position, so forward rows must follow the first brand's palette
        // order strictly.
        size_t last = 0;
        for (size_t i = 0; i < fwd.Rows.size(); ++i) {
            const MapRow& r = fwd.Rows[i];
            ASSERT_TRUE(dmcPos.count(r.Src)) << "not a DMC thread: " << r.Src;
            EXPECT_TRUE(i == 0 || dmcPos[r.Src] > last) << "out of DMC order: " << r.Src;
            last = dmcPos[r.Src];
            EXPECT_TRUE(r.Targets.size() >= 1 && r.Targets.size() <= 4) << r.Src;
            // A row's targets are distinct: the set of them is as large as the list.
            EXPECT_EQ(std::set<std::string>(r.Targets.begin(), r.Targets.end()).size(), r.Targets.size()) << r.Src;
            for (const std::string& t : r.Targets) {
                EXPECT_TRUE(targetPos.count(t)) << "DMC " << r.Src << " names " << t;
                pairs.insert({r.Src, t});
            }
        }

        size_t reversed = 0;
        for (size_t i = 0; i < rev.Rows.size(); ++i) {
            const MapRow& r = rev.Rows[i];
            ASSERT_TRUE(targetPos.count(r.Src)) << "not a thread of the palette: " << r.Src;
            // last carries over from the forward loop, but the i == 0 guard skips the comparison
            // on the first reverse row.
            EXPECT_TRUE(i == 0 || targetPos[r.Src] > last) << "out of order: " << r.Src;
            last = targetPos[r.Src];
            EXPECT_TRUE(r.Targets.size() >= 1 && r.Targets.size() <= 4) << r.Src;
            // A row for a thread that no DMC thread lists comes from a table that converts only this way.
            const bool listed =
                std::any_of(pairs.begin(), pairs.end(), [&](const auto& p) { return p.second == r.Src; });
            for (const std::string& d : r.Targets) {
                EXPECT_TRUE(dmcPos.count(d)) << r.Src << " names " << d;
                EXPECT_TRUE(!listed || pairs.count({d, r.Src})) << "DMC " << d << " does not list " << r.Src;
            }
            // Counts the forward pairs that came back through listed rows.
            if (listed) reversed += r.Targets.size();
        }
        // Every pair comes back unless its reverse row was full.
        size_t full = 0;
        for (const MapRow& r : rev.Rows) {
            size_t listing =
                std::count_if(pairs.begin(), pairs.end(), [&](const auto& p) { return p.second == r.Src; });
            // A reverse row holds at most four targets, so a thread named by six forward pairs
            // returns four and adds 2 to full.
            if (listing > 4) full += listing - 4;
        }
        EXPECT_EQ(reversed + full, pairs.size());

        // The palettes the maps make hold exactly the threads the maps name.
        if (b.Code == "ANC") continue;
        std::set<std::string> named;
        for (const auto& p : pairs) named.insert(p.second);
        for (const MapRow& r : rev.Rows) named.insert(r.Src);
        // Every entry of the brand's palette is either a forward target or a reverse source.
        for (const PalEntry& e : target.Entries) EXPECT_TRUE(named.count(e.Ref)) << "no map names " << e.Ref;
    }
}

TEST_F(ShippedData, TheWayBackToDmcIsDirectExactlyWhenNoRowIsCut) {
    std::set<std::string> direct, reverse;
    for (const BrandInfo& b : Brands()) {
        if (b.Code == "DMC") continue;
        SCOPED_TRACE(b.Code);
        const bool isDirect = IsFile(MapDir / (b.Code + "-DMC.mpx"));
        // Exactly one of the two forms ships for each brand.
        EXPECT_NE(isDirect, IsFile(MapDir / ("@" + b.Code + "-DMC.mpx"))) << "one form only";
        (isDirect ? direct : reverse).insert(b.Code);
        // A row is cut when more than four DMC threads name the brand's thread.
        std::map<std::string, int> naming;
        for (const MapRow& r : map("DMC-" + b.Code + ".mpx").Rows)
            for (const std::string& t : r.Targets) ++naming[t];
        // A thread named by more than four forward rows cannot fit one reverse row.
        const bool cut = std::any_of(naming.begin(), naming.end(), [](const auto& n) { return n.second > 4; });
        // The direct form ships exactly when no such thread exists.
        EXPECT_EQ(isDirect, !cut);
    }
    EXPECT_EQ(direct, (std::set<std::string>{"ANC", "COS", "SUL", "MAD", "LUC", "SEM", "OLY", "YDT"}));
    EXPECT_EQ(reverse, (std::set<std::string>{"JPC", "PRE", "APP", "KRE"}));
}

TEST_F(ShippedData, TheCorrectedColoursAreShipped) {
    struct Case {
        const char *Code, *Ref;
        int R, G, B;
    };
    const Case cases[] = {
        {"DMC", "19", 247, 201, 95},    {"DMC", "32", 77, 46, 138},    {"ANC", "102", 52, 11, 66},
        {"ANC", "311", 234, 178, 106},  {"ANC", "397", 200, 198, 184}, {"ANC", "39", 172, 16, 29},
        {"ANC", "1070", 108, 179, 168},
    };
    for (const Case& c : cases) {
        PaletteData pal = palette(brand(c.Code));
        auto pos = positions(pal);
        ASSERT_TRUE(pos.count(c.Ref)) << c.Code << " " << c.Ref;
        // Colours are stored as R | G << 8 | B << 16: 247, 201, 95 gives 247 + 51456 + 6225920 =
        // 6277623.
        EXPECT_EQ(pal.Entries[pos[c.Ref]].Colour, c.R | (c.G << 8) | (c.B << 16)) << c.Code << " " << c.Ref;
    }
}

// Every row of the corrections, read back from the shipped maps and palettes.
TEST_F(ShippedData, TheMapCorrectionsAreShipped) {
    // Reads the corrections file from the source tree, not from the data folder.
    auto text = ReadWholeFile(TF_SOURCE_DIR "/data/sources/map-corrections.csv");
    ASSERT_TRUE(text);
    const std::vector<MapCorrection> rows = ReadMapCorrections(*text);
    ASSERT_EQ(rows.size(), 327u);
    // The map file of a row: the way back to DMC ships direct or reverse as the corrected rows decide.
    auto mapOf = [&](const std::string& name) {
        // A name ending in "-DMC" is a way back. The brand code is the three characters after an
        // optional '@' (the comparison gives 0 or 1), so "@JPC-DMC" gives "JPC"; backName then
        // picks whichever file ships. Other names get ".mpx".
        const bool back = name.ends_with("-DMC");
        return map(back ? backName(brand(name.substr(name[0] == '@', 3))) : name + ".mpx");
    };
    auto targets = [](const MapData& m, const std::string& src) {
        auto row = std::find_if(m.Rows.begin(), m.Rows.end(), [&](const MapRow& r) { return r.Src == src; });
        // No row gives an empty list, so a correction that removes a row expects {}.
        return row == m.Rows.end() ? std::vector<std::string>{} : row->Targets;
    };
    // The rows of the file, and a few written out, so that a fault of the reader cannot hide them.
    struct Case {
        std::string Map, Src;
        std::vector<std::string> Targets;
    };
    // Written out by hand so that a reader returning no rows still leaves these checked, on top of
    // the row count above.
    std::vector<Case> cases = {
        {"DMC-ANC", "318", {"399"}},  {"ANC-DMC", "9046", {"321"}},    {"DMC-ANC", "580", {"281"}},
        {"DMC-ANC", "731", {"924"}},  {"DMC-ANC", "3818", {"923"}},    {"DMC-COS", "3862", {"386"}},
        {"DMC-COS", "3746", {"175"}}, {"DMC-JPC", "321", {"3500"}},    {"DMC-JPC", "3689", {"3150"}},
        {"DMC-KRE", "310", {"005"}},  {"DMC-SUL", "Blanc", {"45001"}},
    };
    // A recoded code: palette, code as the chart writes it, code shipped.
    std::vector<std::tuple<std::string, std::string, std::string>> recodes = {{"KRE", "5", "005"}};
    for (const MapCorrection& c : rows) {
        // A recode keeps its new code in Corrected[0]; every other kind is checked as the row's
        // whole target list.
        if (c.Kind == MapCorrection::Recode)
            recodes.emplace_back(c.Map, c.Src, c.Corrected[0]);
        else
            cases.push_back({c.Map, c.Src, c.Corrected});
    }
    for (const Case& c : cases) EXPECT_EQ(targets(mapOf(c.Map), c.Src), c.Targets) << c.Map << " " << c.Src;

    auto entries = [&](const std::string& code) { return positions(palette(brand(code))); };
    for (const auto& [code, was, now] : recodes) {
        auto pos = entries(code);
        // The old code is gone from the palette and the new one is present.
        EXPECT_FALSE(pos.count(was)) << code << " " << was;
        EXPECT_TRUE(pos.count(now)) << code << " " << now;
        // Neither the forward map nor the way back still names the old code, as a source or as a
        // target.
        for (const std::string& name : {"DMC-" + code + ".mpx", backName(brand(code))})
            for (const MapRow& r : map(name).Rows) {
                EXPECT_NE(r.Src, was) << name;
                EXPECT_EQ(std::count(r.Targets.begin(), r.Targets.end(), was), 0) << name << " " << r.Src;
            }
    }
    // The palettes follow the maps: JP Coats gains 3500 and 3150, Cosmo drops the codes no map names.
    const std::pair<const char*, const char*> gained[] = {
        {"JPC", "3500"}, {"JPC", "3150"}, {"COS", "386"}, {"COS", "175"}};
    // Palettes follow the corrected maps: codes a correction introduced are present, and codes no
    // map names any more are gone.
    for (const auto& [code, ref] : gained) EXPECT_TRUE(entries(code).count(ref)) << code << " " << ref;
    const std::pair<const char*, const char*> dropped[] = {
        {"JPC", "3238"}, {"COS", "129"}, {"COS", "235"}, {"COS", "324"}};
    for (const auto& [code, ref] : dropped) EXPECT_FALSE(entries(code).count(ref)) << code << " " << ref;
}

TEST_F(ShippedData, DescriptionsWriteTheAbbreviationsThatTheProgramExpands) {
    // The colour lists' own spellings of the words the expansion knows, and of colour words.
    const std::set<std::string> listSpellings = {"Lt", "Vy", "Vry", "Dk", "Md",  "Med", "Ult", "VyDk",
                                                 "V",  "D",  "M",   "U",  "Grn", "Blu", "Brn"};
    const std::set<std::string> expanded = {"lt", "vy", "dk", "md", "ul"};
    for (const BrandInfo& b : Brands()) {
        int abbreviated = 0;
        for (const PalEntry& e : palette(b).Entries) {
            bool any = false;
            size_t at = 0;
            while (at < e.Desc.size()) {
                // Words end at a blank, '/', '-', '+' or '~'; npos clamps to the end. Two
                // separators in a row give an empty word, which neither set holds.
                size_t end = std::min(e.Desc.find_first_of(" /-+~", at), e.Desc.size());
                std::string word = e.Desc.substr(at, end - at);
                // No description may keep a colour list's own spelling, so "Lt" fails while "lt"
                // passes.
                EXPECT_FALSE(listSpellings.count(word)) << b.Code << " " << e.Ref << " '" << e.Desc << "'";
                // The check is case-sensitive; it counts a description once, however many
                // expandable words it has.
                any = any || expanded.count(word);
                at = end + 1;
            }
            abbreviated += any;
        }
        // The 187 DMC names that abbreviate, but for 934 "Avocado Grn Black", which only shortens its colour.
        EXPECT_EQ(abbreviated, b.Code == "DMC" ? 186 : 0) << b.Code;
    }

    MemRowList list;
    // Returns the text of the last row whose reference matches, after the reference and one
    // separator character, or "(missing)".
    auto shown = [&](const std::string& ref) {
        int row = -1;
        for (int i = 0; i < list.ListCount(); ++i)
            if (GetRef(list.List(i)) == ref) row = i;
        return row < 0 ? "(missing)" : list.List(row).substr(ref.size() + 1);
    };
    struct Case {
        const char *ref, *stored, *expanded;
    } cases[] = {
        {"165", "Moss Green vy lt", "Moss Green very light"},
        {"938", "Coffee Brown ul dk", "Coffee Brown ultra dark"},
        {"793", "Cornflower Blue md", "Cornflower Blue medium"},
        {"158", "Cornflower Blue md vy dk", "Cornflower Blue medium very dark"},
        {"152", "Shell Pink md Light", "Shell Pink medium Light"},
        {"310", "Black", "Black"},
    };
    for (bool expand : {true, false}) {
        // Each pass resets the options first, so only optCplAbbrv differs between the expanded and
        // the stored texts.
        ResetOptions();
        optCplAbbrv = expand;
        LdPal(list, PalDir / "DMC.plx", "", "", true, false);
        ASSERT_EQ(list.ListCount(), 490);
        for (const Case& c : cases) EXPECT_EQ(shown(c.ref), expand ? c.expanded : c.stored) << c.ref;
    }
    // Resets the loaded palette state and the options, so that later tests do not see them.
    ResetPaletteLoad();
    ResetOptions();
}

TEST_F(ShippedData, ThreadTemplatesAreEightBitPicturesOfTheSevenShades) {
    for (int style = 0; style < SkeinStyles; ++style) {
        SCOPED_TRACE(style);
        std::string b = bytes(PalDir / ("_Thread" + std::to_string(style) + ".bmp"));
        // The header is 54 bytes and a colour table entry is 4 bytes. Fields checked: file size at
        // 2, header size 40 at 14, width at 18, height at 22, 8 bits per pixel at 28, no
        // compression at 30.
        ASSERT_GT(b.size(), 54u + 7 * 4);
        EXPECT_EQ(b.substr(0, 2), "BM");
        EXPECT_EQ(le32(b, 2), b.size());
        EXPECT_EQ(le32(b, 14), 40u);
        EXPECT_EQ(le32(b, 18), uint32_t(SkeinW));
        EXPECT_EQ(le32(b, 22), uint32_t(SkeinH));
        EXPECT_EQ(le16(b, 28), 8u);
        EXPECT_EQ(le32(b, 30), 0u);
        // A colour count of 0 at offset 46 means the full 256, which sets where the pixels start.
        uint32_t colours = le32(b, 46) ? le32(b, 46) : 256;
        uint32_t offset = le32(b, 10);
        EXPECT_EQ(offset, 54 + colours * 4);

        // Entry i holds the grey of a white thread at contrast 0; the brightest is white.
        int brightest = -1;
        // Each of the first seven table entries must be a grey with equal blue, green and red
        // bytes. The shade with A == 1 must be white, and ShadeEntry(style, 6) must name that
        // entry.
        for (int i = 0; i < 7; ++i) {
            const Shade& f = ShadeRows[style][i];
            auto grey = static_cast<uint8_t>(b[54 + 4 * size_t(i)]);
            EXPECT_EQ(grey, static_cast<uint8_t>(b[55 + 4 * size_t(i)]));
            EXPECT_EQ(grey, static_cast<uint8_t>(b[56 + 4 * size_t(i)]));
            if (f.A == 1) {
                EXPECT_EQ(grey, 255);
                brightest = i;
            }
        }
        EXPECT_EQ(ShadeEntry(style, 6), brightest);

        // Every pixel is one of the seven shades, and each shade is drawn.
        std::set<int> used;
        // Rows are padded to four bytes, so a width of 30 gives a stride of 32; the file must end
        // right after the last row.
        const size_t stride = (SkeinW + 3) / 4 * 4;
        ASSERT_EQ(b.size(), offset + stride * SkeinH);
        for (size_t y = 0; y < size_t(SkeinH); ++y)
            for (size_t x = 0; x < size_t(SkeinW); ++x) used.insert(static_cast<uint8_t>(b[offset + y * stride + x]));
        // Every pixel is an index from 0 to 6, and each of the seven appears.
        EXPECT_EQ(used, (std::set<int>{0, 1, 2, 3, 4, 5, 6}));
    }
    // The greys of style 0 are those of a white thread rendered at contrast 0.
    std::string b0 = bytes(PalDir / "_Thread0.bmp");
    const int greys[] = {191, 229, 212, 255, 199, 240, 222};
    // The bound on the file size keeps a short file from being read past its end.
    for (size_t i = 0; i < 7 && b0.size() > 54 + 4 * i; ++i) EXPECT_EQ(static_cast<uint8_t>(b0[54 + 4 * i]), greys[i]);
}

TEST_F(ShippedData, SoundsAreShortPcmWaves) {
    struct Case {
        const char* Name;
        double MaxSeconds;
    };
    for (const Case& c : {Case{"TessoraineFloss1.wav", 0.1}, Case{"TessoraineFloss2.wav", 1.0}}) {
        SCOPED_TRACE(c.Name);
        std::string b = bytes(SndDir / c.Name);
        ASSERT_GE(b.size(), 44u);
        // RIFF size is the file size minus 8; the format field 1 at 20 and the channel count 1 at
        // 22 are commented inline; then 44100 Hz at 24 and 16 bits at 34, with the data chunk at
        // 36 and its size at 40.
        EXPECT_EQ(b.substr(0, 4), "RIFF");
        EXPECT_EQ(le32(b, 4), b.size() - 8);
        EXPECT_EQ(b.substr(8, 8), "WAVEfmt ");
        EXPECT_EQ(le16(b, 20), 1u); // PCM
        EXPECT_EQ(le16(b, 22), 1u); // mono
        EXPECT_EQ(le32(b, 24), 44100u);
        EXPECT_EQ(le16(b, 34), 16u);
        EXPECT_EQ(b.substr(36, 4), "data");
        uint32_t n = le32(b, 40);
        ASSERT_EQ(b.size(), 44u + n);
        // Two bytes per mono sample: 8820 data bytes make 0.1 s, which fails the first file's
        // strict limit.
        double seconds = n / 2.0 / 44100;
        EXPECT_GT(seconds, 0.01);
        EXPECT_LT(seconds, c.MaxSeconds);
        // Soft, and silent at both ends so that it neither pops nor clicks twice.
        int peak = 0;
        // The peak absolute sample must stay between 1000 and 16384; the first and last samples
        // must be zero.
        for (size_t i = 44; i + 1 < b.size(); i += 2) peak = std::max(peak, std::abs(int(int16_t(le16(b, i)))));
        EXPECT_GT(peak, 1000);
        EXPECT_LT(peak, 16384);
        EXPECT_EQ(le16(b, 44), 0u);
        EXPECT_EQ(le16(b, b.size() - 2), 0u);
    }
}

TEST_F(ShippedData, TexturesCoverEveryMethodAndAColourTheme) {
    std::set<int> methods;
    bool coloured = false;
    int count = 0;
    for (const std::string& name : ListDir(TexDir)) {
        // Only files whose last four characters are ".jpg" in any case are checked; the other
        // files are skipped.
        if (name.size() < 4 || UCase(name.substr(name.size() - 4)) != ".JPG") continue;
        SCOPED_TRACE(name);
        ++count;
        std::string img = bytes(TexDir / name);
        ASSERT_GT(img.size(), 4u);
        // Each must start with the JPEG start-of-image marker and end with the end-of-image
        // marker.
        EXPECT_EQ(img.substr(0, 2), "\xFF\xD8");
        EXPECT_EQ(img.substr(img.size() - 2), "\xFF\xD9");

        // The colour file, read item by item: a comma or a line end closes an item.
        std::string text = bytes(TexDir / (name + ".txt"));
        EXPECT_EQ(text.find(','), std::string::npos);
        // A file with no METHOD line counts as method 0.
        int method = 0;
        std::set<std::string> keys;
        size_t start = 0;
        while (start < text.size()) {
            size_t end = text.find("\r\n", start);
            // A last line without CR LF fails here, not silently.
            ASSERT_NE(end, std::string::npos) << "every line ends with CR LF";
            std::string item = UCase(text.substr(start, end - start));
            start = end + 2;
            // Empty lines and lines starting with ';' are skipped; because of UCase, lower-case
            // hex digits pass too.
            if (item.empty() || item[0] == ';') continue;
            size_t eq = item.find('=');
            ASSERT_NE(eq, std::string::npos) << item;
            std::string key = item.substr(0, eq), value = item.substr(eq + 1);
            keys.insert(key);
            if (key == "METHOD")
                method = std::stoi(value);
            else
                EXPECT_EQ(value.find_first_not_of("0123456789ABCDEF"), std::string::npos) << item;
        }
        methods.insert(method);
        // At least one texture must set all three colour keys.
        if (keys.count("BACKCOLOR") && keys.count("FORECOLOR") && keys.count("GREYCOLOR")) coloured = true;
    }
    EXPECT_TRUE(IsFile(TexDir / "_Default.jpg"));
    EXPECT_GE(count, 3);
    EXPECT_EQ(methods, (std::set<int>{0, 1, 2}));
    EXPECT_TRUE(coloured);
}

TEST_F(ShippedData, MapListsEqualARebuildAndEveryKeyResolves) {
    LdLang();
    MemRowList scratch;
    // Lists every shipped palette into AllPals, so the rebuild below covers the same codes as the
    // shipped files.
    LstFiles(scratch, PalDir, "*.plx", AllPals, AllPalCount, LstClear);
    std::vector<std::string> codes;
    for (const FileRec& r : AllPals) codes.push_back(r.Name);
    for (const bool reverse : {false, true}) {
        SCOPED_TRACE(reverse ? "with reverse maps" : "direct maps");
        optRevrsMap = reverse;
        // Reset before each build, as in the data generator's writing of the lists.
        MapState.MapCount = 0;
        const fs::path file = GetMapsDat(0, true);
        // The shipped file must equal a fresh build byte for byte.
        EXPECT_EQ(FmtMapList(BuildMapList(codes, false)), bytes(file));

        std::vector<MapListLine> lines;
        bool damaged = true;
        ASSERT_TRUE(ReadMapList(file, lines, damaged));
        EXPECT_FALSE(damaged);
        EXPECT_FALSE(lines.empty());
        for (const MapListLine& l : lines) {
            size_t from = 0;
            // Splits a key on backslashes: "A-B\B-C" gives "A-B", then "B-C", after which from
            // passes the size and the loop ends.
            while (from <= l.Key.size()) {
                size_t end = l.Key.find('\\', from);
                if (end == std::string::npos) end = l.Key.size();
                const std::string leg = l.Key.substr(from, end - from);
                EXPECT_FALSE(GetMapPath(leg).empty()) << leg << " of " << l.Key;
                from = end + 1;
            }
            // The source code is the three characters after an optional '@'; the target comes from
            // GetMapTo.
            EXPECT_TRUE(IsFile(GetPalPath(l.Key.substr(l.Key[0] == '@' ? 1 : 0, 3)))) << l.Key;
            EXPECT_TRUE(IsFile(GetPalPath(GetMapTo(l.Key)))) << l.Key;
        }
    }
    // Restores the global map and language state and the palette list for later tests.
    optRevrsMap = false;
    ResetMapLookup();
    ResetLanguage();
    AllPals.clear();
    AllPalCount = 0;
}

TEST_F(ShippedData, StitchCraftCodeTablesHoldTheBrandsAndThreadTypesWithUniqueCodes) {
    std::vector<std::pair<int, std::string>> brands{{0, "Other"}}, types;
    // Codes are 1 plus the brand's index; code 0 is "Other", so there are 14 entries with 13
    // brands.
    for (size_t i = 0; i < Brands().size(); ++i) brands.emplace_back(int(i) + 1, Brands()[i].Name);
    for (int i = 0; i < 6; ++i) types.emplace_back(i + 1, ThreadTypeNames[i]);
    ASSERT_EQ(brands.size(), 14u);
    EXPECT_EQ(brands[1].second, "DMC");
    EXPECT_EQ(brands[13].second, "Y/D");
    // The type names are the language file's, in English.
    LdLang();
    for (int i = 0; i < 6; ++i) EXPECT_EQ(types[size_t(i)].second, GetText(0x7121 + i));

    for (const auto& [file, want] : {std::pair{"STIBRD.tbx", brands}, std::pair{"STITYP.tbx", types}}) {
        MemRowList list;
        LdTbx(list, PalDir / file);
        // Each table must hold the expected code in ItemData and the expected name, row for row,
        // and no code may repeat.
        ASSERT_EQ(list.ListCount(), int(want.size())) << file;
        std::set<int32_t> codes;
        for (int i = 0; i < list.ListCount(); ++i) {
            EXPECT_EQ(list.ItemData(i), want[size_t(i)].first) << file << " " << i;
            EXPECT_EQ(list.List(i), want[size_t(i)].second) << file << " " << i;
            codes.insert(list.ItemData(i));
        }
        EXPECT_EQ(codes.size(), want.size()) << file;
    }
}
