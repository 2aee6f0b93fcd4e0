#pragma once
// The language-server hover window of an editor. Nothing in the program switches the
// language-server features on, so the editor keeps an empty, hidden one that it only
// hides when it loses the focus.
class TLSPHoverHintForm {
public:
    bool Visible() const { return FVisible; }
    void Show() { FVisible = true; }
    void Hide() { FVisible = false; }

private:
    bool FVisible = false;
};
