#include "ListBox.h"

#include <utility>

namespace Widgets {

ListBox::ListBox(QWidget *parent)
    : QListWidget(parent)
{
    // The selection, not the current row: keyboard focus moves the current row alone.
    connect(this, &QListWidget::itemSelectionChanged, this, [this] {
        if (m_pressed)
            m_chosenAtPress = true;
        Q_EMIT chosen();
    });
    connect(this, &QListWidget::itemClicked, this, [this] {
        m_pressed = false;
        if (!std::exchange(m_chosenAtPress, false))
            Q_EMIT chosen();
    });
}

ListBox::~ListBox() = default;

void ListBox::mousePressEvent(QMouseEvent *event)
{
    m_pressed = true;
    m_chosenAtPress = false;
    QListWidget::mousePressEvent(event);
}

} // namespace Widgets
