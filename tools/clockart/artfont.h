#pragma once

#include <QFont>
#include <QString>

#include <optional>

// The pictures are drawn with one fixed font file so that they come out the
// same on every machine, whatever else is installed.
namespace ArtFont {

// The file shipped by Debian's fonts-noto-cjk package.
inline constexpr char filePath[] = "/usr/share/fonts/opentype/noto/NotoSerifCJK-Bold.ttc";
inline constexpr char family[] = "Noto Serif CJK SC";

// Registers the font file and checks that it covers `requiredText`.
// On failure the reason is stored in `error`.
std::optional<QFont> load(const QString &requiredText, QString *error);

// A copy of `font` at the given pixel size.
QFont sized(const QFont &font, int pixelSize);

} // namespace ArtFont
