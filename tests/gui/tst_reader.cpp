#include "Clock.h"
#include "ContentStore.h"
#include "MessageBox.h"
#include "PeriodTable.h"
#include "Startup.h"
#include "Unit1.h"
#include "WindowTesting.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

using WindowTesting::fileBytes;
using WindowTesting::writeFile;

// What a test puts at the chart file's name before a selection.
enum class Standing { Nothing, OtherChart, UserFile, Folder, Link, Pipe };

// What a test puts beside the program, or makes of its chart file, before the window closes.
enum class Beside {
    OwnFile,
    KilledCopysUnfinished,
    KilledCopysEmptyUnfinished,
    RunningCopysUnfinished,
    NewUnfinished,
    UserBytesInOurPattern,
    UserFile,
    UserCopyOfChart,
    UserBytesInOurFile,
    ChartInOurFile,
};

// The period reader, driven through the real window: what the list shows, what lands in the
// chart file, and how every failure leaves the window.
class TestReader : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { Startup::prepareApplication(); }
    void init();
    void cleanup();

    void showsArticleAndChart_data();
    void showsArticleAndChart();
    void secondRowReplacesBoth();
    void keyboardSelectsToo();
    void whatStandsAtTheChartFile_data();
    void whatStandsAtTheChartFile();
    void programFolders_data();
    void programFolders();
    void twoCopiesInOneFolder();
    void whatStandsBesideAtClose_data();
    void whatStandsBesideAtClose();
    void faultyItems_data();
    void faultyItems();
    void failedFirstSelectionChoosesNothing();

private:
    void makeForm(const std::optional<QString> &programDirectory);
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

void TestReader::makeForm(const std::optional<QString> &programDirectory)
{
    m_form = std::make_unique<TForm1>(FormEnvironment { &m_clock, programDirectory });
    m_form->Timer1->stop();
    QVERIFY(WindowTesting::showAndWait(m_form.get()));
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
    const QByteArray chart = Content::readItem(Content::chartItemName(number));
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
    QCOMPARE(fileBytes(m_form->TempChartPath()), Content::readItem(u"JpgImage_9"_s));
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
    QCOMPARE(fileBytes(m_form->TempChartPath()), Content::readItem(u"JpgImage_2"_s));
}

namespace {

// Puts \a standing at \a path; what a test finds there later is compared with what was put.
bool putAt(const QString &path, Standing standing, const QString &linkTarget)
{
    switch (standing) {
    case Standing::Nothing:
        return true;
    case Standing::OtherChart: // a copy left by an earlier run
        return writeFile(path, Content::readItem(u"JpgImage_11"_s));
    case Standing::UserFile:
        return writeFile(path, "my own notes\n");
    case Standing::Folder:
        return QDir().mkdir(path);
    case Standing::Link:
        return writeFile(linkTarget, "keep me\n") && QFile::link(linkTarget, path);
    case Standing::Pipe:
        return ::mkfifo(QFile::encodeName(path).constData(), 0644) == 0;
    }
    return false;
}

bool stillStands(const QString &path, Standing standing, const QString &linkTarget)
{
    const QFileInfo info(path);
    switch (standing) {
    case Standing::Nothing:
        return !info.exists() && !info.isSymLink();
    case Standing::OtherChart:
        return fileBytes(path) == Content::readItem(u"JpgImage_11"_s);
    case Standing::UserFile:
        return fileBytes(path) == "my own notes\n";
    case Standing::Folder:
        return info.isDir() && !info.isSymLink();
    case Standing::Link:
        return info.isSymLink() && fileBytes(linkTarget) == "keep me\n";
    case Standing::Pipe:
        struct stat status
        {
        };
        return ::lstat(QFile::encodeName(path).constData(), &status) == 0
            && S_ISFIFO(status.st_mode);
    }
    return false;
}

QImage carriedChart(int number)
{
    return QImage::fromData(Content::readItem(Content::chartItemName(number)), "JPEG");
}

} // namespace

Q_DECLARE_METATYPE(Standing)
Q_DECLARE_METATYPE(Beside)

void TestReader::whatStandsAtTheChartFile_data()
{
    QTest::addColumn<Standing>("standing");
    QTest::addColumn<bool>("replaced"); // by the selection; otherwise left as it was
    QTest::addColumn<bool>("goneAfterClose"); // otherwise left as the selection left it
    QTest::newRow("nothing") << Standing::Nothing << true << true;
    QTest::newRow("another period's chart") << Standing::OtherChart << true << true;
    QTest::newRow("a user's file") << Standing::UserFile << false << false;
    QTest::newRow("a folder") << Standing::Folder << false << false;
    QTest::newRow("a symbolic link") << Standing::Link << false << false;
    QTest::newRow("a named pipe") << Standing::Pipe << false << false;
}

