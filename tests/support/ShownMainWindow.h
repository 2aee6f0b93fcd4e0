#pragma once
// A main window of a fixed size, shown, with a new document as File > New makes it; memo is
// the editor of the document shown, followed as files open in their own tabs.
#include "app/forms/MainForm.h"
#include "platform/qt/QtMemoHost.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTabWidget>

#include <string>
#include <utility>

class TQXMemo;

namespace zelvo::test {

class ShownMainWindow : public ::testing::Test {
protected:
    // Over SettingsFolder when one is given (a folder the caller keeps), else the window's
    // empty store.
    ShownMainWindow(int Width, int Height, std::u16string SettingsFolder = {})
        : form(std::move(SettingsFolder))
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
