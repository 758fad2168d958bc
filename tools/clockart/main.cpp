// clockart [OUTPUT_DIR] [--docs-dir DIR]: draws the clock ring chart and the application icon.
// Without arguments the pictures and the README's smaller copy of the chart go to their places in
// the repository.

#include "appicon.h"
#include "artfont.h"
#include "clockchart.h"
#include "icowriter.h"
#include "straightalpha.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImageWriter>

#include <cstdio>

using namespace Qt::Literals::StringLiterals;

namespace {

// The README copy of the chart is scaled to this square size, ignoring aspect ratio.
constexpr int readmeImageSize = 512;
// CLOCKART_REPO_ROOT is joined to these paths at compile time by string-literal concatenation.
const char *const defaultOutputDir = CLOCKART_REPO_ROOT "/src/content/assets";
const char *const defaultDocsDir = CLOCKART_REPO_ROOT "/docs/images";

// Only reports to standard error; callers decide the exit code.
void fail(const QString &message)
{
    std::fprintf(stderr, "clockart: %s\n", qPrintable(message));
}

// Passes the image through StraightAlpha so the written pixels come from its exact division; on
// failure the writer's error text is reported.
bool savePng(const QImage &image, const QString &path)
{
    QImageWriter writer(path, "png");
    if (writer.write(StraightAlpha::fromPremultiplied(image))) {
        std::printf("wrote %s\n", qPrintable(QDir::toNativeSeparators(path)));
        return true;
    }
    fail(u"cannot write %1: %2"_s.arg(path, writer.errorString()));
    return false;
}

bool saveFile(const QByteArray &bytes, const QString &path)
{
    QFile file(path);
    // A short write counts as failure, as well as a failed open.
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size()) {
        std::printf("wrote %s\n", qPrintable(QDir::toNativeSeparators(path)));
        return true;
    }
    fail(u"cannot write %1: %2"_s.arg(path, file.errorString()));
    return false;
}

// mkpath also creates missing parents and succeeds when the folder already exists.
bool makeDir(const QString &path)
{
    if (QDir().mkpath(path))
        return true;
    fail(u"cannot create folder %1"_s.arg(path));
    return false;
}

// The sizes and depths old and new Windows shells pick from.
QList<IcoWriter::Entry> windowsIconEntries()
{
    struct Wanted
    {
        int size;
        int bitsPerPixel;
    };
    // Nine entries: 16 and 32 px at 4 bits, 16 to 48 px at 8 bits, and 16 to 64 px at 32 bits.
    // Each is rendered at its own size and written in this order.
    constexpr Wanted wanted[] = {
        { 16, 4 },
        { 32, 4 },
        { 16, 8 },
        { 32, 8 },
        { 48, 8 },
        { 16, 32 },
        { 32, 32 },
        { 48, 32 },
        { 64, 32 },
    };
    QList<IcoWriter::Entry> entries;
    for (const Wanted &w : wanted)
        entries.append({ AppIcon::render(w.size), w.bitsPerPixel });
    return entries;
}

// Writes a PNG for each of AppIcon::sizes, then the .ico, stopping at the first failure.
bool writeIcons(const QString &iconDir)
{
    if (!makeDir(iconDir))
        return false;
    for (const int size : AppIcon::sizes) {
        if (!savePng(AppIcon::render(size), u"%1/tessamid-%2.png"_s.arg(iconDir).arg(size)))
            return false;
    }
    return saveFile(IcoWriter::encode(windowsIconEntries()), iconDir + u"/tessamid.ico"_s);
}

} // namespace

// Exit codes are 2 for a bad command line, 1 for a failure while loading, drawing or writing, and
// 0 otherwise.
int main(int argc, char *argv[])
{
    // Nothing is shown on screen; the offscreen platform needs no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    QCommandLineParser parser;
    parser.setApplicationDescription(u"Draws the clock ring chart and the application icon."_s);
    parser.addHelpOption();
    parser.addPositionalArgument(u"output"_s,
        u"Folder for clock.png and icons/ (default: %1)."_s.arg(
            QString::fromUtf8(defaultOutputDir)),
        u"[output]"_s);
    const QCommandLineOption docsOption(u"docs-dir"_s,
        u"Folder for the %1 px README copy of the chart (default without arguments: %2)."_s
            .arg(readmeImageSize)
            .arg(QString::fromUtf8(defaultDocsDir)),
        u"dir"_s);
    parser.addOption(docsOption);
    parser.process(app);

    const QStringList positional = parser.positionalArguments();
    if (positional.size() > 1) {
        fail(u"expected at most one output folder"_s);
        return 2;
    }
    // Defaults apply only with no arguments at all: clockart out writes out/clock.png and
    // out/icons but no README copy unless --docs-dir is given.
    const bool defaults = positional.isEmpty() && !parser.isSet(docsOption);
    const QString outputDir
        = positional.isEmpty() ? QString::fromUtf8(defaultOutputDir) : positional.first();
    const QString docsDir = parser.isSet(docsOption)
        ? parser.value(docsOption)
        : (defaults ? QString::fromUtf8(defaultDocsDir) : QString());

    QString error;
    const std::optional<QFont> font = ArtFont::load(ClockChart::allLabelText(), &error);
    if (!font) {
        fail(error);
        return 1;
    }

    const QImage clock = ClockChart::render(*font);
    // A null chart is reported as the key not fitting, and nothing is written.
    if (clock.isNull()) {
        fail(u"the key of the five phases does not fit beside the ring"_s);
        return 1;
    }
    // The chart is written before the icons, so a failure there still leaves clock.png in place.
    if (!makeDir(outputDir) || !savePng(clock, outputDir + u"/clock.png"_s))
        return 1;
    if (!writeIcons(outputDir + u"/icons"_s))
        return 1;
    if (!docsDir.isEmpty()) {
        // The README copy is scaled down from the full chart rather than drawn again.
        const QImage small = clock.scaled(
            readmeImageSize, readmeImageSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        if (!makeDir(docsDir) || !savePng(small, docsDir + u"/clock.png"_s))
            return 1;
    }
    return 0;
}
