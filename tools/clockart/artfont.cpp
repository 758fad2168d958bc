#include "artfont.h"

#include <QFileInfo>
#include <QFontDatabase>
#include <QRawFont>

namespace ArtFont {

std::optional<QFont> load(const QString &requiredText, QString *error)
{
    if (!QFileInfo::exists(QString::fromLatin1(filePath))) {
        *error
            = QStringLiteral("font file %1 is missing; install the Debian package fonts-noto-cjk")
                  .arg(QString::fromLatin1(filePath));
        return std::nullopt;
    }

    const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(filePath));
    if (id < 0) {
        *error
            = QStringLiteral("font file %1 could not be loaded").arg(QString::fromLatin1(filePath));
        return std::nullopt;
    }
    if (!QFontDatabase::applicationFontFamilies(id).contains(QString::fromLatin1(family))) {
        *error = QStringLiteral("font file %1 does not contain the family \"%2\"")
                     .arg(QString::fromLatin1(filePath), QString::fromLatin1(family));
        return std::nullopt;
    }

    QFont font(QString::fromLatin1(family));
    font.setWeight(QFont::Bold);
    // No fallback to other fonts and no hinting: glyph outlines then depend
    // on the font file alone.
    font.setStyleStrategy(QFont::StyleStrategy(QFont::NoFontMerging | QFont::PreferOutline));
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setPixelSize(64);

    const QRawFont raw = QRawFont::fromFont(font);
    for (const QChar c : requiredText) {
        if (!c.isSpace() && !raw.supportsCharacter(c)) {
            *error = QStringLiteral("font \"%1\" has no glyph for '%2'")
                         .arg(QString::fromLatin1(family), c);
            return std::nullopt;
        }
    }
    return font;
}

QFont sized(const QFont &font, int pixelSize)
{
    QFont copy(font);
    copy.setPixelSize(pixelSize);
    return copy;
}

} // namespace ArtFont
