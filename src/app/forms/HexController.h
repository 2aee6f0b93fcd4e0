#pragma once
// The main window's hex switch and the editor's menu in the hex view: a text document is
// shown in hex by reading its bytes again and goes back to the text it was, documents opened
// as bytes switch inside the editor; the menu holds the clipboard commands, the copies of the
// selection in other notations and the hex settings. It reaches the window only through its
// HexWindowHost.
#include <QHash>
#include <QObject>

class QMenu;
class TQXMemo;

namespace zelvo {

class HexWindowHost;
class QtMemoHost;

class HexController final : public QObject {
    Q_OBJECT
public:
    explicit HexController(HexWindowHost& host);
    ~HexController() override;

    // View > Hex view on or off for the document in front.
    void ToggleHexViewExecute(bool checked);
    // The menu item, the tool button and the status bar show the document in front.
    void ShowHexViewState();
    // Undo or redo stepped over a hex-editing marker: the view switches (later, outside the
    // undo), adding no marker of its own.
    void HexEditChange(TQXMemo* memo);
    // A closed or moved editor has no text form to go back to here.
    void ForgetHexTextMode(const TQXMemo* memo);
    // The editor's menu in the hex view and for binary documents: the clipboard commands,
    // the copies of the selection in other notations and the hex settings; built on first use.
    QMenu* HexPopupMenu();
    // A right-button release in an editor: the hex menu there when it applies.
    void MemoContextPopup(QtMemoHost* host, int x, int y);

private:
    void HexGotoAddress(TQXMemo& memo, int address);

    HexWindowHost& FHost;
    // What a text document shown in hex goes back to.
    struct HexTextMode {
        int codePage = 0;
        bool useBOM = false;
        bool wordWrap = false;
    };
    QHash<const TQXMemo*, HexTextMode> FHexTextModes;
    bool FHexSwitchFromUndo = false;
    QMenu* FHexPopupMenu = nullptr;
};

} // namespace zelvo