void TestReader::whatStandsAtTheChartFile()
{
    QFETCH(Standing, standing);
    QFETCH(bool, replaced);
    QFETCH(bool, goneAfterClose);
    const QString chartFile = m_form->TempChartPath();
    const QString linkTarget = m_dir->filePath(u"precious.txt"_s);
    QVERIFY(putAt(chartFile, standing, linkTarget));

    // Whatever stands there, the window shows the chosen period's own chart, and is not held up
    // by it (a pipe would block a reader that opened the name).
    select(6);
    QVERIFY(m_form->Memotxt->toPlainText().startsWith(u"巳时--养脾经"_s));
    QCOMPARE(m_form->Image1->image(), carriedChart(6));
    QVERIFY(!Platform::MessageBox::takeLastShown());
    if (replaced)
        QCOMPARE(fileBytes(chartFile), Content::readItem(u"JpgImage_6"_s));
    else
        QVERIFY(stillStands(chartFile, standing, linkTarget));

    m_form->close();
    if (goneAfterClose)
        QVERIFY(!QFileInfo::exists(chartFile) && !QFileInfo(chartFile).isSymLink());
    else
        QVERIFY(stillStands(chartFile, standing, linkTarget));
    // Nothing else is ever left in the folder.
    QStringList expected { u"precious.txt"_s };
    if (!goneAfterClose)
        expected.append(u"temp.jpg"_s);
    QStringList found
        = QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);
    if (standing != Standing::Link)
        expected.removeOne(u"precious.txt"_s);
    expected.sort();
    QCOMPARE(found, expected);
}

void TestReader::programFolders_data()
{
    QTest::addColumn<QString>("folder"); // made inside the test's folder; "" for none at all
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<bool>("written"); // whether temp.jpg is written there
    QTest::newRow("normal") << u"程序"_s << false << true;
    QTest::newRow("path with spaces") << u"Program Files/十二 时辰"_s << false << true;
    QTest::newRow("read-only") << u"ro"_s << true << false;
    QTest::newRow("unknown") << QString() << false << false;
    QTest::newRow("does not exist") << u"not-there"_s << false << false;
}

