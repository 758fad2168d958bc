// Renders each page of the program's window to a PNG file, at a local time and with a period
// chosen on the command line, on Qt's offscreen platform. For people without a display, and for
// reviewing the window's look.

#include "Clock.h"
#include "MessageBox.h"
#include "Startup.h"
#include "Unit1.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <cstdio>

using namespace Qt::Literals::StringLiterals;

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);

    QCommandLineParser parser;
    parser.setApplicationDescription(u"Renders the five pages of the window to PNG files."_s);
    parser.addHelpOption();
    const QCommandLineOption timeOption(u"time"_s,
        u"Local time shown by the clock page, as "
        u"yyyy-MM-ddTHH:mm:ss (default 2014-01-25T11:24:23)."_s,
        u"time"_s, u"2014-01-25T11:24:23"_s);
    const QCommandLineOption periodOption(u"period"_s,
        u"Period chosen in the reader, 1 to 12, or 0 for none, which leaves the "
        u"introduction on the reader page (default 7)."_s,
        u"number"_s, u"7"_s);
    const QCommandLineOption plainOption(
        u"standard-look"_s, u"Render without the theme, in Qt's standard look."_s);
    parser.addOption(timeOption);
    parser.addOption(periodOption);
    parser.addOption(plainOption);
    parser.addPositionalArgument(u"folder"_s, u"Where the pictures go."_s);
    parser.process(application);

    QTextStream err(stderr);
    const QDateTime time = QDateTime::fromString(parser.value(timeOption), Qt::ISODate);
    bool periodIsNumber = false;
    const int period = parser.value(periodOption).toInt(&periodIsNumber);
    if (!time.isValid() || !periodIsNumber || period < 0 || period > 12
        || parser.positionalArguments().size() != 1) {
        err << parser.helpText();
        return 2;
    }
    const QDir folder(parser.positionalArguments().constFirst());
    if (!QDir().mkpath(folder.path())) {
        err << "Cannot create the folder " << folder.path() << Qt::endl;
        return 1;
    }

    Startup::prepareApplication(
        parser.isSet(plainOption) ? Startup::Look::Standard : Startup::Look::Theme,
        Startup::MissingTheme::Quiet);

    // The chart file goes to a folder of its own, not next to this tool.
    QTemporaryDir chartFolder;
    Platform::FixedClock clock(time);
    TForm1 form(FormEnvironment { &clock, chartFolder.path() });
    form.Timer1->stop();
    form.show();
    form.Timer1Timer();
    // No one is there to close a box: answer it in advance and say what it said.
    Widgets::MessageBox::setNextAnswer(QMessageBox::Ok);
    if (period > 0)
        form.ListBox1->setCurrentRow(period - 1);
    if (const auto box = Widgets::MessageBox::takeLastShown())
        err << "The window showed a message: " << box->text << Qt::endl;

    const QStringList names { u"1-clock"_s, u"2-reader"_s, u"3-chart"_s, u"4-origins"_s,
        u"5-about"_s };
    for (int page = 0; page < form.PageControl1->count(); ++page) {
        form.PageControl1->setCurrentIndex(page);
        QApplication::processEvents();
        const QString path = folder.filePath(names.value(page, QString::number(page)) + u".png"_s);
        if (!form.grab().save(path)) {
            err << "Cannot write " << path << Qt::endl;
            return 1;
        }
    }
    form.close();
    return 0;
}
