#pragma once
// Counts the paint events a widget gets.
#include <QEvent>
#include <QObject>
#include <QWidget>

namespace zelvo::test {

class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

} // namespace zelvo::test
