#include "ArticleProperties.h"

#include <QDir>
#include <QFile>
#include <QTest>

// Replays through the decoder every input the fuzzer starts from and every input that once
// broke it, checking the same properties the fuzzer checks.
class TestFuzzCorpus : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void holdsProperties_data();
    void holdsProperties();
};

void TestFuzzCorpus::holdsProperties_data()
{
    QTest::addColumn<QString>("path");
    const QStringList folders { QStringLiteral(TESSAMID_FUZZ_DIR "/corpus"),
        QStringLiteral(TESSAMID_FUZZ_DIR "/crashes"), QStringLiteral(TESSAMID_ARTICLES_DIR) };
    int files = 0;
    for (const QString &folder : folders) {
        const QDir dir(folder);
        for (const QString &name : dir.entryList(QDir::Files, QDir::Name)) {
            QTest::newRow(qPrintable(dir.dirName() + u'/' + name)) << dir.filePath(name);
            ++files;
        }
    }
    // An empty table would pass without checking anything, for instance after a move.
    QVERIFY2(files > 0, "no corpus files found");
}

void TestFuzzCorpus::holdsProperties()
{
    QFETCH(QString, path);
    QFile file(path);
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
    const QString failure = FuzzArticle::CheckDecodedArticle(file.readAll());
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

QTEST_APPLESS_MAIN(TestFuzzCorpus)
#include "tst_fuzzcorpus.moc"
