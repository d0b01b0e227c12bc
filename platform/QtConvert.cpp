/*
 * Converts core values to and from Qt's: cp1252 text through UTF-16, 0x00BBGGRR integers to QColor
 * with -1 as invalid, and a read-only QFile on the descriptor from OpenForReading.
 */
#include "platform/QtConvert.h"

#include "foundation/Cp1252.h"

#include <unistd.h>

namespace tf {

QString ToQ(std::string_view cp1252) { return QString::fromStdU16String(Cp1252ToUtf16(cp1252)); }

std::string FromQ(const QString& s) { return Utf16ToCp1252(s.toStdU16String()); }

QColor ToQColor(int32_t bgr) {
    if (bgr < 0) return {};
    // Red is the low byte: 0x00336699 gives red 0x99, green 0x66, blue 0x33.
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

int32_t FromQColor(const QColor& c) {
    if (!c.isValid()) return -1;
    return c.red() | (c.green() << 8) | (c.blue() << 16);
}

bool OpenQFile(QFile& device, const std::filesystem::path& path, uint64_t maxBytes, ReadFault* why) {
    const int fd = OpenForReading(path, maxBytes, why);
    if (fd < 0) return false;
    device.setFileName(QFile::decodeName(QByteArray::fromStdString(path.native())));
    // With AutoCloseHandle the QFile owns fd once open succeeds; on failure it stays ours and is
    // closed below.
    if (device.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) return true;
    ::close(fd);
    if (why) *why = ReadFault::Unreadable;
    return false;
}

} // namespace tf
