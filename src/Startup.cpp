#include "Startup.h"

#include "ContentStore.h"
#include "Definitions.h"
#include "EndRequests.h"
#include "ErrorBox.h"
#include "FileIcon.h"
#include "MessageBox.h"
#include "ProgramFont.h"
#include "StyleManager.h"

#include <QApplication>
#include <QIcon>
#include <QImageReader>
#include <QSessionManager>
#include <QTranslator>
#include <QWidget>

#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace Startup {

namespace {

QIcon windowIcon()
{
    // Each size is decoded only when a desktop asks for it.
    QList<Widgets::IconFile> files;
    for (const int size : Identity::IconSizes) {
        files.append({ QSize(size, size),
            Content::itemPath(Content::iconItemName(size), Content::ItemType::Layout) });
    }
    return Widgets::iconFromFiles(std::move(files));
}

EndWatch *currentWatch = nullptr;

// The picture formats the program's pictures come in that this Qt cannot read, by name.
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

} // namespace

EndWatch::EndWatch(QObject *parent)
    : QObject(parent)
{
    auto *const requests = new Platform::EndRequests(this);
    connect(requests, &Platform::EndRequests::requested, this, &EndWatch::end);
    connect(qApp, &QGuiApplication::commitDataRequest, this, &EndWatch::end);
    if (!currentWatch)
        currentWatch = this;
}

EndWatch::~EndWatch()
{
    if (currentWatch == this)
        currentWatch = nullptr;
}

EndWatch *EndWatch::current()
{
    return currentWatch;
}

void EndWatch::end()
{
    m_requested = true;
    Widgets::MessageBox::endAll();
    QApplication::closeAllWindows();
}

int runWindow(QWidget &window)
{
    std::optional<EndWatch> own;
    if (!EndWatch::current())
        own.emplace();
    window.show();
    return QApplication::exec();
}

bool TrySetStyle(QStringView name, MissingTheme missing)
{
    if (const std::optional<Content::CarriedStyle> style = Content::findStyle(name)) {
        Widgets::StyleManager::applyStyleSheet(style->name, style->sheet);
        return true;
    }
    if (missing == MissingTheme::ShowError) {
        Widgets::MessageBox::show(nullptr, QMessageBox::Critical, u"Error"_s,
            u"Style '"_s + name + u"' not found"_s, QMessageBox::Close, QMessageBox::Close);
    }
    return false;
}

void prepareApplication(Look look, MissingTheme missing)
{
    // Qt's own texts in the window speak the window's language, whatever the desktop's is.
    static QTranslator qtTexts;
    if (qtTexts.isEmpty() && qtTexts.load(u"qtbase_zh_CN"_s, u":/translations"_s))
        QCoreApplication::installTranslator(&qtTexts);

    QApplication::setWindowIcon(windowIcon());
    // Lets a Wayland desktop match the window to its desktop entry and show the right icon.
    QGuiApplication::setDesktopFileName(Identity::AppId.toString());

    // Under a style sheet a widget does not take its parent's font but starts from
    // QApplication::font(): so the window font is the application font, with the theme and
    // without.
    const QFont windowFont = ProgramFont::chinese(ProgramFont::WindowPixels);
    QApplication::setFont(windowFont);
    // The platform theme may give widget classes fonts of their own (Windows does, for item
    // views, status bars, menus and message boxes), which the application font does not replace.
    Widgets::StyleManager::setFontOfKinds(windowFont,
        { "QAbstractItemView", "QListView", "QHeaderView", "QListBox", "QStatusBar", "QLabel",
            "QTipLabel", "QPushButton", "QToolButton", "QCheckBox", "QRadioButton", "QMessageBox",
            "QMenu", "QMenuBar", "QMenuItem", "QComboMenuItem", "QComboLineEdit", "QTitleBar",
            "QDockWidgetTitle", "QMdiSubWindowTitleBar" });

    if (look == Look::Theme)
        TrySetStyle(ThemeName, missing);
    else
        Widgets::StyleManager::resetToStandardLook();
    Widgets::setApplicationTitle(ApplicationTitle.toString());

    if (const QStringList formats = missingImageFormats(); !formats.isEmpty()) {
        Widgets::MessageBox::show(nullptr, QMessageBox::Critical, ApplicationTitle.toString(),
            u"程序所用的 Qt 库缺少读取 %1 图片的插件，时辰图和经络图将显示为空白。"
            u"请安装 Qt 的图片格式插件后再启动程序。"_s.arg(formats.join(u"、"_s)),
            QMessageBox::Ok, QMessageBox::Ok);
    }
}

} // namespace Startup