void TestReader::programFolders()
{
    QFETCH(QString, folder);
    QFETCH(bool, readOnly);
    QFETCH(bool, written);
    std::optional<QString> programDirectory;
    if (!folder.isEmpty()) {
        programDirectory = m_dir->filePath(folder);
        if (folder != u"not-there"_s)
            QVERIFY(QDir().mkpath(*programDirectory));
    }
    if (readOnly) {
        if (::geteuid() == 0)
            QSKIP("running as root, whom permission bits do not stop from writing");
        QVERIFY(QFile::setPermissions(*programDirectory, QFile::ReadOwner | QFile::ExeOwner));
    }
    const bool rootChartExisted = QFileInfo::exists(u"/temp.jpg"_s);
    makeForm(programDirectory);
    QCOMPARE(m_form->TempChartPath().isEmpty(), !programDirectory.has_value());

    select(8);
    QVERIFY(m_form->Memotxt->toPlainText().startsWith(u"未时--养小肠经"_s));
    QCOMPARE(m_form->Image1->image(), carriedChart(8));
    QVERIFY(!Platform::MessageBox::takeLastShown());
    if (programDirectory) {
        const QString chartFile = *programDirectory + u"/temp.jpg"_s;
        QCOMPARE(m_form->TempChartPath(), chartFile);
        QCOMPARE(QFileInfo::exists(chartFile), written);
        m_form->close();
        QVERIFY(!QFileInfo::exists(chartFile));
    }
    if (readOnly)
        QFile::setPermissions(
            *programDirectory, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Never at the root of the file system, the folder an unknown one would turn into.
    QCOMPARE(QFileInfo::exists(u"/temp.jpg"_s), rootChartExisted);
}

void TestReader::twoCopiesInOneFolder()
{
    // Two windows on one folder, as two copies of the program started from it.
    TForm1 other(FormEnvironment { &m_clock, m_dir->path() });
    other.Timer1->stop();
    const QString chartFile = m_form->TempChartPath();

    select(1);
    other.ListBox1->setCurrentRow(4);
    QCOMPARE(fileBytes(chartFile), Content::readItem(u"JpgImage_5"_s));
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

void TestReader::whatStandsBesideAtClose_data()
{
    QTest::addColumn<Beside>("beside");
    QTest::addColumn<QString>("name"); // of the file the row is about
    QTest::addColumn<bool>("left"); // by the close, as it was made; otherwise gone
    const QString unfinished = u".temp.jpg.~writing-Ab12Cd"_s;
    QTest::newRow("our chart file") << Beside::OwnFile << u"temp.jpg"_s << false;
    QTest::newRow("unfinished by a copy killed yesterday")
        << Beside::KilledCopysUnfinished << unfinished << false;
    QTest::newRow("unfinished by a copy killed before writing")
        << Beside::KilledCopysEmptyUnfinished << unfinished << false;
    QTest::newRow("unfinished by a copy that runs")
        << Beside::RunningCopysUnfinished << unfinished << true;
    QTest::newRow("unfinished since this copy started")
        << Beside::NewUnfinished << unfinished << true;
    QTest::newRow("our name pattern, a user's content")
        << Beside::UserBytesInOurPattern << unfinished << true;
    QTest::newRow("a user's temp.jpg.backup") << Beside::UserFile << u"temp.jpg.backup"_s << true;
    QTest::newRow("a user's temp.jpg.201401") << Beside::UserFile << u"temp.jpg.201401"_s << true;
    QTest::newRow("a user's temp.jpg.edited") << Beside::UserFile << u"temp.jpg.edited"_s << true;
    QTest::newRow("a user's copy of a chart as temp.jpg.backup")
        << Beside::UserCopyOfChart << u"temp.jpg.backup"_s << true;
    QTest::newRow("a user's bytes written into our file")
        << Beside::UserBytesInOurFile << u"temp.jpg"_s << true;
    QTest::newRow("a chart written into our file")
        << Beside::ChartInOurFile << u"temp.jpg"_s << false;
}

void TestReader::whatStandsBesideAtClose()
{
    QFETCH(Beside, beside);
    QFETCH(QString, name);
    QFETCH(bool, left);
    const QDir folder(m_dir->path());
    const QString path = folder.filePath(name);
    const QByteArray chart = Content::readItem(u"JpgImage_3"_s);
    const QByteArray mine = "\xFF\xD8\xFF\xE0 my photo, not a chart";
    const QDateTime yesterday = QDateTime::currentDateTime().addDays(-1);
    const auto make = [&](const QByteArray &bytes, bool old) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush()
            && (!old || file.setFileTime(yesterday, QFileDevice::FileModificationTime));
    };
    // A copy of the program that runs keeps a shared lock on the file it writes.
    int runningCopy = -1;
    QByteArray expected;
    switch (beside) {
    case Beside::OwnFile:
        select(3);
        break;
    case Beside::KilledCopysUnfinished:
        expected = chart.first(chart.size() / 2);
        QVERIFY(make(expected, true));
        break;
    case Beside::KilledCopysEmptyUnfinished:
        QVERIFY(make({}, true));
        break;
    case Beside::RunningCopysUnfinished:
        expected = chart.first(100);
        QVERIFY(make(expected, true));
        runningCopy = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
        QVERIFY(runningCopy >= 0 && ::flock(runningCopy, LOCK_SH) == 0);
        break;
    case Beside::NewUnfinished:
        QTest::qWait(20); // made after the window's copy of the program started
        expected = chart.first(100);
        QVERIFY(make(expected, false));
        break;
    case Beside::UserBytesInOurPattern:
    case Beside::UserFile:
        expected = mine;
        QVERIFY(make(expected, true));
        break;
    case Beside::UserCopyOfChart:
        expected = chart;
        QVERIFY(make(expected, true));
        break;
    case Beside::UserBytesInOurFile:
    case Beside::ChartInOurFile:
        select(6);
        // Written into the very file the program made, as cp does: the same file, new bytes.
        expected = beside == Beside::ChartInOurFile ? chart : mine;
        QVERIFY(writeFile(path, expected));
        // A later selection does not overwrite a user's bytes; it shows its chart from memory.
        select(8);
        QCOMPARE(m_form->Image1->image(), carriedChart(8));
        if (beside == Beside::UserBytesInOurFile)
            QCOMPARE(fileBytes(path), expected);
        else
            expected = Content::readItem(u"JpgImage_8"_s);
        break;
    }

    m_form->close();
    if (runningCopy >= 0)
        ::close(runningCopy);
    if (left)
        QCOMPARE(fileBytes(path), expected);
    else
        QVERIFY2(!QFileInfo::exists(path), qPrintable(name));
    // The close leaves nothing else either.
    const QStringList entries
        = folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    QCOMPARE(entries, left ? QStringList { name } : QStringList {});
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
    Platform::MessageBox::setNextAnswer(QMessageBox::Ok);
    select(3); // its chart is missing
    QVERIFY(Platform::MessageBox::takeLastShown());
    QVERIFY(m_form->ListBox1->selectedItems().isEmpty());
    QCOMPARE(m_form->Memotxt->toPlainText(), intro);
}

QTEST_MAIN(TestReader)
#include "tst_reader.moc"
