#include "EndRequests.h"
#include "InheritedSignals.h"
#include "ScreenFit.h"
#include "Startup.h"
#include "Unit1.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    // What the parent handed over at exec: the signals the program relies on are its own.
    Platform::resetInheritedSignals();
    Platform::EndRequests::catchSignals();

    // The program takes no command line: Qt sees the program's name only, so that no argument
    // (Qt's own -style or -reverse among them) changes it. The environment variables Qt reads
    // for the platform and the screen's scale still apply.
    int qtArgc = argc > 0 ? 1 : 0;
    // Where the window at the screen's own scale would not fit the screen it opens on, all of it
    // is drawn at the largest scale that fits. Qt takes its scale as the application is made.
    Platform::ScreenFit fit(TForm1::ClientSize);
    QApplication application(qtArgc, argv);
    fit.release();

    // From here on an end requested from outside ends the program, whichever box it shows.
    const Startup::EndWatch ending;
    Startup::prepareApplication();
    if (ending.requested())
        return 0;
    TForm1 form(FormEnvironment { .screen = fit.screen() });
    return Startup::runWindow(form);
}
