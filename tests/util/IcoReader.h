#pragma once

// Reading the Windows icon format in tests: the .ico file the program's executable carries and
// the resources it is compiled into. Every read is checked against the end of the bytes.

#include <QByteArray>
#include <QList>

#include <stdexcept>

namespace IcoReader {

/// The little-endian 16-bit word at \a at; throws std::out_of_range past the end.
inline quint16 word(const QByteArray &bytes, qsizetype at)
{
    if (at < 0 || at + 2 > bytes.size())
        throw std::out_of_range("past the end");
    // Byte by byte: GCC's bounds analysis takes an unaligned load for a read past an empty array.
    return quint16(uchar(bytes.at(at)) | uchar(bytes.at(at + 1)) << 8);
}

/// The little-endian 32-bit word at \a at; throws std::out_of_range past the end.
inline quint32 dword(const QByteArray &bytes, qsizetype at)
{
    if (at < 0 || at + 4 > bytes.size())
        throw std::out_of_range("past the end");
    return quint32(word(bytes, at)) | quint32(word(bytes, at + 2)) << 16;
}

/// One picture of an icon, as the .ico file's directory lists it, with its bytes.
struct Image
{
    int width = 0;
    int height = 0;
    int bitCount = 0; ///< as the directory gives it
    QByteArray bytes; ///< a bitmap (with its header) or a PNG
};

/// The type field of an .ico file's header: 1 for an icon (2 would be a cursor).
inline int type(const QByteArray &ico)
{
    return word(ico, 2);
}

/// The pictures of an .ico file, in the order of its directory.
inline QList<Image> images(const QByteArray &ico)
{
    QList<Image> images;
    const int count = word(ico, 4);
    for (int i = 0; i < count; ++i) {
        const qsizetype entry = 6 + 16 * i;
        if (entry + 16 > ico.size())
            throw std::out_of_range("directory past the end");
        Image image;
        image.width = quint8(ico.at(entry)) == 0 ? 256 : quint8(ico.at(entry));
        image.height = quint8(ico.at(entry + 1)) == 0 ? 256 : quint8(ico.at(entry + 1));
        image.bitCount = word(ico, entry + 6);
        const quint32 size = dword(ico, entry + 8);
        const quint32 offset = dword(ico, entry + 12);
        if (qint64(offset) + size > ico.size())
            throw std::out_of_range("picture past the end");
        image.bytes = ico.mid(offset, size);
        images.append(image);
    }
    return images;
}

} // namespace IcoReader
