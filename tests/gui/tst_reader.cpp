#include "Clock.h"
#include "ContentStore.h"
#include "MessageBox.h"
#include "PeriodTable.h"
#include "Startup.h"
#include "Unit1.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

// The period reader, driven through the real window: what the list shows, what lands in the
// chart file, and how every failure leaves the window.
class TestReader : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { Startup::PrepareApplication(); }
    void init();
    void cleanup();

    void showsArticleAndChart_data();
    void showsArticleAndChart();
    void secondRowReplacesBoth();
    void keyboardSelectsToo();
    void chartFileCannotBeWritten_data();
    void chartFileCannotBeWritten();
    void linkAtChartFileIsReplacedNotFollowed();
    void faultyItems_data();
    void faultyItems();

private:
    void makeForm(const QString &programDirectory);
    void select(int number) { m_form->ListBox1->setCurrentRow(number - 1); }

    Platform::FixedClock m_clock { QDateTime(QDate(2014, 1, 25), QTime(11, 0, 0)) };
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TForm1> m_form;
};

void TestReader::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    makeForm(m_dir->path());
}

void TestReader::cleanup()
{
    m_form.reset();
    m_dir.reset();
    Platform::MessageBox::reset();
}

void TestReader::makeForm(const QString &programDirectory)
{
    m_form = std::make_unique<TForm1>(FormEnvironment { &m_clock, programDirectory });
    m_form->Timer1->stop();
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
}

void TestReader::showsArticleAndChart_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("title");
    QTest::newRow("row 1") << 1 << u"子时--养胆经"_s;
    QTest::newRow("row 7") << 7 << u"午时--养心经"_s;
    QTest::newRow("row 12") << 12 << u"亥时--养三焦经"_s;
}

void TestReader::showsArticleAndChart()
{
    QFETCH(int, number);
    QFETCH(QString, title);
    select(number);

    const QString article = m_form->Memotxt->toPlainText();
    QCOMPARE(article.section(u'\n', 0, 0), title);
    QVERIFY(article.contains(Period::Entry(number).Meridian));
    QVERIFY(m_form->Image1->hasImage());
    QCOMPARE(m_form->Image1->image().size(), QSize(526, 605));
    const QByteArray chart = Content::ReadItem(Content::ChartItemName(number));
    QCOMPARE(fileBytes(m_form->TempChartPath()), chart);
    QVERIFY(!Platform::MessageBox::takeLastShown());
    // The reader leaves the page alone: the chart waits on its own page.
    QCOMPARE(m_form->PageControl1->currentIndex(), 0);
}

void TestReader::secondRowReplacesBoth()
{
    select(1);
    const QImage first = m_form->Image1->image();
    select(9);
    QCOMPARE(m_form->Memotxt->toPlainText().section(u'\n', 0, 0), u"申时--养膀胱经"_s);
    QVERIFY(m_form->Image1->image() != first);
    QCOMPARE(fileBytes(m_form->TempChartPath()), Content::ReadItem(u"JpgImage_9"_s));
    // Nothing is left behind in the folder but the chart file itself.
    QCOMPARE(
        QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList { u"temp.jpg"_s });
}

void TestReader::keyboardSelectsToo()
{
    m_form->PageControl1->setCurrentIndex(1);
    const QString intro = m_form->Memotxt->toPlainText();
    m_form->ListBox1->setFocus(Qt::TabFocusReason);
    // Focus alone chooses no period.
    QCOMPARE(m_form->Memotxt->toPlainText(), intro);
    QVERIFY(!QFileInfo::exists(m_form->TempChartPath()));
    QTest::keyClick(m_form->ListBox1, Qt::Key_Down);
    QCOMPARE(m_form->ListBox1->currentRow(), 1);
    QVERIFY(m_form->Memotxt->toPlainText().startsWith(u"丑时--养肝经"_s));
    QCOMPARE(fileBytes(m_form->TempChartPath()), Content::ReadItem(u"JpgImage_2"_s));
}

void TestReader::chartFileCannotBeWritten_data()
{
    QTest::addColumn<QString>("setup");
    // Tests run as root in CI, where permission bits stop no write: the failures here are real
    // for every user.
    QTest::newRow("folder does not exist") << u"missing-folder"_s;
    QTest::newRow("chart file is a folder") << u"folder-at-chart"_s;
}

