#include "StyleManager.h"
#include "WindowTesting.h"

#include <QApplication>
#include <QFontInfo>
#include <QListWidget>
#include <QScopeGuard>
#include <QStatusBar>
#include <QTest>

#include <functional>
#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int WindowPixels = 13;
constexpr int KindPixels = 19;

QFont sized(int pixels)
{
    QFont font;
    font.setPixelSize(pixels);
    return font;
}

} // namespace

class TestStyleManager : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup() { Widgets::StyleManager::resetToStandardLook(); }
    void kindsKeepTheirFonts_data();
    void kindsKeepTheirFonts();
};

void TestStyleManager::init()
{
    QApplication::setFont(sized(WindowPixels));
    Widgets::StyleManager::setFontOfKinds(sized(KindPixels), { "QAbstractItemView", "QStatusBar" });
}

void TestStyleManager::kindsKeepTheirFonts_data()
{
    QTest::addColumn<std::function<void()>>("change");
    const auto theme = [] { Widgets::StyleManager::applyStyleSheet(u"one"_s, u"QLabel {}"_s); };
    QTest::newRow("a style sheet set") << std::function<void()>(theme);
    QTest::newRow("a style sheet replaced") << std::function<void()>([theme] {
        theme();
        Widgets::StyleManager::applyStyleSheet(u"two"_s, u"QLabel { color: red; }"_s);
    });
    QTest::newRow("the standard look back") << std::function<void()>([theme] {
        theme();
        Widgets::StyleManager::resetToStandardLook();
    });
}

// A control that the program gave a font for its kind shows that font whatever look is chosen,
// the ones made before the change and those made after it: Qt takes the fonts of each kind
// from the desktop again whenever the style changes.
void TestStyleManager::kindsKeepTheirFonts()
{
    QFETCH(std::function<void()>, change);
    auto window = std::make_unique<QWidget>();
    const auto settled = qScopeGuard([&window] { WindowTesting::destroyShown(window); });
    auto *const before = new QListWidget(window.get());
    change();
    auto *const after = new QListWidget(window.get());
    auto *const status = new QStatusBar(window.get());
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));

    QCOMPARE(QFontInfo(before->font()).pixelSize(), KindPixels);
    QCOMPARE(QFontInfo(after->font()).pixelSize(), KindPixels);
    QCOMPARE(QFontInfo(status->font()).pixelSize(), KindPixels);
    QCOMPARE(QFontInfo(window->font()).pixelSize(), WindowPixels);
}

QTEST_MAIN(TestStyleManager)
#include "tst_stylemanager.moc"
