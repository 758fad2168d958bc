#include "Application.h"

#include "Error.h"
#include "MessageBox.h"

using namespace Qt::Literals::StringLiterals;

namespace Platform {

namespace {

QString &applicationTitle()
{
    static QString title;
    return title;
}

QString messageOf(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const Error &e) {
        return e.message();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return u"Unknown error"_s;
    }
}

} // namespace

void SetApplicationTitle(const QString &title)
{
    applicationTitle() = title;
}

QString ApplicationTitle()
{
    return applicationTitle();
}

QString ErrorBoxText(const QString &message)
{
    if (!message.isEmpty() && message.back() > u'.')
        return message + u'.';
    return message;
}

void ShowException(std::exception_ptr error, QWidget *parent)
{
    if (!error)
        return;
    MessageBox::show(parent, QMessageBox::Critical, ApplicationTitle(),
        ErrorBoxText(messageOf(error)), QMessageBox::Ok, QMessageBox::Ok);
}

} // namespace Platform
