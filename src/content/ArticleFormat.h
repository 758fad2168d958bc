#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>

namespace Content {

/// Decodes article bytes into lines. A UTF-8, UTF-16 LE or UTF-16 BE byte-order mark (tested
/// in that order) chooses that encoding and is skipped; bytes without a mark are GBK. Lines end
/// at CR LF, a lone CR or a lone LF; a NUL ends the text. Bytes the encoding cannot decode
/// become replacement characters.
QStringList decodeArticleLines(QByteArrayView bytes);

/// Joins decoded lines into the text to show: every line followed by CR LF, then every "<br>"
/// (in small letters) replaced by CR LF.
QString joinArticleLines(const QStringList &lines);

/// The text to show for an article's bytes: decodeArticleLines() then joinArticleLines().
QString DecodeArticle(QByteArrayView bytes);

} // namespace Content
