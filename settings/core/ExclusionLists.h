#pragma once
// The two exclusion options as the options dialog edits them: optNoConvTo (palettes never offered as
// conversion targets) and optNoSuggIn (palettes that never give nearest-colour suggestions). Each
// is a list of palette codes joined by ";", with no ";" at either end, and "" when nothing is
// excluded. The dialog shows one row per palette file with a check box: a checked row is a palette
// that is not in the list being edited.

#include "library/MapFiles.h"

#include <string>
#include <string_view>
#include <vector>

namespace tf {

// The option's text after the check list is committed: the codes of the unchecked rows in list
// order, then the codes of `old` that have no row (`listed` holds every row's code: a palette file
// missing today, or a deleted palette) in their old order. When that gives the same codes as `old`,
// in any order, `old` is returned as it stands, so that a dialog left untouched changes nothing.
std::string CommitIgnList(std::string_view old, const std::vector<std::string>& listed,
                          const std::vector<std::string>& unchecked);

// True when going from `oldList` to `newList` adds or removes a code into which a map leads: a file
// "*-<code>.mpx" (without regard to case) in DatDir or MapDir. The map-file index and the user's
// map-list caches are stale then. Equal texts give false at once.
bool ChkNoConvMaps(std::string_view oldList, std::string_view newList);

} // namespace tf
