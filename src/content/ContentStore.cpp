#include "ContentStore.h"

#include <QFile>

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
    }
    Q_UNREACHABLE();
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

std::unique_ptr<QIODevice> OpenItem(QStringView name, ItemType type)
{
    if (!isPlainName(name))
        throw ItemNotFound(name);
    auto item = std::make_unique<QFile>(folderOf(type) + foldedName(name));
    if (!item->open(QIODevice::ReadOnly))
        throw ItemNotFound(name);
    return item;
}

QByteArray ReadItem(QStringView name, ItemType type)
{
    return OpenItem(name, type)->readAll();
}

QString ArticleItemName(int number)
{
    return u"Resource_"_s + QString::number(number);
}

QString ChartItemName(int number)
{
    return u"JpgImage_"_s + QString::number(number);
}

} // namespace Content
