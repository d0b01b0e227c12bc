#pragma once
// Why a write or a removal failed, as far as the system tells: the reasons a user can act on, each
// with the sentence that says it in a failure message. Every other reason is Other, whose messages
// keep their own advice.

#include <string>

namespace tf {

enum class FileFault {
    None,
    Other,
    NoSpace,      // the disk (or the user's quota) is full
    NoPermission, // the system does not let the program change the file or its folder
    ReadOnly,     // the file system is mounted read-only
    ReadOnlyFile, // the user's file is read-only (it has no write permission)
    Link,         // the name is a link to something that is not a regular file of the user's
};

// The fault of an errno value; 0 and every value without a reason of its own give Other.
FileFault FaultOf(int err);
// The sentence that tells the fault and what to do about it; "" for None and Other.
std::string FaultText(FileFault fault);
// A failure message without advice of its own: `text`, then the fault's sentence as a paragraph of
// its own when there is one.
std::string WithFault(std::string text, FileFault fault);

} // namespace tf
