#pragma once
// The texts the user reads, looked up by text id in the table of the chosen language file.
//
// A language file (LngDir/<optLanguage>.lng, cp1252, CR LF or LF lines of at most 254 characters)
// holds entries: a line of exactly four hexadecimal digits starts the entry of that id; the lines
// after it, trimmed of blanks, are its text, joined by line feeds; "\N" adds one line feed; empty
// lines and lines starting with ";" are comments. Lines before the first id belong to no entry.
//
// In a text, %1..%4 are placeholders, @n(singular,plural) chooses by the number in argument n
// (the singular only for exactly 1), @XXXX (four upper-case hex digits) inserts the text of
// another id, "&&" is a literal "&", and a single "&" marks a hot key, kept only while optShwHKeys
// is on. An argument goes in as it is: its "&" is a literal "&", and its "@", "%2" or "@1(" are
// never read as marks.

#include "foundation/LookupTable.h"

#include <string>
#include <string_view>
#include <vector>

namespace tf {

class RowList;

// Entries 1..TextCount in ascending order of id (Num = id, Key = text); entry 0 is unused.
inline std::vector<IdxRec> TextTab;
inline int TextCount = 0;
// True when neither the chosen language file nor the English one could be read.
inline bool LngMissing = false;

// Loads TextTab from the file of optLanguage; when that cannot be read (or optLanguage is not a
// bare name), optLanguage becomes "English" first. Without any file, or with a file that holds no
// id, the table is one empty entry of id 0, so that every other id shows as missing.
void LdLang();

// The text of an id with its substitutions; empty or all-blank arguments leave their placeholders
// and groups untouched. A missing id gives its four hex digits and "?". With ampEscape every "&"
// of the result is doubled, for a control that reads "&" as a hot-key mark; with padSpaces a blank
// is added on each side. Malformed groups are left as they stand and nesting stops after a few
// levels, so no text can loop.
std::string GetText(int id, std::string_view s1 = {}, std::string_view s2 = {}, std::string_view s3 = {},
                    std::string_view s4 = {}, bool ampEscape = false, bool padSpaces = false);

// Clears the list and adds prefix + base name for every language file that LdLang can open, in
// alphabetical order without regard to case.
void LstLangs(RowList& list, std::string_view prefix);

// Back to the one-entry table, for tests.
void ResetLanguage();

} // namespace tf
