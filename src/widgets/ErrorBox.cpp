#include "ErrorBox.h"

#include "ErrorText.h"
#include "MessageBox.h"

namespace Platform {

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
    if (!error)
        return;
    MessageBox::show(parent, QMessageBox::Critical, applicationTitle(),
        errorBoxText(errorMessage(error)), QMessageBox::Ok, QMessageBox::Ok);
}

} // namespace Platform