void TestReader::chartFileCannotBeWritten()
{
    QFETCH(QString, setup);
    QString programDirectory = m_dir->filePath(u"not-there"_s);
    if (setup == u"folder-at-chart"_s) {
        programDirectory = m_dir->path();
        QVERIFY(QDir(programDirectory).mkdir(u"temp.jpg"_s));
    }
    makeForm(programDirectory);
    select(5);

    QVERIFY(m_form->Memotxt->toPlainText().startsWith(u"辰时--养胃经"_s));
    QVERIFY(m_form->Image1->hasImage());
    QVERIFY(!Platform::MessageBox::takeLastShown());
    if (setup == u"folder-at-chart"_s) {
        QVERIFY(QFileInfo(m_form->TempChartPath()).isDir());
        // Only the folder that was there, no half-written file beside it.
        QCOMPARE(QDir(programDirectory)
                     .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
            QStringList { u"temp.jpg"_s });
    }
}

void TestReader::linkAtChartFileIsReplacedNotFollowed()
{
    const QString target = m_dir->filePath(u"precious.txt"_s);
    QVERIFY(writeFile(target, "keep me\n"));
    QVERIFY(QFile::link(target, m_form->TempChartPath()));

    select(3);

    const QFileInfo chartFile(m_form->TempChartPath());
    QVERIFY(!chartFile.isSymLink());
    QCOMPARE(fileBytes(chartFile.filePath()), Content::ReadItem(u"JpgImage_3"_s));
    QCOMPARE(fileBytes(target), QByteArray("keep me\n"));
}

void TestReader::faultyItems_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("article"); // the article shown afterwards, empty: unchanged
    QTest::addColumn<bool>("chartShown");
    QTest::addColumn<QString>("message"); // the error box, empty: none

    QTest::newRow("truncated chart") << 2 << u"测试二\n\n图已截断。\n"_s << false << QString();
    QTest::newRow("chart missing") << 3 << QString() << true << u"Resource JpgImage_3 not found."_s;
    QTest::newRow("article missing")
        << 9 << QString() << true << u"Resource Resource_9 not found."_s;
    QTest::newRow("not a picture") << 10 << u"测试十\n\n图不是图。\n"_s << false << QString();
    QTest::newRow("NUL in article") << 4 << u"测试四\n\n可见部分\n"_s << true << QString();
    QTest::newRow("invalid GBK") << 5 << u"测试五\n\n\uFFFD 坏字节之后\n"_s << true << QString();
    QTest::newRow("UTF-8 mark") << 6 << u"测试六\n\nUTF-8 正文\n"_s << true << QString();
    QTest::newRow("UTF-16 LE mark") << 7 << u"测试七\n\nUTF-16 LE 正文\n"_s << true << QString();
    QTest::newRow("UTF-16 BE mark, <br>")
        << 8 << u"测试八\n\n\nUTF-16 BE 正文\n"_s << true << QString();
}

void TestReader::faultyItems()
{
    QFETCH(int, number);
    QFETCH(QString, article);
    QFETCH(bool, chartShown);
    QFETCH(QString, message);

    const Content::ItemRootOverride fixtures(u":/fixtures"_s);
    // Start from a period that shows fine, so that "unchanged" means something.
    select(1);
    const QString before = m_form->Memotxt->toPlainText();
    const QImage chartBefore = m_form->Image1->image();
    QVERIFY(!chartBefore.isNull());
    const QByteArray fileBefore = fileBytes(m_form->TempChartPath());

    Platform::MessageBox::setNextAnswer(QMessageBox::Ok);
    select(number);
    const std::optional<Platform::MessageBox::Shown> box = Platform::MessageBox::takeLastShown();

    if (message.isEmpty()) {
        QVERIFY2(!box, box ? qPrintable(box->text) : "");
        QCOMPARE(m_form->Memotxt->toPlainText(), article);
        QCOMPARE(m_form->Image1->hasImage(), chartShown);
        QCOMPARE(
            fileBytes(m_form->TempChartPath()), Content::ReadItem(Content::ChartItemName(number)));
    } else {
        QVERIFY(box);
        QCOMPARE(box->text, message);
        QCOMPARE(box->title, u"Quorvane"_s);
        QCOMPARE(box->icon, QMessageBox::Critical);
        QCOMPARE(box->buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        // A missing item changes nothing at all.
        QCOMPARE(m_form->Memotxt->toPlainText(), before);
        QCOMPARE(m_form->Image1->image(), chartBefore);
        QCOMPARE(fileBytes(m_form->TempChartPath()), fileBefore);
    }
}

QTEST_MAIN(TestReader)
#include "tst_reader.moc"
