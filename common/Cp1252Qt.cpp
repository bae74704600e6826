#include "common/Cp1252Qt.h"

#include <QList>

#include "common/Cp1252.h"

namespace cp1252 {

QString toQString(std::string_view bytes) {
  QString out;
  out.reserve(static_cast<qsizetype>(bytes.size()));
  for (char c : bytes)
    out.append(QChar(static_cast<char16_t>(toUnicode(static_cast<unsigned char>(c)))));
  return out;
}

std::string fromQString(const QString &text) {
  std::string out;
  out.reserve(static_cast<std::size_t>(text.size()));
  // Walk code points, so a character outside the BMP becomes one '?'.
  for (const char32_t cp : text.toUcs4())
    out += static_cast<char>(fromUnicode(cp));
  return out;
}

} // namespace cp1252
