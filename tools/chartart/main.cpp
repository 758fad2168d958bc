// chartart: draws the twelve meridian charts; the folder's README describes the options. A run
// whose labels fail writes no chart (--draft writes them to be looked at) and exits with 1.

#include "chart.h"
#include "meridians.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImageWriter>

#include <cstdio>

using namespace Qt::Literals::StringLiterals;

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
    const QString path = QString::fromUtf8(file);
    if (!QFile::exists(path))
        fail(u"font file %1 is missing (Debian package fonts-noto-cjk)"_s.arg(path));
    const int id = QFontDatabase::addApplicationFont(path);
    if (id < 0)
        fail(u"cannot load font file %1"_s.arg(path));
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    if (!families.contains(wanted))
        fail(u"%1 does not hold the family %2"_s.arg(path, wanted));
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
        fail(u"JPEG encoding failed: %1"_s.arg(writer.errorString()));
    return bytes;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        fail(u"cannot write %1"_s.arg(path));
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    QString outDir = QString::fromUtf8(CHARTART_DEFAULT_OUTPUT);
    QString articlesDir = QString::fromUtf8(CHARTART_ARTICLES);
    QString pngDir;
    QString sheet;
    bool draft = false;
    bool suggest = false;
    int suggestFor = 0; // one chart's number, or 0 for all
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == u"--png-copies"_s && i + 1 < args.size())
            pngDir = args[++i];
        else if (args[i] == u"--articles"_s && i + 1 < args.size())
            articlesDir = args[++i];
        else if (args[i] == u"--sheet"_s && i + 1 < args.size())
            sheet = args[++i];
        else if (args[i] == u"--draft"_s)
            draft = true;
        else if (args[i] == u"--suggest"_s) {
            suggest = true;
            // Suggesting is slow: a number after it keeps to that one chart.
            bool isNumber = false;
            const int n = i + 1 < args.size() ? args[i + 1].toInt(&isNumber) : 0;
            if (isNumber && n >= 1 && n <= int(meridians().size())) {
                suggestFor = n;
                ++i;
            }
        } else if (args[i].startsWith(u"--"_s))
            fail(u"unknown option %1\nusage: chartart [OUTPUT_DIR] [--png-copies "
                 "DIR] [--articles DIR] [--sheet FILE] [--draft] [--suggest [N]]"_s.arg(args[i]));
        else
            outDir = args[i];
    }

    if (!sheet.isEmpty()) {
        if (!renderFigureSheet().save(sheet))
            fail(u"cannot write %1"_s.arg(sheet));
        return 0;
    }

    const ChartFonts fonts {
        loadFamily(sansFontFile, u"Noto Sans CJK SC"_s),
        loadFamily(serifFontFile, u"Noto Serif CJK SC"_s),
    };

    QStringList problems;
    for (const Meridian &m : meridians())
        problems << checkMeridian(m);
    if (!problems.isEmpty())
        fail(problems.join(u'\n'));

    // Draw everything first: a chart whose labels fail is not written, so a
    // run either replaces all twelve or none.
    std::vector<QImage> images;
    QStringList faults = checkJunctions(meridians()) + checkArticles(meridians(), articlesDir);
    QStringList suggestions;
    for (const Meridian &m : meridians())
        images.push_back(renderChart(m, fonts, &faults,
            suggest && (suggestFor == 0 || suggestFor == m.period) ? &suggestions : nullptr));
    for (const QString &f : faults)
        std::fprintf(stderr, "chartart: %s\n", qPrintable(f));
    for (const QString &s : suggestions)
        std::fprintf(stderr, "chartart: suggestion: %s\n", qPrintable(s));
    if (!faults.isEmpty() && !draft)
        fail(u"%1 label faults; no chart written (fix the label tables in "
             "meridians.cpp, or look at them with --draft)"_s.arg(faults.size()));

    if (!QDir().mkpath(outDir))
        fail(u"cannot create %1"_s.arg(outDir));
    if (!pngDir.isEmpty() && !QDir().mkpath(pngDir))
        fail(u"cannot create %1"_s.arg(pngDir));

    for (size_t i = 0; i < meridians().size(); ++i) {
        const Meridian &m = meridians()[i];
        const QImage &image = images[i];
        int quality = startQuality;
        QByteArray jpeg = encodeJpeg(image, quality);
        while (jpeg.size() < minBytes && quality < 100)
            jpeg = encodeJpeg(image, ++quality);
        while (jpeg.size() > maxBytes && quality > 60)
            jpeg = encodeJpeg(image, --quality);
        const QString base = u"chart-%1"_s.arg(m.period, 2, 10, QChar(u'0'));
        writeFile(QDir(outDir).filePath(base + u".jpg"_s), jpeg);
        std::printf("%s.jpg  %-12s quality %d  %lld bytes\n", qPrintable(base), m.name, quality,
            static_cast<long long>(jpeg.size()));
        if (!pngDir.isEmpty()
            && std::find(std::begin(readmeCharts), std::end(readmeCharts), m.period)
                != std::end(readmeCharts)) {
            if (!image.save(QDir(pngDir).filePath(base + u".png"_s), "png"))
                fail(u"cannot write the PNG copy of %1"_s.arg(base));
        }
    }
    if (!faults.isEmpty())
        fail(u"%1 label faults; the charts were written as drafts"_s.arg(faults.size()));
    return 0;
}
