// The window on dense screens: the snapshot tool's pages at QT_SCALE_FACTOR=2, drawn at that
// density, and at each scale from 100 % to 200 % the window in a process of its own, every text
// whole inside its control and every picture drawn from its source for its size on the screen;
// also at the odd scales the program fits a window to a small screen at.

#include "Clock.h"
#include "ContentStore.h"
#include "Startup.h"
#include "StyleManager.h"
#include "Unit1.h"
#include "WindowSuite.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

// The window's fixed size in logical pixels, doubled.
constexpr QSize ScaledWindow(2 * 981, 2 * 698);

// Set in the process that checks the window at one scale: the pixel ratio it must have there.
constexpr char RatioVariable[] = "TESSAMID_HIDPI_RATIO";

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

int channelDistance(QRgb a, QRgb b)
{
    return std::max({ std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
        std::abs(qBlue(a) - qBlue(b)) });
}

// The bounds, in device pixels, of the ink \a drawn has on top of \a blank inside \a area: pixels
// differing by a third of the strongest difference, so that edges count alike for dark text on
// light and light text on colour.
QRect inkBounds(const QImage &drawn, const QImage &blank, const QRect &area)
{
    const QImage a = drawn.convertToFormat(QImage::Format_RGB32);
    const QImage b = blank.convertToFormat(QImage::Format_RGB32);
    const QRect within = area & a.rect() & b.rect();
    int strongest = 0;
    for (int y = within.top(); y <= within.bottom(); ++y) {
        const auto *p = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const auto *q = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        for (int x = within.left(); x <= within.right(); ++x)
            strongest = std::max(strongest, channelDistance(p[x], q[x]));
    }
    QRect ink;
    if (strongest == 0)
        return ink;
    for (int y = within.top(); y <= within.bottom(); ++y) {
        const auto *p = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const auto *q = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        for (int x = within.left(); x <= within.right(); ++x) {
            if (3 * channelDistance(p[x], q[x]) >= strongest)
                ink |= QRect(x, y, 1, 1);
        }
    }
    return ink;
}

// The size, in device pixels, of the ink of \a text drawn whole in \a font at \a ratio.
QSize wholeTextInk(const QString &text, const QFont &font, qreal ratio)
{
    const QFontMetricsF metrics(font);
    const QSizeF room(metrics.horizontalAdvance(text) + 4 * metrics.height(), 3 * metrics.height());
    QImage blank((room * ratio).toSize(), QImage::Format_RGB32);
    blank.setDevicePixelRatio(ratio);
    blank.fill(Qt::white);
    QImage drawn = blank;
    QPainter painter(&drawn);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QPointF(2 * metrics.height(), metrics.height() + metrics.ascent()), text);
    painter.end();
    return inkBounds(drawn, blank, drawn.rect()).size();
}

// A rectangle of logical pixels in the device pixels it covers.
QRect covered(const QRect &logical, qreal ratio)
{
    return QRectF(
        logical.x() * ratio, logical.y() * ratio, logical.width() * ratio, logical.height() * ratio)
        .toAlignedRect();
}

// The mean difference per colour channel of two pictures of one size, over the pixels \a opaque
// has no transparency at: where a picture lets the page through, the page is not the picture.
double meanDifference(const QImage &a, const QImage &b, const QImage &opaque)
{
    const QImage p = a.convertToFormat(QImage::Format_ARGB32);
    const QImage q = b.convertToFormat(QImage::Format_ARGB32);
    const QImage mask = opaque.convertToFormat(QImage::Format_ARGB32);
    qint64 sum = 0;
    qint64 pixels = 0;
    for (int y = 0; y < p.height(); ++y) {
        const auto *r = reinterpret_cast<const QRgb *>(p.constScanLine(y));
        const auto *s = reinterpret_cast<const QRgb *>(q.constScanLine(y));
        const auto *m = reinterpret_cast<const QRgb *>(mask.constScanLine(y));
        for (int x = 0; x < p.width(); ++x) {
            if (qAlpha(m[x]) != 255)
                continue;
            ++pixels;
            sum += std::abs(qRed(r[x]) - qRed(s[x])) + std::abs(qGreen(r[x]) - qGreen(s[x]))
                + std::abs(qBlue(r[x]) - qBlue(s[x]));
        }
    }
    return pixels ? double(sum) / (3.0 * double(pixels)) : 255.0;
}

} // namespace

