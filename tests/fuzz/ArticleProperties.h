#pragma once

#include "ArticleFormat.h"

#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>

#include <exception>

namespace FuzzArticle {

/// What must hold for the text DecodeArticle() makes of any bytes at all. Returns an empty
/// string when everything holds, else what broke. Shared by the libFuzzer target and the
/// regression suite that replays the corpus, so a finding means the same thing in both.
inline QString CheckDecodedArticle(QByteArrayView bytes)
{
    // Decoding only throws where Qt cannot convert GBK; with ICU it must never throw.
    static const bool gbkAvailable = QStringDecoder("GBK").isValid();
    QString text;
    try {
        text = Content::DecodeArticle(bytes);
    } catch (const std::exception &error) {
        if (gbkAvailable)
            return QStringLiteral("threw although Qt decodes GBK: ")
                + QString::fromUtf8(error.what());
        return {};
    }

    if (!text.isEmpty() && !text.endsWith(QStringLiteral("\r\n")))
        return QStringLiteral("a non-empty text does not end in CR LF");
    if (text.contains(QStringLiteral("<br>")))
        return QStringLiteral("a <br> survived");
    if (text.contains(QChar(u'\0')))
        return QStringLiteral("the text holds a NUL");
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text.at(i);
        if (c == u'\r' && (i + 1 == size || text.at(i + 1) != u'\n'))
            return QStringLiteral("lone CR at %1").arg(i);
        if (c == u'\n' && (i == 0 || text.at(i - 1) != u'\r'))
            return QStringLiteral("lone LF at %1").arg(i);
    }
    return {};
}

} // namespace FuzzArticle
