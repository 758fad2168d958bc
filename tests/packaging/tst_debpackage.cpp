// The .deb as dpkg sees it: its files, its control fields, and, unpacked, whether the desktop
// entry, the icons and the metainfo find each other and the program.

#include "MachineTools.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

using namespace Qt::Literals::StringLiterals;

namespace {

// The application id from the build. It names the desktop file, the metainfo file and every icon
// file, and it is also the value the desktop entry's Icon key must have.
const QString AppId = QStringLiteral(TESSAMID_APP_ID);
// Each size here is one square hicolor folder, named NxN. The same list yields the icon rows of
// holdsFile_data and iconsHaveTheirFoldersSize_data and the loop in
// desktopEntryStartsTheInstalledProgram.
constexpr int IconSizes[] = { TESSAMID_ICON_SIZES };

// On a timeout, a crash or a nonzero exit code, this logs the command and its standard error and
// returns an empty array, so callers see failure only as empty output. initTestCase turns that
// emptiness into a failed check.
QByteArray run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(120'000) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0) {
        qWarning().noquote() << program << arguments.join(u' ')
                             << "failed:" << process.readAllStandardError();
        return {};
    }
    return process.readAllStandardOutput();
}

// "Key: value" lines, with indented lines continuing the field before them.
QMap<QString, QString> parseControl(const QString &text)
{
    QMap<QString, QString> fields;
    QString key;
    for (const QString &line : text.split(u'\n')) {
        // An indented line continues the last key, and only its first space is dropped. An
        // indented line before any key is ignored.
        if (line.startsWith(u' ') && !key.isEmpty()) {
            // For example, "Depends: libc6," followed by " libxcb1" gives Depends the value
            // "libc6,\nlibxcb1". The newline is harmless to dependencyNames because it trims each
            // entry.
            fields[key] += u'\n' + line.mid(1);
        } else if (const qsizetype colon = line.indexOf(u':'); colon > 0) {
            key = line.left(colon);
            fields[key] = line.mid(colon + 1).trimmed();
        }
    }
    return fields;
}

// The package names of a Depends field, alternatives included, without versions.
QStringList dependencyNames(const QString &depends)
{
    QStringList names;
    for (const QString &alternatives : depends.split(u',')) {
        for (const QString &dependency : alternatives.split(u'|')) {
            // For example, " libstdc++6 (>= 13)" becomes "libstdc++6" and "libfoo:any" becomes
            // "libfoo": the version is cut at the first space and the architecture qualifier at
            // the colon.
            const QString name = dependency.trimmed().section(u' ', 0, 0).section(u':', 0, 0);
            // Gaps such as ",," or an empty Depends field add no name.
            if (!name.isEmpty())
                names.append(name);
        }
    }
    return names;
}

// The [Desktop Entry] group of a desktop file.
QMap<QString, QString> desktopEntry(const QString &path)
{
    QFile file(path);
    // A missing or unreadable file gives an empty map, which the caller checks for.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QMap<QString, QString> keys;
    bool inEntry = false;
    for (const QString &line : QString::fromUtf8(file.readAll()).split(u'\n')) {
        // Each group header switches inEntry, so keys from any later group, such as an action
        // group, are left out.
        if (line.startsWith(u'['))
            inEntry = line == u"[Desktop Entry]"_s;
        else if (const qsizetype equals = line.indexOf(u'='); inEntry && equals > 0)
            keys[line.left(equals).trimmed()] = line.mid(equals + 1).trimmed();
    }
    return keys;
}

} // namespace

// initTestCase fills m_modes, m_control and m_tree once, and every other slot only reads them. If
// initTestCase fails, QtTest runs none of the other slots.
class TestDebPackage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void holdsFile_data();
    void holdsFile();
    void controlField_data();
    void controlField();
    void dependsOn_data();
    void dependsOn();
    void iconsHaveTheirFoldersSize_data();
    void iconsHaveTheirFoldersSize();
    void desktopEntryStartsTheInstalledProgram();
    void metainfoDescribesThisPackage();
    void screenshotsAreTheRepositorysPictures();
    void installedTreeValidates();

