#include "Startup.h"

#include "Application.h"
#include "ContentStore.h"
#include "Definitions.h"
#include "EndRequests.h"
#include "FileIcon.h"
#include "Fonts.h"
#include "MessageBox.h"
#include "StyleManager.h"
#include "Unit1.h"

#include <QApplication>
#include <QIcon>
#include <QImageReader>
#include <QSessionManager>

using namespace Qt::Literals::StringLiterals;

namespace Startup {

namespace {

QIcon windowIcon()
{
    // Each size is decoded only when a desktop asks for it.
    QList<Platform::IconFile> files;
    for (const int size : Identity::IconSizes) {
        files.append({ QSize(size, size),
            Content::itemPath(Content::iconItemName(size), Content::ItemType::Layout) });
    }
    return Platform::iconFromFiles(std::move(files));
}

} // namespace

QStringList missingImageFormats()
{
    const QList<QByteArray> readable = QImageReader::supportedImageFormats();
    QStringList missing;
    // The charts are JPEG pictures; the clock picture and the icons are PNG pictures.
    for (const char *format : { "jpeg", "png" }) {
        if (!readable.contains(format))
            missing.append(QString::fromLatin1(format).toUpper());
    }
    return missing;
}

int runWindow(TForm1 &window)
{
    Platform::EndRequests ends;
    const auto end = [] { QApplication::closeAllWindows(); };
    QObject::connect(&ends, &Platform::EndRequests::requested, &window, end);
    QObject::connect(qApp, &QGuiApplication::commitDataRequest, &window, end);
    window.show();
    return QApplication::exec();
}

bool TrySetStyle(QStringView name, MissingTheme missing)
{
    if (const std::optional<Content::CarriedStyle> style = Content::findStyle(name)) {
        Platform::StyleManager::applyStyleSheet(style->name, style->sheet);
        return true;
    }
    if (missing == MissingTheme::ShowError) {
        Platform::MessageBox::show(nullptr, QMessageBox::Critical, u"Error"_s,
            u"Style '"_s + name + u"' not found"_s, QMessageBox::Close, QMessageBox::Close);
    }
    return false;
}

void prepareApplication(Look look, MissingTheme missing)
{
    QApplication::setWindowIcon(windowIcon());
    // Lets a Wayland desktop match the window to its desktop entry and show the right icon.
    QGuiApplication::setDesktopFileName(Identity::AppId.toString());

    // Under a style sheet Qt hands no font from a window down to its controls: each control
    // starts from the application's font. So the window font is the application's font, and
    // every control shows it, with the theme and without.
    QApplication::setFont(Platform::chineseUiFont(WindowFontPixels));

    if (look == Look::Theme)
        TrySetStyle(ThemeName, missing);
    else
        Platform::StyleManager::resetToStandardLook();
    Platform::setApplicationTitle(ApplicationTitle.toString());

    if (const QStringList formats = missingImageFormats(); !formats.isEmpty()) {
        Platform::MessageBox::show(nullptr, QMessageBox::Critical, ApplicationTitle.toString(),
            u"This Qt cannot read %1 pictures: its image format plugins are missing, so "
            u"pictures stay blank."_s.arg(formats.join(u" and "_s)),
            QMessageBox::Ok, QMessageBox::Ok);
    }
}

} // namespace Startup
