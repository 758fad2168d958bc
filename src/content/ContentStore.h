#pragma once

#include "Error.h"

#include <QString>
#include <QStringView>

#include <memory>

class QIODevice;

namespace Content {

/// Kinds of item the program carries. Plain data (articles, charts) and the window's theme live
/// apart, so that a theme can never be opened as an article or the other way round.
enum class ItemType { Data, Style };

/// An item that is not carried. The message reads "Resource NAME not found".
class ItemNotFound : public Platform::Error
{
public:
    explicit ItemNotFound(QStringView name);
};

/// Opens the carried item \a name for reading, without regard to the case of its letters
/// ("Resource_3", "RESOURCE_3" and "resource_3" are one item). The caller owns the stream.
/// Throws ItemNotFound when no such item is carried.
std::unique_ptr<QIODevice> OpenItem(QStringView name, ItemType type = ItemType::Data);

/// The whole content of item \a name. Throws ItemNotFound like OpenItem().
QByteArray ReadItem(QStringView name, ItemType type = ItemType::Data);

/// Tests: while an override lives, items are looked up under \a root (a resource folder such as
/// ":/fixtures") instead of the items the program carries.
class ItemRootOverride
{
    Q_DISABLE_COPY_MOVE(ItemRootOverride)

public:
    explicit ItemRootOverride(QString root);
    ~ItemRootOverride();

private:
    QString m_previous;
};

/// The name of the article item of period \a number (1..12), "Resource_" and the number.
QString ArticleItemName(int number);
/// The name of the chart item of period \a number (1..12), "JpgImage_" and the number.
QString ChartItemName(int number);

} // namespace Content
