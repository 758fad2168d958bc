#pragma once

#include "ui_Unit1.h"

#include <QMainWindow>

class QTimer;

namespace Platform {
class Clock;
}

/// The program's one window. The controls of the stored layout are its public members, reached
/// by name; each event the window reacts to has one handler.
class TForm1 : public QMainWindow, public Ui::TForm1
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TForm1)

public:
    explicit TForm1(QWidget *parent = nullptr);
    /// A window whose clock panel reads \a clock instead of the computer's clock.
    explicit TForm1(const Platform::Clock &clock, QWidget *parent = nullptr);
    ~TForm1() override;

    QTimer *Timer1 = nullptr;

    void FormCreate();
    void Timer1Timer();

private:
    const Platform::Clock &m_clock;
};
