#include "exchange/core/FileNames.h"

#include "foundation/Cp1252.h"
#include "foundation/Folders.h"

namespace tf {

std::string FileTitle(const std::filesystem::path& path) {
    std::string text = path.filename().string();
    try {
        text = Utf16ToCp1252Letters(path.filename().u16string());
    } catch (...) {
        // Not UTF-8 (a name written by a program of another system): keep its bytes.
    }
    return GetPathPart(4, text);
}

std::string PathText(const std::filesystem::path& path) {
    try {
        return Utf16ToCp1252(path.u16string());
    } catch (...) {
        return path.string();
    }
}

std::filesystem::path NameToPath(std::string_view cp1252) {
    return std::filesystem::path(Cp1252ToUtf16(cp1252));
}

} // namespace tf
