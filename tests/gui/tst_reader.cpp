#include "Clock.h"
#include "ContentStore.h"
#include "FileTesting.h"
#include "MessageBox.h"
#include "PeriodTable.h"
#include "ProgramCopy.h"
#include "Startup.h"
#include "Unit1.h"
#include "WindowSuite.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QTest>
#include <QTimer>

#include <memory>
#include <optional>

using namespace Qt::Literals::StringLiterals;

using FileTesting::fileBytes;
using FileTesting::writeFile;

// The period reader, driven through the real window: what the list shows, what lands in the
// chart file, and how every failure leaves the window. What the chart file's owner replaces and
// removes in every case is tst_ownedfile's; the cases here show the window passes its charts
// through it.
class TestReader : public WindowSuite
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { Startup::prepareApplication(); }
    void init() { QVERIFY(showForm()); }

    void showsArticleAndChart_data();
    void showsArticleAndChart();
    void secondRowReplacesBoth();
    void keyboardSelectsToo();
    void whatStandsAtTheChartFile_data();
    void whatStandsAtTheChartFile();
    void programFolders_data();
    void programFolders();
    void twoCopiesInOneFolder();
    void anotherCopyRunsInTheFolder();
    void whatStandsBesideAtClose_data();
    void whatStandsBesideAtClose();
    void faultyItems_data();
    void faultyItems();
    void failedFirstSelectionChoosesNothing();

private:
    void select(int number) { m_form->ListBox1->setCurrentRow(number - 1); }
};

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
    const QByteArray chart = Content::readItem(Content::chartItemName(number));
    QCOMPARE(fileBytes(m_form->TempChartPath()), chart);
    QVERIFY(!Widgets::MessageBox::takeLastShown());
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
    QCOMPARE(fileBytes(m_form->TempChartPath()), Content::readItem(u"JpgImage_9"_s));
    // Nothing is left behind in the folder but the chart file itself.
    QCOMPARE(QDir(folder()).entryList(QDir::Files | QDir::Hidden), QStringList { u"temp.jpg"_s });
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
    QCOMPARE(fileBytes(m_form->TempChartPath()), Content::readItem(u"JpgImage_2"_s));
}

