/*
 * Stores the application's title and shows an exception in a critical message box under it, its
 * text taken from the exception's message.
 */
#include "Application.h"

#include "Error.h"
#include "MessageBox.h"

using namespace Qt::Literals::StringLiterals;

namespace Platform {

namespace {

QString &storedTitle()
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

void setApplicationTitle(const QString &title)
{
    storedTitle() = title;
}

QString applicationTitle()
{
    return storedTitle();
}

QString errorBoxText(const QString &message)
{
    // Any last character above '.' gets a full stop: "not found" ends in 'd' and becomes "not
    // found.", while '.', '!' or ')' sort below it and stay as they are.
    if (!message.isEmpty() && message.back() > u'.')
        return message + u'.';
    return message;
}

void showException(std::exception_ptr error, QWidget *parent)
{
    if (!error)
        return;
    MessageBox::show(parent, QMessageBox::Critical, applicationTitle(),
        errorBoxText(messageOf(error)), QMessageBox::Ok, QMessageBox::Ok);
}

} // namespace Platform
