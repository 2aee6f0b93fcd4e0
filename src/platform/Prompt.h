#pragma once
// The kinds and buttons of the window's message box, and the results it returns, as every
// unit that asks the user names them.
#include <cstdint>
#include <functional>
#include <string>

enum TMsgDlgType : std::uint8_t { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

enum TMsgDlgBtn : std::uint16_t {
    mbYes = 1 << 0,
    mbNo = 1 << 1,
    mbOK = 1 << 2,
    mbCancel = 1 << 3,
    mbAbort = 1 << 4,
    mbRetry = 1 << 5,
    mbIgnore = 1 << 6,
    mbAll = 1 << 7,
    mbNoToAll = 1 << 8,
    mbYesToAll = 1 << 9,
    mbHelp = 1 << 10,
    mbClose = 1 << 11,
};
using TMsgDlgButtons = std::uint16_t;

// The modal result of the pressed button.
enum TModalResult : int {
    mrNone = 0,
    mrOk = 1,
    mrCancel = 2,
    mrAbort = 3,
    mrRetry = 4,
    mrIgnore = 5,
    mrYes = 6,
    mrNo = 7,
    mrClose = 8,
    mrHelp = 9,
    mrAll = 12,
    mrNoToAll = 13,
    mrYesToAll = 14,
};

// Asks the user: a caption, the question, the buttons and the kind of box; the result is the
// pressed button's modal result. The window's message box answers it, and tests answer in its
// place.
using TPromptEvent = std::function<int(const std::u16string& Caption, const std::u16string& Prompt,
                                       TMsgDlgButtons Buttons, TMsgDlgType Type)>;
