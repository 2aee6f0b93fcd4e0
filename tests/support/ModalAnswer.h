#pragma once
// Answers the modal windows a Qt test makes the program show: every 10 ms the window on top
// is handed to `answer`; message boxes are counted and their texts kept, in order.
#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QStringList>
#include <QTimer>

#include <functional>

namespace zelvo::test {

struct ModalAnswer {
    int shown = 0;
    QString text;      // of the last message box
    QStringList texts; // of every message box
    QTimer timer;
    explicit ModalAnswer(std::function<void(QWidget*)> answer)
    {
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, [this, answer] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                ++shown;
                if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                    text = box->text();
                    texts << text;
                }
                answer(modal);
            }
        });
        timer.start();
    }
};

inline void Press(QWidget* modal, QMessageBox::StandardButton which)
{
    if (auto* box = qobject_cast<QMessageBox*>(modal))
        if (QAbstractButton* button = box->button(which))
            button->click();
}

} // namespace zelvo::test
