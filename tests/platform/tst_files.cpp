#include "Files.h"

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

void TestFiles::runningProgramKnowsItsFolder()
{
    const std::optional<QString> folder = Platform::programDirectory();
    QVERIFY(folder);
    QCOMPARE(*folder, QCoreApplication::applicationDirPath());
}

QTEST_GUILESS_MAIN(TestFiles)
#include "tst_files.moc"
