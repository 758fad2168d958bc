#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>

namespace Content {

/// Decodes article bytes into lines: a UTF-8, UTF-16 LE or BE byte-order mark chooses that
/// encoding, else GBK; lines end at CR LF, CR or LF; a NUL ends the text; undecodable bytes become
/// U+FFFD.
QStringList decodeArticleLines(QByteArrayView bytes);

/// Joins decoded lines into the text to show: every line followed by CR LF, then every "<br>"
/// (in small letters) replaced by CR LF.
QString joinArticleLines(const QStringList &lines);

/// The text to show for an article's bytes: decodeArticleLines() then joinArticleLines().
QString DecodeArticle(QByteArrayView bytes);

} // namespace Content