// Run by TestHiDpi in a process of its own for each scale: the window as the program shows it,
// under its theme, at the scale the process was started with.
class WindowAtOneScale : public WindowSuite
{
    Q_OBJECT

public:
    WindowAtOneScale()
        : WindowSuite(QTime(11, 24, 23))
    { }

private Q_SLOTS:
    void initTestCase();
    void textIsWhole_data();
    void textIsWhole();
    void picturesFromTheirSources_data();
    void picturesFromTheirSources();

private:
    void showPageOf(const QWidget *control);

    qreal m_ratio = 1;
};

void WindowAtOneScale::initTestCase()
{
    Startup::prepareApplication(Startup::Look::Theme, Startup::MissingTheme::Quiet);
    QCOMPARE(Widgets::StyleManager::activeStyleName(), u"Iceberg Classico"_s);
    // One window for every test: the whole suite looks at it as it was first drawn.
    QVERIFY(showForm());
    m_form->Timer1Timer();
    m_form->ListBox1->setCurrentRow(6);

    // The scale this process was started at is the one the window is drawn at, to the 65536th
    // a widget is handed its ratio in.
    m_ratio = m_form->devicePixelRatioF();
    const double expected = qEnvironmentVariable(RatioVariable).toDouble();
    QVERIFY2(std::abs(m_ratio - expected) <= 1.0 / 65536,
        qPrintable(u"drawn at %1, not %2"_s.arg(m_ratio, 0, 'f', 6).arg(expected, 0, 'f', 6)));
}

void WindowAtOneScale::showPageOf(const QWidget *control)
{
    for (const QWidget *widget = control; widget; widget = widget->parentWidget()) {
        const int page = m_form->PageControl1->indexOf(const_cast<QWidget *>(widget));
        if (page >= 0) {
            m_form->PageControl1->setCurrentIndex(page);
            QApplication::processEvents();
            return;
        }
    }
}

void WindowAtOneScale::textIsWhole_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("item");
    QTest::newRow("button 退出") << u"Button1"_s << -1;
    QTest::newRow("button 软件更新") << u"Button2"_s << -1;
    QTest::newRow("button Zanthiel") << u"Button3"_s << -1;
    for (int tab = 0; tab < m_form->PageControl1->count(); ++tab) {
        QTest::addRow("page tab %s", qPrintable(m_form->PageControl1->tabText(tab)))
            << u"qt_tabwidget_tabbar"_s << tab;
    }
    // Row 7 is the chosen one, drawn in the selection's colours.
    for (int row = 0; row < m_form->ListBox1->count(); ++row) {
        QTest::addRow("period list row %s", qPrintable(m_form->ListBox1->item(row)->text()))
            << u"ListBox1"_s << row;
    }
    QTest::newRow("status bar") << u"StatusPanel"_s << -1;
    QTest::newRow("about label") << u"Label2"_s << -1;
}

