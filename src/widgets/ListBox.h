#pragma once

#include <QListWidget>

namespace Widgets {

/// A list reporting each choice once: a row chosen by keyboard or mouse, and a click on the row
/// chosen already, which asks for it again. Keyboard focus, which makes the first row current
/// without choosing it, reports nothing.
class ListBox : public QListWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ListBox)

public:
    explicit ListBox(QWidget *parent = nullptr);
    ~ListBox() override;

Q_SIGNALS:
    void chosen();

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    // A mouse button went down on a row, and the press itself chose it (reported then).
    bool m_pressed = false;
    bool m_chosenAtPress = false;
};

} // namespace Widgets
