#pragma once

#include "Error.h"

#include <QString>
#include <QStringView>

#include <memory>
#include <optional>

class QIODevice;

namespace Content {

/// Kinds of item the program carries, each in a folder of its own, so that an item of one kind
/// can never be opened as another: a theme as an article, say.
enum class ItemType {
    Data, ///< the articles and charts of the periods
    Style, ///< the visual themes
    Layout, ///< the content of the window's stored layout: page texts, clock picture, icons
};

/// The items of the window's stored layout.
namespace LayoutItem {
inline constexpr QStringView Introduction = u"Intro";
inline constexpr QStringView Origins = u"Origins";
inline constexpr QStringView Status = u"Status";
inline constexpr QStringView ClockPicture = u"Clock";
} // namespace LayoutItem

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

/// Where item \a name is found, for Qt's functions that load a file by name when it is first
/// needed (icons, say). Throws ItemNotFound like OpenItem().
QString itemPath(QStringView name, ItemType type = ItemType::Data);

/// The whole content of item \a name without a copy, where the program carries it uncompressed;
/// a copy otherwise. The bytes stay valid for as long as the program runs. Throws ItemNotFound
/// like OpenItem().
QByteArray itemBytes(QStringView name, ItemType type = ItemType::Data);

/// The whole content of item \a name. Throws ItemNotFound like OpenItem().
QByteArray readItem(QStringView name, ItemType type = ItemType::Data);

/// The text of layout item \a name, stored as UTF-8 with a final line end, which the panels do not
/// show. Throws ItemNotFound like OpenItem().
QString readLayoutText(QStringView name);

/// The name of the window icon's item at \a size pixels, "Icon_" and the size.
QString iconItemName(int size);

/// A visual theme the program carries: a Qt style sheet whose first line names it, in a comment
/// "Style: NAME".
struct CarriedStyle
{
    QString name;
    QString sheet;
};

/// The carried theme called \a name, compared without regard to case; none when no theme of
/// that name is carried.
std::optional<CarriedStyle> findStyle(QStringView name);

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
QString articleItemName(int number);
/// The name of the chart item of period \a number (1..12), "JpgImage_" and the number.
QString chartItemName(int number);

} // namespace Content
