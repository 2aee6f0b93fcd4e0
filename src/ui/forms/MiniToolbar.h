#pragma once
// The mini toolbar: a small window inside an editor with two rows of buttons for the
// commonest commands on a selection (clipboard, delete, moving lines, case, indent, comments).
// The editor shows and places it; it hides itself after a while unless the pointer rests on it.
#include "ui/MiniToolbarWatch.h"

#include <QFrame>
#include <QPointer>

#include <functional>
#include <memory>

class QToolButton;

namespace zelvo {
class LanguageStores;
class QtMemoHost;
} // namespace zelvo

class TMiniToolbar final : public QFrame {
    Q_OBJECT
public:
    // A child of host; a button runs its command of the window's table through RunCommand
    // (CutAction, UppercaseAction ...). ImageSize: the tool bar's image size.
    TMiniToolbar(zelvo::QtMemoHost& host, const zelvo::LanguageStores& language, int ImageSize,
                 std::function<void(const QString& command)> RunCommand);
    ~TMiniToolbar() override;

    // The button by its name (mbCut ... mbComment).
    QToolButton* Button(const QString& name) const;
    zelvo::MiniToolbarWatch& Watch() { return FWatch; }
    // The twelve hints from the language file.
    void TranslateHints();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    const zelvo::LanguageStores& FLanguage;
    zelvo::MiniToolbarWatch FWatch;
};

namespace zelvo {

// What the mini toolbar asks of the editor it serves.
class MiniToolbarEditor {
public:
    virtual ~MiniToolbarEditor() = default;
    // A drag of the selected text is under way.
    virtual bool SelectionDragging() const = 0;
    // Its switch is on, something is selected and it shows text it may change (not compared,
    // not bytes).
    virtual bool OffersToolbar() const = 0;
    virtual int GutterWidth() const = 0;
};

// Watches an editor's widget for the releases that show its mini toolbar and the keys and
// presses that close it; makes the toolbar on first use. A child of the editor's widget.
class MiniToolbarHook final : public QObject {
    Q_OBJECT
public:
    // Editor answers for the editor the host shows; the rest is the toolbar's.
    MiniToolbarHook(QtMemoHost& host, const LanguageStores& language, int ImageSize,
                    std::unique_ptr<MiniToolbarEditor> Editor,
                    std::function<void(const QString& command)> RunCommand);
    // The toolbar, once made.
    TMiniToolbar* Toolbar() const { return FToolbar; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // After a left release that was no text drag: shown beside Pointer when the editor offers it.
    void ReleasedAt(const QPoint& Pointer, bool dragged);

    QtMemoHost& FHost;
    const LanguageStores& FLanguage;
    int FImageSize;
    std::unique_ptr<MiniToolbarEditor> FEditor;
    std::function<void(const QString&)> FRunCommand;
    QPointer<TMiniToolbar> FToolbar;
};

} // namespace zelvo
