#pragma once
// The name rules of the palette editor: how a typed title, web address, reference or description is
// cleaned when the user leaves its box, and whether a title is taken already.
//
// Rules come from two exception files, the shipped PalDir/_NmExPst.txt and the user's own
// DatDir/_NmExUsr.txt (either may be missing), one rule a line. A title or description is upper-cased,
// the words the rules protect are swapped for markers, the text is capitalised word by word, and the
// markers are swapped back for the rules' own spelling.

#include "foundation/RowList.h"
#include "library/FileFormats.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tf {

struct NmExRule {
    bool IsNameRule = false; // a title rule (a plain line); false for "D:", "DR:" and "DC:"
    bool IsContains = false; // "DC:": the pattern is a fragment replaced wherever it stands
    std::string Pattern;     // upper case
    std::string Marker;      // "~", the rule number with three digits or more, "~"
    std::string Text;        // the spelling or replacement as the file writes it
};

inline constexpr int TxtDefPalName = 0x710F; // the title of a palette not named yet

// The marker of rule `number` (1-based): "~001~" .. "~999~", then "~1000~" and on, so that every
// rule has its own.
std::string NmExMarker(int number);
// The rule of one line of an exception file, numbered `number`; false for a comment, an empty line
// or one that holds nothing but double quotes.
bool ParseNmExLine(std::string_view line, int number, NmExRule& rule);
// The largest exception file: a line for each of the 32767 rules a 16-bit count numbers, each of
// the 256 bytes of the line reader. A larger file gives no rules.
inline constexpr uint64_t NmExFileMax = 32767 * 256;

// Appends the rules of one file (nothing when it is missing or cannot be read) to `rules`. Every
// line is a line, the last one too, of any length, ended by CR LF, LF or a lone CR; a file that
// begins with a UTF-8 byte-order mark is read as UTF-8.
void RdNmExFile(const std::filesystem::path& path, std::vector<NmExRule>& rules);
// The shipped rules, then the user's.
std::vector<NmExRule> RdNmEx();

// The text with one rule applied; unchanged when the rule is not of the kind `isName` asks for.
std::string ApplyNmEx(std::string_view text, const NmExRule& rule, bool isName);

// True when `text` equals a title of `titles` without regard to case. `ownTitle` (the title of the
// palette being modified, "" for none) is never taken: its row in the list is passed over.
bool PalNameUsed(std::string_view text, const RowList& titles, std::string_view ownTitle = {});

struct PalTxtResult {
    std::string Text;
    bool Bracketed = false; // the title was taken: brackets were put around it
};

// Cleans the text of box `box` of the palette editor: 0 title, 1 and 2 web addresses, 3 reference,
// 4 description, 5..7 colour parts (only trimmed). `used` tells whether a title is taken. Titles
// and descriptions come out at most 255 bytes long; a bracketed title is cut inside its brackets.
PalTxtResult CleanPalTxt(int box, std::string_view text, const std::vector<NmExRule>& rules,
                         const std::function<bool(std::string_view)>& used);

} // namespace tf