// The text of a control is drawn whole: its ink, found by drawing the control once more with
// the text in a transparent colour, is as large as that of the same text drawn on its own in
// the control's font at this scale, and lies inside the control, clear of its border.
void WindowAtOneScale::textIsWhole()
{
    QFETCH(QString, control);
    QFETCH(int, item);
    QWidget *const widget = m_form->findChild<QWidget *>(control);
    QVERIFY(widget);
    showPageOf(widget);
    QVERIFY(widget->isVisible());

    QString text;
    QWidget *drawnOn = widget; // the widget whose pixels show the text
    QRect searched; // where its ink may be, in drawnOn's logical pixels
    QRect allowed; // where its ink must be
    QString hidingSheet; // the same control with its text in a transparent colour
    // The theme's buttons and tabs have a one-pixel border; text drawn on it is cut.
    constexpr QMargins border(1, 1, 1, 1);
    if (auto *const button = qobject_cast<QPushButton *>(widget)) {
        text = button->text();
        searched = button->rect();
        allowed = searched.marginsRemoved(border);
        hidingSheet = u"QPushButton { color: transparent; }"_s;
    } else if (auto *const tabs = qobject_cast<QTabBar *>(widget)) {
        text = tabs->tabText(item);
        searched = tabs->tabRect(item);
        allowed = searched.marginsRemoved(border);
        hidingSheet = u"QTabBar::tab, QTabBar::tab:selected { color: transparent; }"_s;
    } else if (auto *const list = qobject_cast<QListWidget *>(widget)) {
        text = list->item(item)->text();
        drawnOn = list->viewport();
        searched = list->visualItemRect(list->item(item));
        allowed = searched & drawnOn->rect();
        hidingSheet = u"QListWidget::item, QListWidget::item:selected "
                      u"{ color: transparent; selection-color: transparent; }"_s;
    } else if (auto *const label = qobject_cast<QLabel *>(widget)) {
        text = label->text();
        searched = label->rect();
        allowed = searched;
        hidingSheet = u"QLabel { color: transparent; }"_s;
    }
    QVERIFY2(!text.isEmpty(), "the control shows no text");

    const QImage shown = drawnOn->grab().toImage();
    widget->setStyleSheet(hidingSheet);
    const QRect searchedHidden = qobject_cast<QTabBar *>(widget)
        ? static_cast<QTabBar *>(widget)->tabRect(item)
        : searched;
    const QImage hidden = drawnOn->grab().toImage();
    widget->setStyleSheet(QString());
    // A transparent text moves nothing.
    QCOMPARE(searchedHidden, searched);
    QCOMPARE(hidden.size(), shown.size());

    const QRect ink = inkBounds(shown, hidden, covered(searched, m_ratio));
    const QSize whole = wholeTextInk(text, widget->font(), m_ratio);
    // The device pixels the control covers, those it shares with its neighbours among them.
    const QRect room = covered(allowed, m_ratio);
    const QString report = u"\"%1\" at %2: ink %3x%4 at (%5, %6), whole text %7x%8, room %9x%10 "
                           u"at (%11, %12)"_s.arg(text)
                               .arg(m_ratio)
                               .arg(ink.width())
                               .arg(ink.height())
                               .arg(ink.x())
                               .arg(ink.y())
                               .arg(whole.width())
                               .arg(whole.height())
                               .arg(room.width())
                               .arg(room.height())
                               .arg(room.x())
                               .arg(room.y());
    QVERIFY2(!ink.isEmpty(), qPrintable(report));
    // Glyphs land on fractional device pixels, so their edges may differ by a pixel or two.
    constexpr int Slack = 2;
    QVERIFY2(std::abs(ink.width() - whole.width()) <= Slack
            && std::abs(ink.height() - whole.height()) <= Slack,
        qPrintable(u"cut or shortened: "_s + report));
    QVERIFY2(room.contains(ink), qPrintable(u"on or beyond the edge: "_s + report));
}

void WindowAtOneScale::picturesFromTheirSources_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QByteArray>("source");
    QTest::newRow("clock ring chart")
        << u"Image2"_s
        << Content::readItem(Content::LayoutItem::ClockPicture, Content::ItemType::Layout);
    QTest::newRow("meridian chart of 午时")
        << u"Image1"_s << Content::readItem(Content::chartItemName(7));
}

