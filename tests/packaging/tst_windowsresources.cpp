// The resources tessamid.exe carries on Windows, read back from the compiled .res file the way
// Windows finds them: by type and name.

#include "IcoReader.h"
#include "MachineTools.h"

#include <QFile>
#include <QSet>
#include <QTest>
#include <QXmlStreamReader>
#include <QtEndian>

#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr quint16 IconType = 3;
constexpr quint16 VersionType = 16;
constexpr quint16 GroupIconType = 14;
constexpr quint16 ManifestType = 24;

// A resource type or name: a number, or a string in capitals as rc stores it.
struct ResourceId
{
    std::optional<quint16> number;
    QString text;

    QString toString() const { return number ? QString::number(*number) : u'"' + text + u'"'; }
    bool operator==(const ResourceId &) const = default;
};

struct Resource
{
    ResourceId type;
    ResourceId name;
    QByteArray data;
};

using IcoReader::dword;
using IcoReader::word;

qsizetype alignedTo4(qsizetype offset)
{
    return (offset + 3) & ~qsizetype(3);
}

// A NUL-terminated UTF-16 string at \a at; \a at moves past its terminator.
QString wideString(const QByteArray &bytes, qsizetype &at)
{
    QString text;
    for (quint16 unit = word(bytes, at); unit != 0; unit = word(bytes, at)) {
        text += QChar(unit);
        at += 2;
    }
    at += 2;
    return text;
}

ResourceId readId(const QByteArray &bytes, qsizetype &at)
{
    if (word(bytes, at) == 0xFFFF) {
        const quint16 number = word(bytes, at + 2);
        at += 4;
        return { number, {} };
    }
    return { std::nullopt, wideString(bytes, at) };
}

// The .res format: a run of entries, each a header (sizes, type, name, flags) and its data,
// both padded to four bytes. The first entry is an empty one that marks the format.
QList<Resource> readResources(const QByteArray &bytes)
{
    QList<Resource> resources;
    qsizetype at = 0;
    while (at < bytes.size()) {
        const quint32 dataSize = dword(bytes, at);
        const quint32 headerSize = dword(bytes, at + 4);
        qsizetype field = at + 8;
        Resource resource;
        resource.type = readId(bytes, field);
        resource.name = readId(bytes, field);
        const qsizetype dataStart = at + headerSize;
        if (dataStart + dataSize > bytes.size())
            throw std::out_of_range("resource data past the end");
        resource.data = bytes.mid(dataStart, dataSize);
        if (resource.type.number != 0)
            resources.append(resource);
        at = alignedTo4(dataStart + dataSize);
    }
    return resources;
}

} // namespace

class TestWindowsResources : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void carriesOnlyTheProgramsResources();
    void mainIconHoldsEveryImageOfTheIconFile();
    void versionHasNumbersOnly();
    void manifestDeclares_data();
    void manifestDeclares();
    void supportsWindows10AndLaterOnly();
    void manifestLeavesOut_data();
    void manifestLeavesOut();

private:
    const Resource *find(quint16 type, const ResourceId &name) const;

    QList<Resource> m_resources;
    // Every element of the manifest as "parent/child" path, with its attributes.
    QList<QPair<QString, QXmlStreamAttributes>> m_manifestElements;
};

const Resource *TestWindowsResources::find(quint16 type, const ResourceId &name) const
{
    for (const Resource &resource : m_resources) {
        if (resource.type.number == type && resource.name == name)
            return &resource;
    }
    return nullptr;
}

void TestWindowsResources::initTestCase()
{
    TESSAMID_SKIP_UNLESS_TOOLS_INSTALLED();
    QFile file(QStringLiteral(TESSAMID_RES_FILE));
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.errorString()));
    try {
        m_resources = readResources(file.readAll());
    } catch (const std::exception &e) {
        QFAIL(e.what());
    }

    const Resource *manifest = find(ManifestType, { 1, {} });
    QVERIFY2(manifest, "no manifest under RT_MANIFEST 1, where Windows looks for an executable's");
    QXmlStreamReader xml(manifest->data);
    QStringList path;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            path.append(xml.name().toString());
            m_manifestElements.append({ path.join(u'/'), xml.attributes() });
        } else if (token == QXmlStreamReader::EndElement) {
            path.removeLast();
        }
    }
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
}

void TestWindowsResources::carriesOnlyTheProgramsResources()
{
    // Nine images, the group that names them MAINICON, the version and the manifest: no string
    // tables, menus or dialogs left over from a template.
    QStringList found;
    for (const Resource &resource : m_resources) {
        if (resource.type.number != IconType)
            found.append(resource.type.toString() + u' ' + resource.name.toString());
    }
    found.sort();
    QCOMPARE(found, QStringList({ u"14 \"MAINICON\""_s, u"16 1"_s, u"24 1"_s }));
}

void TestWindowsResources::mainIconHoldsEveryImageOfTheIconFile()
{
    QFile icoFile(QStringLiteral(TESSAMID_ICO_FILE));
    QVERIFY(icoFile.open(QIODevice::ReadOnly));
    const QList<IcoReader::Image> expected = IcoReader::images(icoFile.readAll());
    QCOMPARE(expected.size(), 9);

    const Resource *group = find(GroupIconType, { std::nullopt, u"MAINICON"_s });
    QVERIFY(group);
    QCOMPARE(word(group->data, 2), quint16(1)); // an icon, not a cursor
    QCOMPARE(int(word(group->data, 4)), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        const qsizetype entry = 6 + 14 * i;
        const QByteArray &data = group->data;
        const int width = quint8(data.at(entry)) == 0 ? 256 : quint8(data.at(entry));
        const int height = quint8(data.at(entry + 1)) == 0 ? 256 : quint8(data.at(entry + 1));
        QCOMPARE(width, expected[i].width);
        QCOMPARE(height, expected[i].height);
        QCOMPARE(int(word(data, entry + 6)), expected[i].bitCount);
        const Resource *image = find(IconType, { word(data, entry + 12), {} });
        QVERIFY2(image, qPrintable(u"image %1 of MAINICON is missing"_s.arg(i + 1)));
        QCOMPARE(qsizetype(dword(data, entry + 8)), image->data.size());
        QVERIFY2(image->data == expected[i].bytes,
            qPrintable(u"image %1 differs from the icon file's"_s.arg(i + 1)));
    }
}

