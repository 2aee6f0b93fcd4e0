#pragma once
// Answers the modal windows a Qt test makes the program show: every 10 ms the window on top
// is handed to `answer`; message boxes are counted and their texts kept, in order. A window
// that `answer` leaves on top for a minute is a test that would wait forever: it fails and the
// window is closed, so the suite goes on and names it.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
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
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal)
                return;
            ++shown;
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                text = box->text();
                texts << text;
            }
            answer(modal);
            GiveUpOnAStuckWindow(QApplication::activeModalWidget());
        });
        timer.start();
    }

private:
    static constexpr qint64 kStuckMs = 60000;
    static constexpr qint64 kTickGapMs = 1000;
    QPointer<QWidget> onTop;
    QElapsedTimer onTopSince;
    QElapsedTimer lastTick;

    // Only an unbroken run of ticks counts: this timer sleeps while a handler of an outer one
    // runs a script, and the window on top then may rightly stay for as long as the script takes.
    void GiveUpOnAStuckWindow(QWidget* modal)
    {
        const bool unbroken = lastTick.isValid() && lastTick.elapsed() < kTickGapMs;
        lastTick.start();
        if (!modal || modal != onTop || !unbroken) {
            onTop = modal;
            onTopSince.start();
            return;
        }
        if (onTopSince.elapsed() < kStuckMs)
            return;
        ADD_FAILURE() << "the window " << modal->metaObject()->className() << " \""
                      << modal->windowTitle().toStdString() << "\" stayed open unanswered";
        onTop = nullptr;
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
    }
};

// Chooses path in a file dialog of our own widgets and accepts it. selectFile leaves the name
// box as it is once the box has the focus, which it takes sooner or later depending on the
// machine's load: the box is given the path itself.
inline void ChooseFile(QFileDialog& dialog, const QString& path)
{
    dialog.selectFile(path);
    if (auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        name->setText(path);
    static_cast<QDialog&>(dialog).accept(); // the file dialog's own checks run
}

inline void Press(QWidget* modal, QMessageBox::StandardButton which)
{
    if (auto* box = qobject_cast<QMessageBox*>(modal))
        if (QAbstractButton* button = box->button(which))
            button->click();
}

} // namespace zelvo::test
