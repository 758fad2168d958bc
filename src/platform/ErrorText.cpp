#include "ErrorText.h"

#include "Error.h"

#include <new>

using namespace Qt::Literals::StringLiterals;

namespace Platform {

QString errorMessage(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const Error &e) {
        return e.message();
    } catch (const std::bad_alloc &) {
        return u"内存不足，这一步没有完成。请关闭一些程序后再试。"_s;
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return u"出现了未知的错误，这一步没有完成。请重新启动程序后再试。"_s;
    }
}

QString errorBoxText(const QString &message)
{
    if (message.isEmpty())
        return message;
    const char16_t last = message.back().unicode();
    // Chinese text ends in marks of its own (。！？）and the like) and takes its own full stop.
    if ((last >= 0x3000 && last <= 0x303F) || (last >= 0xFF00 && last <= 0xFFEF))
        return message;
    if (message.back().script() == QChar::Script_Han)
        return message + u'。';
    if (last > u'.')
        return message + u'.';
    return message;
}

} // namespace Platform
