#include "Files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

// The program's folder, from the name of its file as the system gives it: known only when a
// path made from it leads exactly there.
class TestFiles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
#ifdef Q_OS_UNIX
    // A file name in bytes, as Unix gives it; Windows names files in UTF-16.
    void folderOfExecutable_data();
    void folderOfExecutable();
#endif
#ifdef Q_OS_LINUX
    // Where the loader that started the program names it, and what that name leads to.
    void fileStartedThroughTheLoader_data();
    void fileStartedThroughTheLoader();
#endif
    void runningProgramKnowsItsFolder();
};

#ifdef Q_OS_UNIX
void TestFiles::folderOfExecutable_data()
{
    QTest::addColumn<QByteArray>("executable");
    QTest::addColumn<QString>("folder"); // empty: none
    QTest::newRow("installed") << QByteArray("/usr/bin/tessamid") << u"/usr/bin"_s;
    QTest::newRow("at the root") << QByteArray("/tessamid") << u"/"_s;
    QTest::newRow("spaces") << QByteArray("/opt/Program Files/tessamid") << u"/opt/Program Files"_s;
    QTest::newRow("Chinese in UTF-8")
        << u"/home/王/十二时辰/tessamid"_s.toUtf8() << u"/home/王/十二时辰"_s;
    // "十二时辰" as an archive made on Chinese Windows unpacks it: GBK, not UTF-8.
    QTest::newRow("Chinese in GBK")
        << QByteArray("/home/w/\xCA\xAE\xB6\xFE\xCA\xB1\xB3\xBD/tessamid") << QString();
    QTest::newRow("relative") << QByteArray("bin/tessamid") << QString();
    QTest::newRow("no folder") << QByteArray("tessamid") << QString();
    QTest::newRow("empty") << QByteArray() << QString();
}

void TestFiles::folderOfExecutable()
{
    QFETCH(QByteArray, executable);
    QFETCH(QString, folder);
    const std::optional<QString> found = Platform::directoryOfExecutable(executable);
    if (folder.isEmpty())
        QVERIFY2(!found, qPrintable(found.value_or(QString())));
    else
        QCOMPARE(found, std::optional<QString>(folder));
}
#endif

#ifdef Q_OS_LINUX
void TestFiles::fileStartedThroughTheLoader_data()
{
    // The name the loader was given, and the folder it was started in: "SUITE" is the folder of
    // this suite's program, "HERE" the test's own.
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("startFolder");
    QTest::addColumn<bool>("found"); // the suite's own file; otherwise none
    const QString program = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    QTest::newRow("relative to the folder it started in")
        << u"./"_s + program << u"SUITE"_s << true;
    QTest::newRow("absolute") << u"SUITE/"_s + program << u"/"_s << true;
    QTest::newRow("a link in another folder") << u"links/tessamid"_s << u"HERE"_s << true;
    QTest::newRow("relative to another folder") << u"./"_s + program << u"HERE"_s << false;
    QTest::newRow("a copy of the same bytes") << u"copy/tessamid"_s << u"HERE"_s << false;
    QTest::newRow("no such file") << u"./not-there"_s << u"SUITE"_s << false;
    QTest::newRow("nothing") << QString() << u"SUITE"_s << false;
}

void TestFiles::fileStartedThroughTheLoader()
{
    QFETCH(QString, given);
    QFETCH(QString, startFolder);
    QFETCH(bool, found);
    const QTemporaryDir here;
    QVERIFY(here.isValid());
    const QString program = QCoreApplication::applicationFilePath();
    QVERIFY(QDir(here.path()).mkpath(u"links"_s) && QDir(here.path()).mkpath(u"copy"_s));
    QVERIFY(QFile::link(program, here.filePath(u"links/tessamid"_s)));
    QVERIFY(QFile::copy(program, here.filePath(u"copy/tessamid"_s)));
    const auto place = [&](QString name) {
        name.replace(u"SUITE"_s, QCoreApplication::applicationDirPath());
        name.replace(u"HERE"_s, here.path());
        return QFile::encodeName(name);
    };

    const std::optional<QByteArray> file
        = Platform::loadedProgramFile(place(given), place(startFolder));
    if (found)
        QCOMPARE(file, std::optional(QFile::encodeName(QFileInfo(program).canonicalFilePath())));
    else
        QVERIFY2(!file, file->constData());
}
#endif

void TestFiles::runningProgramKnowsItsFolder()
{
    const std::optional<QString> folder = Platform::programDirectory();
    QVERIFY(folder);
    QCOMPARE(*folder, QCoreApplication::applicationDirPath());
}

QTEST_GUILESS_MAIN(TestFiles)
#include "tst_files.moc"
