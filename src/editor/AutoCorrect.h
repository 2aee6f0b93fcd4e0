#pragma once
// The autocorrect pairs of an editor: a word typed before Tab, Enter or Space is replaced by
// the entry at the same index of the new values.
#include <string>
#include <vector>

class TAutoCorrect {
public:
    const std::vector<std::u16string>& OldValue() const { return FOldValue; }
    const std::vector<std::u16string>& NewValue() const { return FNewValue; }
    void SetOldValue(const std::vector<std::u16string>& Value) { FOldValue = Value; }
    void SetNewValue(const std::vector<std::u16string>& Value) { FNewValue = Value; }

private:
    std::vector<std::u16string> FOldValue;
    std::vector<std::u16string> FNewValue;
};
