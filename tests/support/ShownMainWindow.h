#pragma once
// A main window of a fixed size, shown, with a new document as File > New makes it; memo is
// the editor of the document shown, followed as files open in their own tabs.
#include "app/forms/MainForm.h"
#include "editor/QXMemo.h"
#include "platform/qt/QtMemoHost.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTabWidget>

namespace zelvo::test {

class ShownMainWindow : public ::testing::Test {
protected:
    ShownMainWindow(int Width, int Height)
    {
        form.resize(Width, Height);
        form.show();
        QCoreApplication::processEvents();
        QObject::connect(form.PageControl(), &QTabWidget::currentChanged, [this] {
            if (zelvo::QtMemoHost* host = form.MemoHost())
                memo = host->Memo();
        });
        form.NewFileMenuItemClick();
        QCoreApplication::processEvents();
    }

    TMainForm form;
    TQXMemo* memo = nullptr;
};

} // namespace zelvo::test
