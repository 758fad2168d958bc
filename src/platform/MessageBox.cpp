/*
 * Shows modal message boxes through one static call that first records what it was asked to show.
 * setNextAnswer arranges a reply that is returned instead of opening a box. takeLastShown hands
 * out the record and clears it, and reset clears both.
 */
#include "MessageBox.h"

#include <utility>

namespace Platform {

QMessageBox::StandardButton MessageBox::show(QWidget *parent, QMessageBox::Icon icon,
    const QString &title, const QString &text, QMessageBox::StandardButtons buttons,
    QMessageBox::StandardButton defaultButton)
{
    s_lastShown = Shown { icon, title, text, buttons };
    if (s_nextAnswer) {
        const QMessageBox::StandardButton answer = *s_nextAnswer;
        // The arranged answer is used once: the following call opens a real box.
        s_nextAnswer.reset();
        return answer;
    }
    QMessageBox box(icon, title, text, buttons, parent);
    box.setDefaultButton(defaultButton);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

void MessageBox::setNextAnswer(QMessageBox::StandardButton button)
{
    s_nextAnswer = button;
}

std::optional<MessageBox::Shown> MessageBox::takeLastShown()
{
    return std::exchange(s_lastShown, std::nullopt);
}

void MessageBox::reset()
{
    s_nextAnswer.reset();
    s_lastShown.reset();
}

} // namespace Platform
