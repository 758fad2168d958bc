/*
 * Checks how ContentStore finds items. readItem() and OpenItem() look up a name within a single
 * item type and ignore letter case, and a miss throws ItemNotFound with the item's name. It also
 * checks that an opened item cannot be written and that the per-period helpers build the expected
 * names.
 */
#include "ContentStore.h"

#include <QIODevice>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

class TestContentStore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void findsItemsWithoutRegardToCase_data();
    void findsItemsWithoutRegardToCase();
    void missingItemsAreReportedByName_data();
    void missingItemsAreReportedByName();
    void streamIsReadOnly();
    void itemNamesForPeriods();
};

void TestContentStore::findsItemsWithoutRegardToCase_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<Content::ItemType>("type");
    QTest::addColumn<QString>("sameAs");
    // Each row reads the item under two spellings and expects the same non-empty bytes.
    QTest::newRow("small letters") << u"resource_3"_s << Content::ItemType::Data << u"RESOURCE_3"_s;
    QTest::newRow("mixed case") << u"Resource_3"_s << Content::ItemType::Data << u"RESOURCE_3"_s;
    QTest::newRow("capitals") << u"RESOURCE_3"_s << Content::ItemType::Data << u"resource_3"_s;
    QTest::newRow("two digits") << u"Resource_12"_s << Content::ItemType::Data << u"RESOURCE_12"_s;
    QTest::newRow("style") << u"IcebergClassico"_s << Content::ItemType::Style
                           << u"ICEBERGCLASSICO"_s;
}

void TestContentStore::findsItemsWithoutRegardToCase()
{
    QFETCH(QString, name);
    QFETCH(Content::ItemType, type);
    QFETCH(QString, sameAs);
    const QByteArray bytes = Content::readItem(name, type);
    QVERIFY(!bytes.isEmpty());
    QCOMPARE(bytes, Content::readItem(sameAs, type));
}

void TestContentStore::missingItemsAreReportedByName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<Content::ItemType>("type");
    // No item is stored under 13 or 0, and a leading zero is not read as the number 3.
    QTest::newRow("number 13") << u"Resource_13"_s << Content::ItemType::Data;
    QTest::newRow("number 0") << u"Resource_0"_s << Content::ItemType::Data;
    QTest::newRow("leading zero") << u"Resource_03"_s << Content::ItemType::Data;
    QTest::newRow("empty") << QString() << Content::ItemType::Data;
    // Kinds are kept apart: the theme is no data item and an article is no theme.
    QTest::newRow("style as data") << u"IcebergClassico"_s << Content::ItemType::Data;
    QTest::newRow("data as style") << u"Resource_1"_s << Content::ItemType::Style;
    // A name is one plain word; anything that looks like a path names nothing.
    QTest::newRow("path outside") << u"../VCLSTYLE/ICEBERGCLASSICO"_s << Content::ItemType::Data;
    QTest::newRow("absolute") << u"/items/RCDATA/RESOURCE_1"_s << Content::ItemType::Data;
    // A name with a non-ASCII letter matches nothing, though it differs from an existing name only
    // by an accent.
    QTest::newRow("non-ASCII letter") << u"résource_1"_s << Content::ItemType::Data;
}

void TestContentStore::missingItemsAreReportedByName()
{
    QFETCH(QString, name);
    QFETCH(Content::ItemType, type);
    try {
        Content::OpenItem(name, type);
        // Reached only if OpenItem returns instead of throwing.
        QFAIL("the item was found");
    } catch (const Content::ItemNotFound &error) {
        // The message repeats the name as given, so the empty name yields "Resource  not found"
        // with two spaces.
        QCOMPARE(error.message(), u"Resource "_s + name + u" not found"_s);
    }
}

void TestContentStore::streamIsReadOnly()
{
    // OpenItem hands back sole ownership of the device.
    const std::unique_ptr<QIODevice> item = Content::OpenItem(u"Resource_1"_s);
    QVERIFY(item->isReadable());
    QVERIFY(!item->isWritable());
    // write() on a device not open for writing returns -1 rather than throwing.
    QCOMPARE(item->write("x"), qint64(-1));
}

void TestContentStore::itemNamesForPeriods()
{
    // Each name is a prefix plus the number, with no zero padding.
    QCOMPARE(Content::articleItemName(7), u"Resource_7"_s);
    QCOMPARE(Content::chartItemName(12), u"JpgImage_12"_s);
}

QTEST_APPLESS_MAIN(TestContentStore)
#include "tst_contentstore.moc"
