#pragma once
// The platform parts that bring heavy libraries with them (the audio output, HTTP) are modules of
// their own, loaded at their first use rather than with the program, so that start-up maps only
// what the first window needs. They lie in ModuleDir beside the program's bin folder. A module
// stays loaded to the end of the process: the objects it made outlive any caller.

#include <QFunctionPointer>

namespace tf {

// The modules' folder, relative to the folder of the running executable.
inline constexpr const char* ModuleDir = "../lib/tessoraine-floss";

// Starts loading the module `name` (such as "tf-sound") on a thread of its own, unless it is
// loaded or loading already; ModuleFunction then waits for it.
void PreloadModule(const char* name);
// The function `symbol` of the module `name`, loading the module the first time; nullptr when the
// module or the function is missing.
QFunctionPointer ModuleFunction(const char* name, const char* symbol);

} // namespace tf
