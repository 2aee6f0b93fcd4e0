#pragma once
// The main window's keyboard macros: a quick recording in the current editor, its stop, and
// its replay as one undo step. The editor records its own commands; the controller keeps
// which editor records and answers the replayed steps that are the window's. It reaches the
// window only through its MacroWindowHost.
#include <QObject>

#include <cstdint>
#include <string>

class TQXMemo;

namespace zelvo {

class MacroWindowHost;

class MacroController final : public QObject {
    Q_OBJECT
public:
    explicit MacroController(MacroWindowHost& host);
    ~MacroController() override;

    void ConnectMacroHandlers();
    void MacroQuickRecActionExecute();
    void MacroStopActionExecute();
    void MacroPlayActionExecute();
    bool MacroRecording() const { return FMacroRecording; }
    const std::u16string& MacroName() const { return FMacroName; }

private:
    void SetMacroRecording(bool Value);

    MacroWindowHost& FHost;
    bool FMacroRecording = false;
    std::u16string FMacroName;
    std::int32_t FMacroShortcut = 0;
    TQXMemo* FMacroMemo = nullptr; // the editor that records
};

} // namespace zelvo