private:
    // Maps a path as listed in the package, without "./", to the same file in the unpacked tree.
    QString unpacked(const QString &path) const { return m_tree.filePath(path); }

    // dpkg-deb -x unpacks the package here. The directory is removed when the test object is
    // destroyed.
    QTemporaryDir m_tree;
    QMap<QString, QString> m_modes; // path in the package, without "./", to its mode
    // The control fields as parseControl returns them, with continued fields such as Depends
    // joined by newlines.
    QMap<QString, QString> m_control;
};

void TestDebPackage::initTestCase()
{
    TESSAMID_SKIP_UNLESS_TOOLS_INSTALLED();
    const QString deb = QStringLiteral(TESSAMID_DEB_FILE);
    // The existence check comes first, so that a missing package gives this message rather than an
    // empty listing.
    QVERIFY2(QFile::exists(deb), qPrintable(deb + u" is missing; the deb_build test makes it"_s));
    QVERIFY(m_tree.isValid());

    // "-rwxr-xr-x root/root  123 2014-01-25 12:00 ./usr/bin/tessamid"
    const QString listing
        = QString::fromUtf8(run(QStringLiteral(TESSAMID_DPKG_DEB), { u"-c"_s, deb }));
    // The sample line above splits into mode, owner, size, date, time and path. Column 5 is the
    // path, and mid(2) turns "./usr/bin/tessamid" into "usr/bin/tessamid".
    for (const QString &line : listing.split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList columns = line.split(u' ', Qt::SkipEmptyParts);
        if (columns.size() >= 6 && columns.at(5).startsWith(u"./"_s))
            m_modes.insert(columns.at(5).mid(2), columns.at(0));
    }
    // Because run returns nothing on failure, an empty map means dpkg-deb failed or listed no "./"
    // paths.
    QVERIFY2(!m_modes.isEmpty(), "dpkg-deb -c listed nothing");

    m_control
        = parseControl(QString::fromUtf8(run(QStringLiteral(TESSAMID_DPKG_DEB), { u"-f"_s, deb })));
    QVERIFY2(!m_control.isEmpty(), "dpkg-deb -f showed no fields");

    // The extraction's own output is not checked; the check that follows looks for a known file in
    // the tree instead.
    run(QStringLiteral(TESSAMID_DPKG_DEB), { u"-x"_s, deb, m_tree.path() });
    QVERIFY(QFile::exists(unpacked(u"usr/bin/tessamid"_s)));
}

// One row per file the package must hold, paired with its full mode string. Only the program is
// executable, and every other file is -rw-r--r--. An icon size of 48, for example, becomes
// usr/share/icons/hicolor/48x48/apps/<AppId>.png.
void TestDebPackage::holdsFile_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("mode");
    const QString file = u"-rw-r--r--"_s;
    QTest::newRow("program") << u"usr/bin/tessamid"_s << u"-rwxr-xr-x"_s;
    QTest::newRow("desktop entry") << u"usr/share/applications/%1.desktop"_s.arg(AppId) << file;
    QTest::newRow("metainfo") << u"usr/share/metainfo/%1.metainfo.xml"_s.arg(AppId) << file;
    for (const int size : IconSizes) {
        QTest::addRow("icon %dx%d", size, size)
            << u"usr/share/icons/hicolor/%1x%1/apps/%2.png"_s.arg(size).arg(AppId) << file;
    }
    QTest::newRow("copyright") << u"usr/share/doc/tessamid/copyright"_s << file;
    QTest::newRow("changelog") << u"usr/share/doc/tessamid/changelog.gz"_s << file;
    QTest::newRow("manual page") << u"usr/share/man/man1/tessamid.1.gz"_s << file;
}

void TestDebPackage::holdsFile()
{
    QFETCH(QString, path);
    QFETCH(QString, mode);
    // Checking presence first names the missing path, instead of comparing an empty mode with the
    // expected one.
    QVERIFY2(m_modes.contains(path), qPrintable(u"not in the package: "_s + path));
    QCOMPARE(m_modes.value(path), mode);
}

