// A failure inside the editor control ends at the Qt host: it is reported, never thrown
// into Qt's event loop, and the control keeps taking messages.
#include "editor/QXMemo.h"
#include "platform/qt/QtMemoHost.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QString>
#include <QStringList>

#include <stdexcept>

namespace {

using zelvo::QtMemoHost;

// CollectWarning is installed as a plain function pointer and cannot capture, so it finds the
// test's list through this pointer; while it is null, messages are dropped.
QStringList* warnings = nullptr;

void CollectWarning(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (warnings && type == QtWarningMsg)
        warnings->append(text);
}

TEST(QtMemoHostFailures, AThrowingHandlerIsReportedAndStopsAtTheHost)
{
    QtMemoHost host(u"");
    host.resize(300, 200);
    host.show();
    TQXMemo& memo = *host.Memo();
    int calls = 0;
    memo.Events().OnKeyDown = [&](TObject*, std::uint16_t&, TShiftState) {
        ++calls;
        if (calls == 1)
            throw std::runtime_error("handler failed");
        // An int has no what() text and does not derive from std::exception, so this second
        // failure reaches the host by another path than the first and is reported as "unknown
        // exception".
        if (calls == 2)
            throw 42;
    };

    QStringList seen;
    warnings = &seen;
    const QtMessageHandler previous = qInstallMessageHandler(CollectWarning);
    QKeyEvent left(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
    EXPECT_NO_THROW(QCoreApplication::sendEvent(&host, &left));
    EXPECT_NO_THROW(QCoreApplication::sendEvent(&host, &left));
    // The handler returns normally on this third key, so three calls but only two warnings show
    // that the control still gets messages after both failures.
    EXPECT_NO_THROW(QCoreApplication::sendEvent(&host, &left));
    qInstallMessageHandler(previous);
    warnings = nullptr;

    EXPECT_EQ(3, calls);
    ASSERT_EQ(2, seen.size());
    EXPECT_THAT(seen[0].toStdString(), testing::HasSubstr("handler failed"));
    EXPECT_THAT(seen[1].toStdString(), testing::HasSubstr("unknown exception"));
}

} // namespace
