#include "Application.h"
#include "StyleManager.h"
#include "Unit1.h"

#include <QApplication>

using namespace Qt::Literals::StringLiterals;

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);

    // The window owns its taskbar entry and shows its own caption there; Qt does this itself.
    Platform::StyleManager::TrySetStyle(u"Iceberg Classico"_s);
    Platform::SetApplicationTitle(u"Quorvane"_s);

    TForm1 form;
    form.show();
    return application.exec();
}