// The values must match exactly after parseControl trims them. Version must also equal the first
// release in the metainfo, which metainfoDescribesThisPackage checks.
void TestDebPackage::controlField_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::newRow("package") << u"Package"_s << u"tessamid"_s;
    QTest::newRow("version") << u"Version"_s << u"1.0.20140125"_s;
    QTest::newRow("architecture") << u"Architecture"_s << QStringLiteral(TESSAMID_DEB_ARCHITECTURE);
    QTest::newRow("section") << u"Section"_s << u"education"_s;
    QTest::newRow("priority") << u"Priority"_s << u"optional"_s;
    QTest::newRow("homepage") << u"Homepage"_s << u"https://example.org/tessamid"_s;
    QTest::newRow("maintainer") << u"Maintainer"_s
                                << u"The Tessamid developers <tessamid@example.org>"_s;
}

void TestDebPackage::controlField()
{
    QFETCH(QString, field);
    QFETCH(QString, value);
    // A missing field reads as an empty string, so the comparison fails and shows the field's row.
    QCOMPARE(m_control.value(field), value);
}

// dependsOn only asks that each name appears. Versions are ignored, and a name that is only one
// alternative of an "a | b" entry also passes.
void TestDebPackage::dependsOn_data()
{
    QTest::addColumn<QString>("package");
    // Named by hand: the program asks for the fonts by family name only.
    QTest::newRow("fonts") << u"fonts-noto-cjk"_s;
    // Found by dpkg-shlibdeps in the executable.
    QTest::newRow("Qt core") << u"libqt6core6"_s;
    QTest::newRow("Qt gui") << u"libqt6gui6"_s;
    QTest::newRow("Qt widgets") << u"libqt6widgets6"_s;
    QTest::newRow("X11 client library") << u"libxcb1"_s;
    QTest::newRow("X11 monitors") << u"libxcb-randr0"_s;
    QTest::newRow("C++ library") << u"libstdc++6"_s;
    QTest::newRow("C library") << u"libc6"_s;
}

void TestDebPackage::dependsOn()
{
    QFETCH(QString, package);
    // The failure message repeats the whole Depends field, so a missing name can be read off
    // directly.
    const QStringList names = dependencyNames(m_control.value(u"Depends"_s));
    QVERIFY2(names.contains(package), qPrintable(u"Depends: "_s + m_control.value(u"Depends"_s)));
}

void TestDebPackage::iconsHaveTheirFoldersSize_data()
{
    QTest::addColumn<int>("size");
    for (const int size : IconSizes)
        QTest::addRow("%dx%d", size, size) << size;
}

void TestDebPackage::iconsHaveTheirFoldersSize()
{
    QFETCH(int, size);
    // QImage gives a null image when the file is missing or cannot be decoded, and the next check
    // catches that.
    const QImage icon(
        unpacked(u"usr/share/icons/hicolor/%1x%1/apps/%2.png"_s.arg(size).arg(AppId)));
    QVERIFY(!icon.isNull());
    QCOMPARE(icon.size(), QSize(size, size));
}

void TestDebPackage::desktopEntryStartsTheInstalledProgram()
{
    const QMap<QString, QString> entry
        = desktopEntry(unpacked(u"usr/share/applications/%1.desktop"_s.arg(AppId)));
    QVERIFY(!entry.isEmpty());

    // Launchers look the command up on PATH, where /usr/bin is.
    const QString command = entry.value(u"Exec"_s).section(u' ', 0, 0);
    QCOMPARE(command, u"tessamid"_s);
    // The command is looked up in the unpacked tree's usr/bin, the folder the package installs to,
    // rather than on this machine's PATH.
    const QFileInfo program(unpacked(u"usr/bin/"_s + command));
    QVERIFY(program.isFile());
    QVERIFY(program.isExecutable());
    // Using the command as the default lets an entry without TryExec pass. When TryExec is
    // present, it must name the same program.
    QCOMPARE(entry.value(u"TryExec"_s, command), command);

    // Icon is a theme name, not a path, and every size of the theme has it.
    const QString icon = entry.value(u"Icon"_s);
    QCOMPARE(icon, AppId);
    for (const int size : IconSizes) {
        // This uses the Icon value rather than AppId, so the files checked are the ones a launcher
        // would look up from the entry.
        const QString path = u"usr/share/icons/hicolor/%1x%1/apps/%2.png"_s.arg(size).arg(icon);
        QVERIFY2(QFile::exists(unpacked(path)), qPrintable(path));
    }
}

