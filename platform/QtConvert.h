#pragma once
// The one place where core values become Qt values: cp1252 texts, 0x00BBGGRR colours and the files
// Qt reads.

#include "foundation/BinaryIo.h"

#include <QColor>
#include <QFile>
#include <QString>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace tf {

QString ToQ(std::string_view cp1252);
// Characters without a cp1252 byte become '?'.
std::string FromQ(const QString& s);

// -1 (unknown) gives an invalid QColor.
QColor ToQColor(int32_t bgr);
// An invalid colour gives -1.
int32_t FromQColor(const QColor& c);

// Opens `device` on `path` for reading through the program's one reader (OpenForReading): a FIFO or
// a device in the file's place is refused without waiting, and so is a file larger than maxBytes.
// The QFile is named after the path, so that Qt's picture readers go by its extension. False when
// it cannot be opened; `why`, when given, tells why.
bool OpenQFile(QFile& device, const std::filesystem::path& path, uint64_t maxBytes, ReadFault* why = nullptr);

} // namespace tf
