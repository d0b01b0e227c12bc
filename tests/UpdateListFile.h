#pragma once
// The update list "_updates.dat" for the tests of the update check.

#include "foundation/BinaryIo.h"

#include <cstdint>
#include <string>

namespace tf::test {

// A list of one record of this program: `version`, a setup of `size` bytes with the digest `md5`
// ("" for none), an English and a French note.
inline std::string OneRecordList(int32_t version, int32_t size, const std::string& md5) {
    BinOut o;
    o.int16(1);
    o.int16(2);
    o.int32(version);
    o.int16(int16_t(4 + md5.size()));
    o.int32(size);
    o.chars(md5);
    for (const char* note : {"Brighter greens", "Verts plus vifs", "", ""}) PutBinStr(o, LenStr16, note);
    return o.bytes();
}

} // namespace tf::test
