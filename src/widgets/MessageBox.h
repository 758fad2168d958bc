#pragma once

#include <QList>
#include <QMessageBox>
#include <QPointer>
#include <QString>

#include <optional>

class QWidget;

namespace Widgets {

/// Every message box of the program goes through here, so that tests can answer a box in
/// advance instead of having a modal box wait for a user who is not there.
class MessageBox
{
public:
    struct Shown
    {
        QMessageBox::Icon icon;
        QString title;
        QString text;
        QMessageBox::StandardButtons buttons;
    };

    /// Shows a modal QMessageBox and returns the button the user chose.
    static QMessageBox::StandardButton show(QWidget *parent, QMessageBox::Icon icon,
        const QString &title, const QString &text, QMessageBox::StandardButtons buttons,
        QMessageBox::StandardButton defaultButton);

    /// The program is ending: the message boxes open now are closed, as their escape button
    /// closes them, and from now on show() returns its default button without showing one.
    static void endAll();

    /// Tests: the next box is not shown but answered at once with \a button.
    static void setNextAnswer(QMessageBox::StandardButton button);
    /// Tests: the next box fails as a box does when memory runs out, with std::bad_alloc.
    static void failNextBox();
    /// Tests: the last box shown or answered in advance, if any, and forgets it.
    static std::optional<Shown> takeLastShown();
    /// Tests: forgets the answer given in advance, the last box and an end, so that nothing set
    /// in one test reaches the next.
    static void reset();

private:
    static inline std::optional<QMessageBox::StandardButton> s_nextAnswer;
    static inline std::optional<Shown> s_lastShown;
    static inline bool s_failNext = false;
    static inline bool s_ending = false;
    static inline QList<QPointer<QMessageBox>> s_open;
};

} // namespace Widgets
