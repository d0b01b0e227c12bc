/*
 * Sorts errno values into the few FileFault kinds a user can act on, and appends each kind's
 * language text to a failure message. FaultOf never yields ReadOnlyFile or Link, so only callers
 * set those.
 */
#include "foundation/FileFault.h"

#include "foundation/Language.h"

#include <cerrno>

namespace tf {

FileFault FaultOf(int err) {
    switch (err) {
    case ENOSPC:
    case EDQUOT:
        return FileFault::NoSpace;
    case EACCES:
    case EPERM:
        return FileFault::NoPermission;
    case EROFS:
        return FileFault::ReadOnly;
    default:
        return FileFault::Other;
    }
}

std::string FaultText(FileFault fault) {
    switch (fault) {
    case FileFault::NoSpace:
        return GetText(0x1249);
    case FileFault::NoPermission:
        return GetText(0x124A);
    case FileFault::ReadOnly:
        return GetText(0x124B);
    case FileFault::ReadOnlyFile:
        return GetText(0x1290);
    case FileFault::Link:
        return GetText(0x1291);
    default:
        return {};
    }
}

std::string WithFault(std::string text, FileFault fault) {
    // None and Other have empty text, so the message comes back unchanged.
    if (const std::string reason = FaultText(fault); !reason.empty()) text += "\n\n" + reason;
    return text;
}

} // namespace tf