void TestDebPackage::metainfoDescribesThisPackage()
{
    QFile file(unpacked(u"usr/share/metainfo/%1.metainfo.xml"_s.arg(AppId)));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    QString id;
    QString launchable;
    QString binary;
    QStringList releases;
    // Elements are matched by local name anywhere in the document, and a later match overwrites an
    // earlier one for id, launchable and binary.
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QStringView name = xml.name();
        if (name == u"id")
            id = xml.readElementText();
        else if (name == u"launchable")
            launchable = xml.readElementText();
        else if (name == u"binary")
            binary = xml.readElementText();
        else if (name == u"release")
            releases.append(xml.attributes().value(u"version"_s).toString());
    }
    // The error check comes after the loop because a parse error ends it early through atEnd.
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    QCOMPARE(id, AppId);
    QCOMPARE(launchable, AppId + u".desktop"_s);
    QCOMPARE(binary, u"tessamid"_s);
    // The newest release comes first, and it is the packaged one.
    QVERIFY(!releases.isEmpty());
    QCOMPARE(releases.constFirst(), m_control.value(u"Version"_s));
}

void TestDebPackage::screenshotsAreTheRepositorysPictures()
{
    // The addresses stand for the repository's tree on the project's future site; each must name
    // one of its pictures, at the size it states.
    const QString base = u"https://example.org/tessamid/"_s;
    QFile file(unpacked(u"usr/share/metainfo/%1.metainfo.xml"_s.arg(AppId)));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    int images = 0;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != u"image")
            continue;
        const QXmlStreamAttributes attributes = xml.attributes();
        // The attributes are read before readElementText, which moves the reader past the element.
        // A missing width or height gives 0, so the comparison below fails for any real picture.
        const QSize stated(
            attributes.value(u"width"_s).toInt(), attributes.value(u"height"_s).toInt());
        const QString url = xml.readElementText();
        QVERIFY2(url.startsWith(base), qPrintable(url));
        // The part after the base is read as a path under the source tree, so base + "a/b.png"
        // loads TESSAMID_SOURCE_DIR/a/b.png.
        const QImage picture(QStringLiteral(TESSAMID_SOURCE_DIR) + u'/' + url.mid(base.size()));
        QVERIFY2(!picture.isNull(), qPrintable(u"no such picture: "_s + url));
        QCOMPARE(picture.size(), stated);
        ++images;
    }
    // A metainfo file with no image element would otherwise pass with nothing checked.
    QVERIFY(images > 0);
}

void TestDebPackage::installedTreeValidates()
{
    // The desktop entry, the metainfo and the icons together, as a software centre reads them.
    QProcess validator;
    // With the channels merged, the failure message shows the validator's warnings and errors
    // together.
    validator.setProcessChannelMode(QProcess::MergedChannels);
    // --no-net keeps appstreamcli from checking anything over the network, so the result depends
    // only on the unpacked tree.
    validator.start(QStringLiteral(TESSAMID_APPSTREAMCLI),
        { u"validate-tree"_s, u"--no-net"_s, m_tree.path() });
    QVERIFY(validator.waitForFinished(120'000));
    QVERIFY2(validator.exitStatus() == QProcess::NormalExit && validator.exitCode() == 0,
        validator.readAll().constData());
}

QTEST_GUILESS_MAIN(TestDebPackage)
#include "tst_debpackage.moc"
