// chartart: draws the twelve meridian charts.
//
//   chartart [OUTPUT_DIR] [--png-copies DIR] [--sheet FILE] [--draft] [--suggest]
//
// OUTPUT_DIR defaults to the repository's src/content/assets/charts and gets
// chart-01.jpg .. chart-12.jpg in the order of the day (子时 first).
// --png-copies also writes lossless PNGs of a few charts for the README.
// --sheet writes only a test sheet of the bare figure.
//
// Every label is checked (see renderChart()); when one fails, the faults are
// printed, nothing is written and the exit status is 1. --draft writes the
// charts all the same, to look at what failed, and still exits with 1.
// --suggest prints, for each failing label, offsets where it would pass.

#include "chart.h"
#include "meridians.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImageWriter>

#include <cstdio>

namespace {

// Fixed files, so a chart never picks up whatever else the machine has.
const char sansFontFile[] = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
const char serifFontFile[] = "/usr/share/fonts/opentype/noto/NotoSerifCJK-Bold.ttc";

// The charts ship as JPEGs of a bounded size; quality starts here and moves
// one step at a time until the file lands inside the window.
constexpr int startQuality = 92;
constexpr qint64 minBytes = CHARTART_MIN_BYTES;
constexpr qint64 maxBytes = CHARTART_MAX_BYTES;

// Charts copied to the README (胆, 胃, 膀胱: side, front and back views).
const int readmeCharts[] = { 1, 5, 9 };

void fail(const QString &message)
{
    std::fprintf(stderr, "chartart: %s\n", qPrintable(message));
    std::exit(1);
}

QString loadFamily(const char *file, const QString &wanted)
{
    if (!QFile::exists(QString::fromUtf8(file)))
        fail(QStringLiteral("font file %1 is missing (Debian package fonts-noto-cjk)")
                 .arg(QString::fromUtf8(file)));
    const int id = QFontDatabase::addApplicationFont(QString::fromUtf8(file));
    if (id < 0)
        fail(QStringLiteral("cannot load font file %1").arg(QString::fromUtf8(file)));
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    if (!families.contains(wanted))
        fail(QStringLiteral("%1 does not hold the family %2").arg(QString::fromUtf8(file), wanted));
    return wanted;
}

QByteArray encodeJpeg(const QImage &image, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(quality);
    writer.setOptimizedWrite(true);
    writer.setProgressiveScanWrite(false);
    if (!writer.write(image))
        fail(QStringLiteral("JPEG encoding failed: %1").arg(writer.errorString()));
    return bytes;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        fail(QStringLiteral("cannot write %1").arg(path));
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    QString outDir = QStringLiteral(CHARTART_DEFAULT_OUTPUT);
    QString pngDir;
    QString sheet;
    bool draft = false;
    bool suggest = false;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--png-copies") && i + 1 < args.size())
            pngDir = args[++i];
        else if (args[i] == QLatin1String("--sheet") && i + 1 < args.size())
            sheet = args[++i];
        else if (args[i] == QLatin1String("--draft"))
            draft = true;
        else if (args[i] == QLatin1String("--suggest"))
            suggest = true;
        else if (args[i].startsWith(QLatin1String("--")))
            fail(QStringLiteral("unknown option %1\nusage: chartart [OUTPUT_DIR] [--png-copies "
                                "DIR] [--sheet FILE] [--draft] [--suggest]")
                     .arg(args[i]));
        else
            outDir = args[i];
    }

    if (!sheet.isEmpty()) {
        if (!renderFigureSheet().save(sheet))
            fail(QStringLiteral("cannot write %1").arg(sheet));
        return 0;
    }

    const ChartFonts fonts {
        loadFamily(sansFontFile, QStringLiteral("Noto Sans CJK SC")),
        loadFamily(serifFontFile, QStringLiteral("Noto Serif CJK SC")),
    };

    QStringList problems;
    for (const Meridian &m : meridians())
        problems << checkMeridian(m);
    if (!problems.isEmpty())
        fail(problems.join(QLatin1Char('\n')));

    // Draw everything first: a chart whose labels fail is not written, so a
    // run either replaces all twelve or none.
    std::vector<QImage> images;
    QStringList faults;
    QStringList suggestions;
    for (const Meridian &m : meridians())
        images.push_back(renderChart(m, fonts, &faults, suggest ? &suggestions : nullptr));
    for (const QString &f : faults)
        std::fprintf(stderr, "chartart: %s\n", qPrintable(f));
    for (const QString &s : suggestions)
        std::fprintf(stderr, "chartart: suggestion: %s\n", qPrintable(s));
    if (!faults.isEmpty() && !draft)
        fail(QStringLiteral("%1 label faults; no chart written (fix the label tables in "
                            "meridians.cpp, or look at them with --draft)")
                 .arg(faults.size()));

    if (!QDir().mkpath(outDir))
        fail(QStringLiteral("cannot create %1").arg(outDir));
    if (!pngDir.isEmpty() && !QDir().mkpath(pngDir))
        fail(QStringLiteral("cannot create %1").arg(pngDir));

    for (size_t i = 0; i < meridians().size(); ++i) {
        const Meridian &m = meridians()[i];
        const QImage &image = images[i];
        int quality = startQuality;
        QByteArray jpeg = encodeJpeg(image, quality);
        while (jpeg.size() < minBytes && quality < 100)
            jpeg = encodeJpeg(image, ++quality);
        while (jpeg.size() > maxBytes && quality > 60)
            jpeg = encodeJpeg(image, --quality);
        const QString base = QStringLiteral("chart-%1").arg(m.period, 2, 10, QLatin1Char('0'));
        writeFile(QDir(outDir).filePath(base + QStringLiteral(".jpg")), jpeg);
        std::printf("%s.jpg  %-12s quality %d  %lld bytes\n", qPrintable(base), m.name, quality,
            static_cast<long long>(jpeg.size()));
        if (!pngDir.isEmpty()
            && std::find(std::begin(readmeCharts), std::end(readmeCharts), m.period)
                != std::end(readmeCharts)) {
            if (!image.save(QDir(pngDir).filePath(base + QStringLiteral(".png")), "png"))
                fail(QStringLiteral("cannot write the PNG copy of %1").arg(base));
        }
    }
    if (!faults.isEmpty())
        fail(QStringLiteral("%1 label faults; the charts were written as drafts")
                 .arg(faults.size()));
    return 0;
}
