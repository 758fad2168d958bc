#include "Application.h"
#include "StyleManager.h"
#include "Unit1.h"

#include <QApplication>
#include <QIcon>

using namespace Qt::Literals::StringLiterals;

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);

    QIcon icon;
    for (const int size : { 16, 22, 24, 32, 48, 64, 128, 256 })
        icon.addFile(u":/layout/icons/tessamid-%1.png"_s.arg(size), QSize(size, size));
    QApplication::setWindowIcon(icon);
    // Lets a Wayland desktop match the window to its desktop entry and show the right icon.
    QGuiApplication::setDesktopFileName(u"io.github.tessamid.Tessamid"_s);

    // The window owns its taskbar entry and shows its own caption there; Qt does this itself.
    Platform::StyleManager::TrySetStyle(u"Iceberg Classico"_s);
    Platform::SetApplicationTitle(u"Quorvane"_s);

    TForm1 form;
    form.show();
    return application.exec();
}
