#pragma once
// What a list holds, for comparing with what a test expects: the rows' texts, and the references of
// the rows that name a thread.

#include "foundation/RowList.h"
#include "library/PaletteLoad.h"

#include <string>
#include <vector>

namespace tf::test {

inline std::vector<std::string> ListRows(const RowList& list) {
    std::vector<std::string> r;
    for (int i = 0; i < list.ListCount(); ++i) r.push_back(list.List(i));
    return r;
}

// The references (GetRef) of the thread rows and of those missing from the palette, not of the
// separators and group headers.
inline std::vector<std::string> ListRefs(const RowList& list) {
    std::vector<std::string> r;
    for (int i = 0; i < list.ListCount(); ++i)
        if (list.ItemData(i) >= RowMissing) r.push_back(GetRef(list.List(i)));
    return r;
}

} // namespace tf::test
