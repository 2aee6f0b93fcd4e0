#pragma once
// Answers the modal windows a test's actions open, from the event loop they run.
#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace zelvo::test {

// Answers the next modal window: a message box with the button of that role, any other
// dialog by calling `answer` on it.
struct ModalAnswer {
    int shown = 0;
    QString text;
    QTimer timer;
    explicit ModalAnswer(std::function<void(QWidget*)> answer)
    {
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, [this, answer] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                ++shown;
                if (auto* box = qobject_cast<QMessageBox*>(modal))
                    text = box->text();
                answer(modal);
            }
        });
        timer.start();
    }
};

inline void Press(QWidget* modal, QMessageBox::StandardButton which)
{
    if (auto* box = qobject_cast<QMessageBox*>(modal))
        box->button(which)->click();
}

} // namespace zelvo::test
