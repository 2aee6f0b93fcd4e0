#include "app/forms/MainForm.h"
#include "platform/qt/QtUiQueue.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <atomic>
#include <thread>

namespace {

TEST(MainForm, ShowsTitledWindowAndClosesCleanly)
{
    TMainForm form;
    form.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.windowTitle().toStdString(), "Zelvo");
    EXPECT_TRUE(form.close());
    EXPECT_FALSE(form.isVisible());
}

TEST(QtUiQueue, WorkerCallsRunOnTheGuiThread)
{
    QObject context;
    zelvo::QtUiQueue queue(&context);
    std::atomic<int> posted{0};
    bool sentOnGui = false;
    std::atomic<bool> done{false};
    std::thread worker([&] {
        queue.Post([&] { posted = 1; });
        queue.Send([&] { sentOnGui = QThread::currentThread() == qApp->thread(); });
        done = true;
    });
    QElapsedTimer timer;
    timer.start();
    while (!done && timer.elapsed() < 5000)
        QCoreApplication::processEvents();
    worker.join();
    EXPECT_EQ(posted, 1);
    EXPECT_TRUE(sentOnGui);
}

} // namespace
