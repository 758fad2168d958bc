/*
 * Registers the one font file and checks that it supplies the expected family. It then sets up a
 * bold, unhinted font that takes no glyphs from other fonts, and checks that every non-space
 * character of the required text has a glyph. Any failure returns nullopt and writes the reason to
 * *error. sized gives copies at other pixel sizes.
 */
#include "artfont.h"

#include <QFileInfo>
#include <QFontDatabase>
#include <QRawFont>

using namespace Qt::Literals::StringLiterals;

namespace ArtFont {

std::optional<QFont> load(const QString &requiredText, QString *error)
{
    const QString path = QString::fromLatin1(filePath);
    const QString familyName = QString::fromLatin1(family);
    // error is written through without a null check, so callers must pass a valid pointer.
    if (!QFileInfo::exists(path)) {
        *error = u"font file %1 is missing; install the Debian package fonts-noto-cjk"_s.arg(path);
        return std::nullopt;
    }

    const int id = QFontDatabase::addApplicationFont(path);
    if (id < 0) {
        *error = u"font file %1 could not be loaded"_s.arg(path);
        return std::nullopt;
    }
    if (!QFontDatabase::applicationFontFamilies(id).contains(familyName)) {
        *error = u"font file %1 does not contain the family \"%2\""_s.arg(path, familyName);
        return std::nullopt;
    }

    QFont font(familyName);
    font.setWeight(QFont::Bold);
    // No fallback to other fonts and no hinting: glyph outlines then depend
    // on the font file alone.
    font.setStyleStrategy(QFont::StyleStrategy(QFont::NoFontMerging | QFont::PreferOutline));
    font.setHintingPreference(QFont::PreferNoHinting);
    // Glyph coverage does not depend on size; callers set drawing sizes through sized().
    font.setPixelSize(64);

    const QRawFont raw = QRawFont::fromFont(font);
    for (const QChar c : requiredText) {
        // Spaces are skipped, as they need no glyph outline.
        if (!c.isSpace() && !raw.supportsCharacter(c)) {
            *error = u"font \"%1\" has no glyph for '%2'"_s.arg(familyName, c);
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
