#include "ArticleProperties.h"

#include "ArticleFormat.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

// Replays through the decoder every input the fuzzer starts from and every input that once
// broke it, checking the same properties the fuzzer checks.
class TestFuzzCorpus : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void holdsProperties_data();
    void holdsProperties();
    void decodesAlikeOnEverySystem_data() { holdsProperties_data(); }
    void decodesAlikeOnEverySystem();

private:
    // The SHA-256 of each input's decoded text in UTF-8, as ICU's GBK decodes it on Linux: the
    // Windows build's code page 936 path must give the very same text.
    QHash<QString, QByteArray> m_decoded;
};

void TestFuzzCorpus::initTestCase()
{
    QFile file(QStringLiteral(TESSAMID_FUZZ_DIR "/decoded.sha256"));
    QVERIFY2(file.open(QIODevice::ReadOnly | QIODevice::Text), "decoded.sha256 is missing");
    for (const QByteArray &line : file.readAll().split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() == 2)
            m_decoded.insert(QString::fromUtf8(fields.at(1)), fields.at(0));
    }
    QVERIFY(!m_decoded.isEmpty());
}

void TestFuzzCorpus::holdsProperties_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("name"); // its folder's name and its own
    const QStringList folders { QStringLiteral(TESSAMID_FUZZ_DIR "/corpus"),
        QStringLiteral(TESSAMID_FUZZ_DIR "/crashes"), QStringLiteral(TESSAMID_ARTICLES_DIR) };
    int files = 0;
    for (const QString &folder : folders) {
        const QDir dir(folder);
        for (const QString &name : dir.entryList(QDir::Files, QDir::Name)) {
            QTest::newRow(qPrintable(dir.dirName() + u'/' + name))
                << dir.filePath(name) << dir.dirName() + u'/' + name;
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

void TestFuzzCorpus::decodesAlikeOnEverySystem()
{
    QFETCH(QString, path);
    QFETCH(QString, name);
    QFile file(path);
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
    const QString text = Content::DecodeArticle(file.readAll());
    const QByteArray hash
        = QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex();
    QVERIFY2(m_decoded.contains(name),
        qPrintable(u"not in decoded.sha256: "_s + QString::fromLatin1(hash) + u' ' + name));
    if (hash != m_decoded.value(name)) {
        QString shown;
        for (const QChar c : text)
            shown += c.unicode() < 0x80 && c.isPrint()
                ? QString(c)
                : u"\\u%1"_s.arg(c.unicode(), 4, 16, QChar(u'0'));
        QFAIL(qPrintable(
            u"decoded differently (%1 %2): %3"_s.arg(QString::fromLatin1(hash), name, shown)));
    }
}

QTEST_APPLESS_MAIN(TestFuzzCorpus)
#include "tst_fuzzcorpus.moc"
