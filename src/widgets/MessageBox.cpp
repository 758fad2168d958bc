/*
 * Every box passes through show(), which records it and then answers it the first way that
 * applies: a failure set for tests, an answer set in advance, the program's end with the default
 * button, or else a modal box the user answers. Each modal box is listed in s_open while exec()
 * runs, so that endAll() can close it.
 */
#include "MessageBox.h"

#include <new>
#include <utility>

namespace Widgets {

QMessageBox::StandardButton MessageBox::show(QWidget *parent, QMessageBox::Icon icon,
    const QString &title, const QString &text, QMessageBox::StandardButtons buttons,
    QMessageBox::StandardButton defaultButton)
{
    // Recorded before any return, so takeLastShown() also reports a box that failed or was
    // answered in advance.
    s_lastShown = Shown { icon, title, text, buttons };
    if (std::exchange(s_failNext, false))
        throw std::bad_alloc();
    if (s_nextAnswer) {
        const QMessageBox::StandardButton answer = *s_nextAnswer;
        s_nextAnswer.reset();
        return answer;
    }
    if (s_ending)
        return defaultButton;
    QMessageBox box(icon, title, text, buttons, parent);
    box.setDefaultButton(defaultButton);
    // So that an address or a message can be copied out of the box.
    box.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    s_open.append(&box);
    const int answer = box.exec();
    s_open.removeAll(&box);
    return static_cast<QMessageBox::StandardButton>(answer);
}

void MessageBox::endAll()
{
    s_ending = true;
    for (const QPointer<QMessageBox> &box : std::as_const(s_open)) {
        if (box)
            box->close();
    }
}

void MessageBox::setNextAnswer(QMessageBox::StandardButton button)
{
    s_nextAnswer = button;
}

std::optional<MessageBox::Shown> MessageBox::takeLastShown()
{
    return std::exchange(s_lastShown, std::nullopt);
}

void MessageBox::failNextBox()
{
    s_failNext = true;
}

void MessageBox::reset()
{
    s_failNext = false;
    s_ending = false;
    s_nextAnswer.reset();
    s_lastShown.reset();
}

} // namespace Widgets
