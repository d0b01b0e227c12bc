// tf-datagen: writes the shipped thread data, thread templates and sounds at build time.
//
//   tf-datagen threads <sources folder> <palettes folder> <maps folder> <notes file>
//     (prints the report of the map corrections it applied)
//   tf-datagen skeins <palettes folder>
//   tf-datagen sounds <sounds folder>
//   tf-datagen maplists <data folder>
//
// Exits with 1 and a message on standard error when a source cannot be read or a file cannot be
// written, so that the build stops.

#include "foundation/BinaryIo.h"
#include "foundation/Folders.h"
#include "foundation/Language.h"
#include "foundation/Options.h"
#include "library/FileFormats.h"
#include "library/MapFiles.h"
#include "library/MapLists.h"
#include "tools/SkeinTemplates.h"
#include "tools/Sounds.h"
#include "tools/ThreadSources.h"

#include <filesystem>
#include <iostream>
#include <stdexcept>
#include <utility>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace tf;
using namespace tf::datagen;

namespace {

struct Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

void makeDir(const fs::path& dir) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (!fs::is_directory(dir)) throw Failure("cannot create " + dir.string());
}

void write(const fs::path& path, const std::string& bytes) {
    if (!WriteFileAtomic(path, bytes)) throw Failure("cannot write " + path.string());
}

// The code tables of the StitchCraft export: the shipped brands in the order of the brand table
// (codes 1 to 13, "Other" 0) and the six thread types of a palette file (codes 1 to 6). Codes once
// shipped are never renumbered: new brands and types get new codes at the end.
CodeTable brandCodes() {
    CodeTable t{"StitchCraft brands", {{0, "Other"}}};
    uint8_t code = 1;
    for (const BrandInfo& b : Brands()) t.Items.push_back({code++, b.Name});
    return t;
}

CodeTable threadTypeCodes() {
    CodeTable t{"StitchCraft thread types", {}};
    uint8_t code = 1;
    for (const char* type : ThreadTypeNames) t.Items.push_back({code++, type});
    return t;
}

void threads(const fs::path& sources, const fs::path& palDir, const fs::path& mapDir, const fs::path& notes) {
    ThreadData data = BuildThreadData(LoadSources(sources));
    makeDir(palDir);
    makeDir(mapDir);
    for (const auto& [name, pal] : data.Palettes)
        if (!WritePalette(palDir / name, pal)) throw Failure("cannot write " + (palDir / name).string());
    for (const auto& [name, map] : data.Maps) {
        if (!WriteMap(mapDir / name, map)) throw Failure("cannot write " + (mapDir / name).string());
        // A map back to DMC turns direct or reverse with the sources; the other form from an
        // earlier build would otherwise stay beside it and be listed too.
        std::error_code ec;
        fs::remove(mapDir / (name[0] == '@' ? name.substr(1) : "@" + name), ec);
    }
    for (const auto& [name, table] :
         {std::pair{"STIBRD.tbx", brandCodes()}, std::pair{"STITYP.tbx", threadTypeCodes()}})
        if (!WriteCodeTable(palDir / name, table)) throw Failure("cannot write " + (palDir / name).string());
    std::string text = "What the build of the shipped thread data corrected, dropped or derived:\n";
    for (const std::string& n : data.Notes) text += "- " + n + "\n";
    text += "\n";
    for (const std::string& line : data.Report) {
        text += line + "\n";
        std::cout << line << "\n";
    }
    write(notes, text);
}

void skeins(const fs::path& palDir) {
    makeDir(palDir);
    for (int style = 0; style < SkeinStyles; ++style)
        write(palDir / ("_Thread" + std::to_string(style) + ".bmp"), SkeinBmp(style));
}

void sounds(const fs::path& sndDir) {
    makeDir(sndDir);
    write(sndDir / "TessoraineFloss1.wav", WavBytes(ClickSound()));
    write(sndDir / "TessoraineFloss2.wav", WavBytes(ChimeSound()));
}

void maplists(const fs::path& prg) {
    // Over the shipped palettes and maps alone, in English, with no target excluded.
    const fs::path none = prg / ".no-user-files";
    SetFolders(prg, none, none);
    DatDir = none;
    LdLang();
    for (const bool reverse : {false, true}) {
        optRevrsMap = reverse;
        MapState.MapCount = 0;
        MemRowList scratch;
        LstFiles(scratch, PalDir, "*.plx", AllPals, AllPalCount, LstClear);
        std::vector<std::string> codes;
        for (const FileRec& r : AllPals) codes.push_back(r.Name);
        const fs::path out = GetMapsDat(reverse ? 2 : 1, true);
        if (!WriteMapList(out, BuildMapList(codes, false))) throw Failure("cannot write " + out.string());
    }
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    try {
        if (args.size() == 5 && args[0] == "threads") {
            threads(args[1], args[2], args[3], args[4]);
        } else if (args.size() == 2 && args[0] == "skeins") {
            skeins(args[1]);
        } else if (args.size() == 2 && args[0] == "sounds") {
            sounds(args[1]);
        } else if (args.size() == 2 && args[0] == "maplists") {
            maplists(args[1]);
        } else {
            std::cerr << "usage: tf-datagen threads <sources> <palettes> <maps> <notes> | skeins <palettes> | "
                         "sounds <sounds> | maplists <data>\n";
            return 2;
        }
    } catch (const std::exception& e) {
        std::cerr << "tf-datagen: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
