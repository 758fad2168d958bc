/*
 * Keeps the program's title in a function-local static and shows an exception's message in a
 * critical box under that title.
 */
#include "ErrorBox.h"

#include "ErrorText.h"
#include "MessageBox.h"

namespace Widgets {

namespace {

QString &storedTitle()
{
    static QString title;
    return title;
}

} // namespace

void setApplicationTitle(const QString &title)
{
    storedTitle() = title;
}

QString applicationTitle()
{
    return storedTitle();
}

void showException(std::exception_ptr error, QWidget *parent)
{
    // A null pointer carries no error, so no box opens.
    if (!error)
        return;
    MessageBox::show(parent, QMessageBox::Critical, applicationTitle(),
        Platform::errorBoxText(Platform::errorMessage(error)), QMessageBox::Ok, QMessageBox::Ok);
}

} // namespace Widgets