void TestWindowsResources::versionHasNumbersOnly()
{
    const Resource *version = find(VersionType, { 1, {} });
    QVERIFY(version);
    const QByteArray &data = version->data;

    qsizetype at = 6;
    QCOMPARE(wideString(data, at), u"VS_VERSION_INFO"_s);
    QCOMPARE(int(word(data, 2)), 52); // the fixed part: VS_FIXEDFILEINFO
    at = alignedTo4(at);
    QCOMPARE(dword(data, at), 0xFEEF04BDu);
    // Each version is two double words: the first two numbers in the first, the rest in the
    // second; the build's version in Windows' numbers.
    const QStringList numbers = QStringLiteral(TESSAMID_WINDOWS_VERSION).split(u'.');
    QCOMPARE(numbers.size(), 4);
    const auto pair = [&numbers](int first) {
        return quint32(numbers[first].toUInt() << 16 | numbers[first + 1].toUInt());
    };
    QCOMPARE(dword(data, at + 8), pair(0)); // file version
    QCOMPARE(dword(data, at + 12), pair(2));
    QCOMPARE(dword(data, at + 16), pair(0)); // product version
    QCOMPARE(dword(data, at + 20), pair(2));
    QCOMPARE(dword(data, at + 36), 1u); // VFT_APP

    // What follows the fixed part are the blocks of strings and translations.
    QStringList blocks;
    at = alignedTo4(at + 52);
    const qsizetype end = word(data, 0);
    while (at < end) {
        const quint16 length = word(data, at);
        QVERIFY(length > 0);
        qsizetype key = at + 6;
        blocks.append(wideString(data, key));
        at = alignedTo4(at + length);
    }
    QVERIFY2(!blocks.contains(u"StringFileInfo"_s), qPrintable(blocks.join(u", "_s)));
}

void TestWindowsResources::manifestDeclares_data()
{
    QTest::addColumn<QString>("element");
    QTest::addColumn<QString>("attribute");
    QTest::addColumn<QString>("value");

    const QString controls = u"assembly/dependency/dependentAssembly/assemblyIdentity"_s;
    QTest::newRow("common controls")
        << controls << u"name"_s << u"Microsoft.Windows.Common-Controls"_s;
    QTest::newRow("controls version") << controls << u"version"_s << u"6.0.0.0"_s;
    QTest::newRow("controls architecture") << controls << u"processorArchitecture"_s << u"*"_s;
    QTest::newRow("controls key") << controls << u"publicKeyToken"_s << u"6595b64144ccf1df"_s;
    QTest::newRow("controls type") << controls << u"type"_s << u"win32"_s;

    const QString level = u"assembly/trustInfo/security/requestedPrivileges/"
                          u"requestedExecutionLevel"_s;
    QTest::newRow("as invoker") << level << u"level"_s << u"asInvoker"_s;
    QTest::newRow("no ui access") << level << u"uiAccess"_s << u"false"_s;

    QTest::newRow("program's version") << u"assembly/assemblyIdentity"_s << u"version"_s
                                       << QStringLiteral(TESSAMID_WINDOWS_VERSION);
}

void TestWindowsResources::supportsWindows10AndLaterOnly()
{
    // Qt 6 runs on Windows 10 and 11 only, which share one identifier.
    QStringList systems;
    for (const auto &[path, attributes] : std::as_const(m_manifestElements)) {
        if (path == u"assembly/compatibility/application/supportedOS")
            systems.append(attributes.value(u"Id"_s).toString());
    }
    QCOMPARE(systems, QStringList { u"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"_s });
}

void TestWindowsResources::manifestDeclares()
{
    QFETCH(QString, element);
    QFETCH(QString, attribute);
    QFETCH(QString, value);
    QStringList seen;
    for (const auto &[path, attributes] : std::as_const(m_manifestElements)) {
        if (path != element)
            continue;
        const QString found = attributes.value(attribute).toString();
        if (found == value)
            return;
        seen.append(found);
    }
    QFAIL(qPrintable(u"%1 %2: found only [%3]"_s.arg(element, attribute, seen.join(u", "_s))));
}

void TestWindowsResources::manifestLeavesOut_data()
{
    QTest::addColumn<QString>("element");
    // The program decodes its GBK articles itself; a UTF-8 process code page would be wrong.
    QTest::newRow("code page") << u"activeCodePage"_s;
    // Qt chooses the DPI awareness.
    QTest::newRow("dpi aware") << u"dpiAware"_s;
    QTest::newRow("dpi awareness") << u"dpiAwareness"_s;
}

void TestWindowsResources::manifestLeavesOut()
{
    QFETCH(QString, element);
    for (const auto &entry : std::as_const(m_manifestElements))
        QVERIFY2(!entry.first.endsWith(u'/' + element), qPrintable(entry.first));
}

QTEST_GUILESS_MAIN(TestWindowsResources)
#include "tst_windowsresources.moc"
