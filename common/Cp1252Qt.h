#pragma once

#include <QString>

#include <string>
#include <string_view>

// Conversion between the code-page bytes model code carries and the QString
// of the windows. Characters the code page lacks become '?'.
namespace cp1252 {

QString toQString(std::string_view bytes);
std::string fromQString(const QString &text);

} // namespace cp1252