namespace {

QImage carriedChart(int number)
{
    return QImage::fromData(Content::readItem(Content::chartItemName(number)), "JPEG");
}

// Set in the copy of the suite's program that anotherCopyRunsInTheFolder() starts: the period
// it chooses.
constexpr char CopyPeriodVariable[] = "TESSAMID_READER_COPY_PERIOD";

// That copy: the window as the program makes it, with the system's clock and the program's own
// folder; it chooses its period and closes when told.
int runAsCopy()
{
    Startup::prepareApplication();
    TForm1 form;
    form.ListBox1->setCurrentRow(qEnvironmentVariableIntValue(CopyPeriodVariable) - 1);
    QTimer told;
    told.callOnTimeout(&form, [&] {
        if (ProgramCopy::toldToEnd())
            form.close();
    });
    told.start(20);
    // Never left running by a suite that gave up on it.
    QTimer::singleShot(300'000, &form, &QWidget::close);
    if (!ProgramCopy::sayReady(form.TempChartPath()))
        return 2;
    return Startup::runWindow(form);
}

} // namespace

void TestReader::whatStandsAtTheChartFile_data()
{
    QTest::addColumn<QByteArray>("standing"); // at the chart file's name; empty: nothing
    QTest::addColumn<bool>("replaced"); // by the selection and gone at close; otherwise left
    QTest::newRow("nothing") << QByteArray() << true;
    QTest::newRow("another period's chart") << Content::readItem(u"JpgImage_11"_s) << true;
    QTest::newRow("a user's file") << QByteArray("my own notes\n") << false;
}

void TestReader::whatStandsAtTheChartFile()
{
    QFETCH(QByteArray, standing);
    QFETCH(bool, replaced);
    const QString chartFile = m_form->TempChartPath();
    if (!standing.isEmpty())
        QVERIFY(writeFile(chartFile, standing));

    // Whatever stands there, the window shows the chosen period's own chart.
    select(6);
    QVERIFY(m_form->Memotxt->toPlainText().startsWith(u"巳时--养脾经"_s));
    QCOMPARE(m_form->Image1->image(), carriedChart(6));
    QVERIFY(!Widgets::MessageBox::takeLastShown());
    QCOMPARE(fileBytes(chartFile), replaced ? Content::readItem(u"JpgImage_6"_s) : standing);

    m_form->close();
    QCOMPARE(fileBytes(chartFile), replaced ? QByteArray() : standing);
    // Nothing else is ever left in the folder.
    QCOMPARE(QDir(folder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System),
        replaced ? QStringList() : QStringList { u"temp.jpg"_s });
}

void TestReader::programFolders_data()
{
    QTest::addColumn<bool>("known"); // the folder the window is given; otherwise none
    QTest::newRow("known") << true;
    QTest::newRow("unknown") << false;
}

void TestReader::programFolders()
{
    QFETCH(bool, known);
    const bool rootChartExisted = QFileInfo::exists(u"/temp.jpg"_s);
    QVERIFY(showForm(known ? std::optional<QString>(folder()) : std::nullopt));
    QCOMPARE(m_form->TempChartPath().isEmpty(), !known);

    select(8);
    QVERIFY(m_form->Memotxt->toPlainText().startsWith(u"未时--养小肠经"_s));
    QCOMPARE(m_form->Image1->image(), carriedChart(8));
    QVERIFY(!Widgets::MessageBox::takeLastShown());
    if (known) {
        const QString chartFile = folder() + u"/temp.jpg"_s;
        QCOMPARE(m_form->TempChartPath(), chartFile);
        QVERIFY(QFileInfo::exists(chartFile));
        m_form->close();
        QVERIFY(!QFileInfo::exists(chartFile));
    }
    // Never at the root of the file system, the folder an unknown one would turn into.
    QCOMPARE(QFileInfo::exists(u"/temp.jpg"_s), rootChartExisted);
}

void TestReader::twoCopiesInOneFolder()
{
    // Two windows on one folder, as two copies of the program started from it.
    TForm1 other(FormEnvironment { &m_clock, folder() });
    other.Timer1->stop();
    const QString chartFile = m_form->TempChartPath();

    select(1);
    other.ListBox1->setCurrentRow(4);
#ifdef Q_OS_WIN
    // The first holds its file, so that no other copy replaces or removes it while it runs: the
    // other shows its chart from memory.
    QCOMPARE(fileBytes(chartFile), Content::readItem(u"JpgImage_1"_s));
#else
    QCOMPARE(fileBytes(chartFile), Content::readItem(u"JpgImage_5"_s));
#endif
    // Each keeps showing its own chart, whatever the other wrote meanwhile.
    QCOMPARE(m_form->Image1->image(), carriedChart(1));
    select(2);
    QCOMPARE(other.Image1->image(), carriedChart(5));
    QCOMPARE(fileBytes(chartFile), Content::readItem(u"JpgImage_2"_s));

    // The first to close leaves the other's file; the last removes it.
    other.close();
    QCOMPARE(fileBytes(chartFile), Content::readItem(u"JpgImage_2"_s));
    m_form->close();
    QVERIFY(!QFileInfo::exists(chartFile));
}

void TestReader::anotherCopyRunsInTheFolder()
{
    // A second copy of the program, a process of its own started from the folder this window's
    // copy runs from, showing period 5 when this one chooses period 1.
    const QString program = QDir(folder()).filePath(ProgramCopy::copyName());
    QVERIFY(QFile::copy(QCoreApplication::applicationFilePath(), program));
    ProgramCopy::RunningCopy other;
    QProcessEnvironment period;
    period.insert(QString::fromLatin1(CopyPeriodVariable), u"5"_s);
    QVERIFY(other.start(program, period));
    const QString chartFile = m_form->TempChartPath();
    QCOMPARE(other.said(), chartFile);
    QCOMPARE(fileBytes(chartFile), Content::readItem(u"JpgImage_5"_s));
    select(1);
    QCOMPARE(m_form->Image1->image(), carriedChart(1));
    QVERIFY(!Widgets::MessageBox::takeLastShown());

#ifdef Q_OS_WIN
    // The other copy holds its file: while it runs, nothing here replaces or removes it.
    QCOMPARE(fileBytes(chartFile), Content::readItem(u"JpgImage_5"_s));
    m_form->close();
    QCOMPARE(fileBytes(chartFile), Content::readItem(u"JpgImage_5"_s));
    QCOMPARE(other.end(), 0);
#else
    // A rename replaces whatever stands at the name: the file is this window's now, and the
    // other copy leaves it at its close.
    QCOMPARE(fileBytes(chartFile), Content::readItem(u"JpgImage_1"_s));
    QCOMPARE(other.end(), 0);
    QCOMPARE(fileBytes(chartFile), Content::readItem(u"JpgImage_1"_s));
    m_form->close();
#endif
    QVERIFY(!QFileInfo::exists(chartFile));
    QCOMPARE(QDir(folder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList { ProgramCopy::copyName() });
}

void TestReader::whatStandsBesideAtClose_data()
{
    QTest::addColumn<QByteArray>("writtenInto"); // the window's own chart file; empty: nothing
    QTest::addColumn<bool>("left"); // by the close; otherwise gone
    QTest::newRow("our chart file") << QByteArray() << false;
#ifdef Q_OS_WIN
    // Windows lets no one write into the file while the program holds it.
    QTest::newRow("a user's bytes refused by our file")
        << QByteArray("\xFF\xD8\xFF\xE0 my photo, not a chart") << false;
#else
    QTest::newRow("a user's bytes written into our file")
        << QByteArray("\xFF\xD8\xFF\xE0 my photo, not a chart") << true;
    QTest::newRow("a chart written into our file") << Content::readItem(u"JpgImage_3"_s) << false;
#endif
}

void TestReader::whatStandsBesideAtClose()
{
    QFETCH(QByteArray, writtenInto);
    QFETCH(bool, left);
    select(6);
    const QString path = m_form->TempChartPath();
    QByteArray expected;
    if (!writtenInto.isEmpty()) {
#ifdef Q_OS_WIN
        QVERIFY(!writeFile(path, writtenInto));
        QCOMPARE(fileBytes(path), Content::readItem(u"JpgImage_6"_s));
        select(8);
        QCOMPARE(fileBytes(path), Content::readItem(u"JpgImage_8"_s));
#else
        // Written into the very file the program made, as cp does: the same file, new bytes.
        QVERIFY(writeFile(path, writtenInto));
        // A later selection does not overwrite a user's bytes; it shows its chart from memory.
        select(8);
        QCOMPARE(m_form->Image1->image(), carriedChart(8));
        expected = left ? writtenInto : Content::readItem(u"JpgImage_8"_s);
        QCOMPARE(fileBytes(path), expected);
#endif
    }

    m_form->close();
    if (left)
        QCOMPARE(fileBytes(path), expected);
    else
        QVERIFY(!QFileInfo::exists(path));
    // The close leaves nothing else either.
    const QStringList entries = QDir(folder()).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    QCOMPARE(entries, left ? QStringList { u"temp.jpg"_s } : QStringList {});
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

    Widgets::MessageBox::setNextAnswer(QMessageBox::Ok);
    select(number);
    const std::optional<Widgets::MessageBox::Shown> box = Widgets::MessageBox::takeLastShown();

    if (message.isEmpty()) {
        QVERIFY2(!box, box ? qPrintable(box->text) : "");
        QCOMPARE(m_form->Memotxt->toPlainText(), article);
        QCOMPARE(m_form->Image1->hasImage(), chartShown);
        QCOMPARE(
            fileBytes(m_form->TempChartPath()), Content::readItem(Content::chartItemName(number)));
    } else {
        QVERIFY(box);
        QCOMPARE(box->text, message);
        QCOMPARE(box->title, u"Quorvane"_s);
        QCOMPARE(box->icon, QMessageBox::Critical);
        QCOMPARE(box->buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        // A missing item changes nothing at all, and the highlight goes back to the period
        // whose article is shown.
        QCOMPARE(m_form->ListBox1->selectedItems(), { m_form->ListBox1->item(0) });
        QCOMPARE(m_form->ListBox1->currentRow(), 0);
        QCOMPARE(m_form->Memotxt->toPlainText(), before);
        QCOMPARE(m_form->Image1->image(), chartBefore);
        QCOMPARE(fileBytes(m_form->TempChartPath()), fileBefore);
    }
}

void TestReader::failedFirstSelectionChoosesNothing()
{
    const Content::ItemRootOverride fixtures(u":/fixtures"_s);
    const QString intro = m_form->Memotxt->toPlainText();
    Widgets::MessageBox::setNextAnswer(QMessageBox::Ok);
    select(3); // its chart is missing
    QVERIFY(Widgets::MessageBox::takeLastShown());
    QVERIFY(m_form->ListBox1->selectedItems().isEmpty());
    QCOMPARE(m_form->Memotxt->toPlainText(), intro);
}

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    if (ProgramCopy::isCopy())
        return runAsCopy();
    application.setAttribute(Qt::AA_Use96Dpi, true);
    TestReader test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_reader.moc"
