// The window on a screen of twice the pixel density, as the snapshot tool renders it with
// QT_SCALE_FACTOR=2: every page at twice the size, and drawn at that density rather than drawn
// at the ordinary one with every pixel doubled.

#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// The window's fixed size in logical pixels, doubled.
constexpr QSize ScaledWindow(2 * 981, 2 * 698);

// The share of aligned 2x2 pixel blocks whose four pixels are not all alike. A picture drawn
// at the normal density and doubled has none; text and lines drawn at twice the density have
// their edges inside the blocks.
double detailedBlockShare(const QImage &picture)
{
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    qint64 blocks = 0;
    qint64 detailed = 0;
    for (int y = 0; y + 1 < image.height(); y += 2) {
        const auto *upper = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        const auto *lower = reinterpret_cast<const QRgb *>(image.constScanLine(y + 1));
        for (int x = 0; x + 1 < image.width(); x += 2) {
            ++blocks;
            const QRgb first = upper[x];
            if (upper[x + 1] != first || lower[x] != first || lower[x + 1] != first)
                ++detailed;
        }
    }
    return blocks ? double(detailed) / double(blocks) : 0.0;
}

} // namespace

class TestHiDpi : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void pageAtTwiceTheDensity_data();
    void pageAtTwiceTheDensity();

private:
    QTemporaryDir m_folder;
};

void TestHiDpi::initTestCase()
{
    QVERIFY(m_folder.isValid());
    QProcess snapshot;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    environment.insert(u"QT_SCALE_FACTOR"_s, u"2"_s);
    snapshot.setProcessEnvironment(environment);
    snapshot.setProcessChannelMode(QProcess::ForwardedChannels);
    snapshot.start(QStringLiteral(TESSAMID_SNAPSHOT_TOOL), { m_folder.path() });
    QVERIFY(snapshot.waitForFinished(120'000));
    QCOMPARE(snapshot.exitStatus(), QProcess::NormalExit);
    QCOMPARE(snapshot.exitCode(), 0);
}

void TestHiDpi::pageAtTwiceTheDensity_data()
{
    QTest::addColumn<QString>("picture");
    QTest::newRow("clock") << u"1-clock.png"_s;
    QTest::newRow("reader") << u"2-reader.png"_s;
    QTest::newRow("chart") << u"3-chart.png"_s;
    QTest::newRow("origins") << u"4-origins.png"_s;
    QTest::newRow("about") << u"5-about.png"_s;
}

void TestHiDpi::pageAtTwiceTheDensity()
{
    QFETCH(QString, picture);
    const QImage image(m_folder.filePath(picture));
    QVERIFY2(!image.isNull(), qPrintable(picture + u" is missing"_s));
    QCOMPARE(image.size(), ScaledWindow);

    // Even the about page, mostly empty panel, has about 3% of its blocks in detail; a page
    // with its pixels doubled has none.
    const double share = detailedBlockShare(image);
    QVERIFY2(share >= 0.01,
        qPrintable(u"only %1% of the picture has detail finer than two pixels"_s.arg(
            share * 100, 0, 'f', 2)));
}

QTEST_GUILESS_MAIN(TestHiDpi)
#include "tst_hidpi.moc"
