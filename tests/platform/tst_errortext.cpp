#include "ErrorText.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

// The text of the error box, as the user reads it.
class TestErrorText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fullStopRule_data();
    void fullStopRule();
};

void TestErrorText::fullStopRule_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    QTest::newRow("letter") << u"Resource X not found"_s << u"Resource X not found."_s;
    QTest::newRow("full stop already") << u"Done."_s << u"Done."_s;
    // Characters before "." in code order get no full stop; everything after does.
    QTest::newRow("exclamation mark") << u"Stop!"_s << u"Stop!"_s;
    QTest::newRow("hyphen") << u"a-"_s << u"a-"_s;
    QTest::newRow("slash") << u"a/"_s << u"a/."_s;
    QTest::newRow("digit") << u"Error 5"_s << u"Error 5."_s;
    // Chinese text takes its own full stop, and none after a mark of its own.
    QTest::newRow("Chinese") << u"出错了"_s << u"出错了。"_s;
    QTest::newRow("Chinese full stop") << u"出错。"_s << u"出错。"_s;
    QTest::newRow("Chinese question mark") << u"要继续吗？"_s << u"要继续吗？"_s;
    QTest::newRow("Chinese closing bracket") << u"见说明（第二页）"_s << u"见说明（第二页）"_s;
    QTest::newRow("file name at the end") << u"找不到 temp.jpg"_s << u"找不到 temp.jpg."_s;
    QTest::newRow("empty") << QString() << QString();
}

void TestErrorText::fullStopRule()
{
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QCOMPARE(Platform::errorBoxText(message), shown);
}

QTEST_GUILESS_MAIN(TestErrorText)
#include "tst_errortext.moc"
