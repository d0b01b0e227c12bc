/*
 * Turns the dialog's check marks into the text of an exclusion option and tells whether a change
 * to optNoConvTo affects maps. touchesMaps lists DatDir and MapDir again for each code it tests.
 */
#include "settings/core/ExclusionLists.h"

#include "foundation/Folders.h"
#include "library/FileLists.h"

#include <algorithm>

namespace tf {

namespace {

bool contains(const std::vector<std::string>& codes, std::string_view code) {
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

bool hasMapInto(const std::string& code) {
    const std::string pattern = "*-" + code + ".mpx";
    for (const fs::path& dir : {DatDir, MapDir}) {
        if (dir.empty()) continue;
        for (const std::string& name : ListDir(dir))
            if (FileNameMatch(name, pattern)) return true;
    }
    return false;
}

// A code of `from` that `other` lacks and that a map leads into.
bool touchesMaps(const std::vector<std::string>& from, const std::vector<std::string>& other) {
    for (const std::string& code : from)
        if (!contains(other, code) && hasMapInto(code)) return true;
    return false;
}

} // namespace

std::string CommitIgnList(std::string_view old, const std::vector<std::string>& listed,
                          const std::vector<std::string>& unchecked) {
    const std::vector<std::string> oldCodes = SplitCodes(old);
    std::vector<std::string> codes = unchecked;
    for (const std::string& code : oldCodes)
        if (!contains(listed, code)) codes.push_back(code);

    // Compared as sorted copies. With old "a;b;x", rows a, b and c, and rows b and a unchecked,
    // codes are b;a;x, which equals old once sorted, so old is returned; unchecking b and c
    // instead gives "b;c;x".
    std::vector<std::string> a = codes, b = oldCodes;
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    if (a == b) return std::string(old);
    return JoinCodes(codes);
}

bool ChkNoConvMaps(std::string_view oldList, std::string_view newList) {
    if (oldList == newList) return false;
    const std::vector<std::string> oldCodes = SplitCodes(oldList), newCodes = SplitCodes(newList);
    // The first call finds the codes added, the second the codes removed.
    return touchesMaps(newCodes, oldCodes) || touchesMaps(oldCodes, newCodes);
}

} // namespace tf
