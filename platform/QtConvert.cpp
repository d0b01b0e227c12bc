#include "platform/QtConvert.h"

#include "foundation/Cp1252.h"

namespace tf {

QString ToQ(std::string_view cp1252) { return QString::fromStdU16String(Cp1252ToUtf16(cp1252)); }

std::string FromQ(const QString& s) { return Utf16ToCp1252(s.toStdU16String()); }

QColor ToQColor(int32_t bgr) {
    if (bgr < 0) return {};
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

int32_t FromQColor(const QColor& c) {
    if (!c.isValid()) return -1;
    return c.red() | (c.green() << 8) | (c.blue() << 16);
}

} // namespace tf
