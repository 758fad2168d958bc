#include "ContentStore.h"

#include <QDir>
#include <QFile>
#include <QResource>

#include <algorithm>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace Content {

namespace {

// Items are stored under upper-case names, the way the lookup folds what it is asked for.
// Only ASCII letters fold: any other character is looked up as it stands.
QString foldedName(QStringView name)
{
    QString folded = name.toString();
    for (QChar &c : folded) {
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - u'a' + u'A');
    }
    return folded;
}

// An item name is a single path component made of letters, digits and underscores. Anything
// else (a slash, a dot, a colon) could reach outside the folder of its kind, so it names no item.
bool isPlainName(QStringView name)
{
    if (name.isEmpty())
        return false;
    return std::all_of(name.begin(), name.end(), [](QChar c) {
        return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9')
            || c == u'_';
    });
}

QString &itemRoot()
{
    static QString root = u":/items"_s;
    return root;
}

QString folderOf(ItemType type)
{
    switch (type) {
    case ItemType::Data:
        return itemRoot() + u"/RCDATA/"_s;
    case ItemType::Style:
        return itemRoot() + u"/VCLSTYLE/"_s;
    case ItemType::Layout:
        return itemRoot() + u"/LAYOUT/"_s;
    }
    Q_UNREACHABLE();
}

// The name in a sheet's first line, "/* Style: NAME */"; empty when the line is not such a comment.
QString styleNameInSheet(QStringView sheet)
{
    QStringView line = sheet.left(sheet.indexOf(u'\n')).trimmed();
    if (!line.startsWith(u"/*") || !line.endsWith(u"*/"))
        return {};
    line = line.sliced(2, line.size() - 4).trimmed();
    if (!line.startsWith(u"Style:"))
        return {};
    return line.sliced(6).trimmed().toString();
}

} // namespace

ItemNotFound::ItemNotFound(QStringView name)
    : Platform::Error(u"Resource "_s + name + u" not found"_s)
{ }

ItemRootOverride::ItemRootOverride(QString root)
    : m_previous(std::exchange(itemRoot(), std::move(root)))
{ }

ItemRootOverride::~ItemRootOverride()
{
    itemRoot() = m_previous;
}

QString itemPath(QStringView name, ItemType type)
{
    if (!isPlainName(name))
        throw ItemNotFound(name);
    QString path = folderOf(type) + foldedName(name);
    if (!QFile::exists(path))
        throw ItemNotFound(name);
    return path;
}

std::unique_ptr<QIODevice> OpenItem(QStringView name, ItemType type)
{
    if (!isPlainName(name))
        throw ItemNotFound(name);
    auto item = std::make_unique<QFile>(folderOf(type) + foldedName(name));
    if (!item->open(QIODevice::ReadOnly))
        throw ItemNotFound(name);
    return item;
}

QByteArray itemBytes(QStringView name, ItemType type)
{
    const QResource item(itemPath(name, type));
    if (item.isValid() && item.compressionAlgorithm() == QResource::NoCompression) {
        return QByteArray::fromRawData(
            reinterpret_cast<const char *>(item.data()), qsizetype(item.size()));
    }
    return readItem(name, type);
}

QByteArray readItem(QStringView name, ItemType type)
{
    return OpenItem(name, type)->readAll();
}

QString readLayoutText(QStringView name)
{
    QString text = QString::fromUtf8(readItem(name, ItemType::Layout));
    if (text.endsWith(u'\n'))
        text.chop(1);
    return text;
}

QString iconItemName(int size)
{
    return u"Icon_"_s + QString::number(size);
}

std::optional<CarriedStyle> findStyle(QStringView name)
{
    const QStringList entries = QDir(folderOf(ItemType::Style)).entryList(QDir::Files, QDir::Name);
    for (const QString &entry : entries) {
        QString sheet = QString::fromUtf8(readItem(entry, ItemType::Style));
        QString styleName = styleNameInSheet(sheet);
        if (!styleName.isEmpty() && styleName.compare(name, Qt::CaseInsensitive) == 0)
            return CarriedStyle { std::move(styleName), std::move(sheet) };
    }
    return std::nullopt;
}

QString articleItemName(int number)
{
    return u"Resource_"_s + QString::number(number);
}

QString chartItemName(int number)
{
    return u"JpgImage_"_s + QString::number(number);
}

} // namespace Content
