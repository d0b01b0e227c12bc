#pragma once
// The one place where core values become Qt values: cp1252 texts and 0x00BBGGRR colours.

#include <QColor>
#include <QString>

#include <cstdint>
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

} // namespace tf