// A picture on the screen is its source scaled once, straight to the device pixels it covers:
// not a copy made for another size and scaled again, which blurs it.
void WindowAtOneScale::picturesFromTheirSources()
{
    QFETCH(QString, box);
    QFETCH(QByteArray, source);
    QWidget *const widget = m_form->findChild<QWidget *>(box);
    QVERIFY(widget);
    showPageOf(widget);
    const QImage picture = QImage::fromData(source);
    QVERIFY(!picture.isNull());

    const QImage drawn = widget->grab().toImage();
    QCOMPARE(drawn.size(), (QSizeF(widget->size()) * m_ratio).toSize());
    const QImage once
        = picture.scaled(drawn.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // Drawn from the source another way, by a smooth painter, it differs by 0.6 at most; drawn
    // from a copy made for the box's logical size, by two or more.
    constexpr double Tolerance = 1.0;
    const double fromSource = meanDifference(drawn, once, once);
    QVERIFY2(fromSource < Tolerance,
        qPrintable(u"differs from its source scaled once by %1 per channel"_s.arg(fromSource)));

    // The check tells the two apart wherever they differ: on a scaled screen, for a picture
    // whose source is not already at the box's logical size.
    if (drawn.size() != widget->size() && picture.size() != widget->size()) {
        const QImage twice
            = picture.scaled(widget->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                  .scaled(drawn.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        const double fromCopy = meanDifference(drawn, twice, once);
        QVERIFY2(fromCopy >= Tolerance,
            qPrintable(
                u"as close to a rescaled copy (%1) as to its source (%2)"_s.arg(fromCopy).arg(
                    fromSource)));
    }
}

class TestHiDpi : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void pageAtTwiceTheDensity_data();
    void pageAtTwiceTheDensity();
    void windowAtScale_data();
    void windowAtScale();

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

void TestHiDpi::windowAtScale_data()
{
    QTest::addColumn<QString>("factor");
    // The desktops' scales, and those the program draws at to fit a 1920x1080 screen at 150 %
    // with a 72 px taskbar: 1.383954 in Windows' frame under Wine, 1.402579 in openbox's.
    for (const char *factor : { "1", "1.25", "1.383954", "1.402579", "1.5", "1.75", "2" })
        QTest::addRow("%s", factor) << QString::fromLatin1(factor);
}

// The window checked by WindowAtOneScale in a process started with QT_SCALE_FACTOR, on the
// platform this suite runs on. On a Wayland compositor with a scaled output (WESTON_SCALE, see
// tests/util/run-on-wayland.sh) the factor comes on top of the output's scale.
void TestHiDpi::windowAtScale()
{
    QFETCH(QString, factor);
    const bool wayland = qEnvironmentVariable("QT_QPA_PLATFORM").startsWith(u"wayland"_s);
    const double outputScale = wayland && qEnvironmentVariableIsSet("WESTON_SCALE")
        ? qEnvironmentVariable("WESTON_SCALE").toDouble()
        : 1.0;
    QProcess check;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"QT_SCALE_FACTOR"_s, factor);
    environment.insert(
        QString::fromLatin1(RatioVariable), QString::number(factor.toDouble() * outputScale));
    check.setProcessEnvironment(environment);
    check.setProcessChannelMode(QProcess::ForwardedChannels);
    QStringList arguments;
#ifdef Q_OS_WIN
    // Without a console Qt Test reports to the debugger: the report goes to a file, shown here.
    QTemporaryDir reportFolder;
    QVERIFY(reportFolder.isValid());
    const QString report = reportFolder.filePath(u"report.txt"_s);
    arguments << u"-o"_s << QDir::toNativeSeparators(report) + u",txt"_s;
#endif
    check.start(QCoreApplication::applicationFilePath(), arguments);
    QVERIFY(check.waitForFinished(120'000));
#ifdef Q_OS_WIN
    QFile reportFile(report);
    if (reportFile.open(QIODevice::ReadOnly))
        qInfo().noquote() << QString::fromUtf8(reportFile.readAll()).trimmed();
#endif
    QCOMPARE(check.exitStatus(), QProcess::NormalExit);
    QVERIFY2(check.exitCode() == 0, "the window failed its checks at this scale (see above)");
}

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsSet(RatioVariable)) {
        QApplication application(argc, argv);
        WindowAtOneScale test;
        QTEST_SET_MAIN_SOURCE_PATH
        return QTest::qExec(&test, argc, argv);
    }
    QCoreApplication application(argc, argv);
    TestHiDpi test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_hidpi.moc"
