#pragma once
// A completion popup of the tests' own that shows what it is given: the items set here, the
// selected one what the editor accepts, and a record of what the editor asked of it (openings,
// hidings, filters, heights). The completion tests and the editing sessions drive the editor's
// completion through it.
#include "editor/AutoCompletion.h"

#include <functional>
#include <string>
#include <vector>

namespace zelvo::test {

class FakeCompletionPopup : public zelvo::CompletionPopup {
public:
    struct Item {
        std::u16string text;
        TObject* object = nullptr;
    };
    void ShowFilled(bool WordCompletion) override
    {
        ++shows;
        wordCompletion = WordCompletion;
        if (onShow)
            onShow();
        visible = !items.empty();
    }
    void Hide() override
    {
        visible = false;
        ++hides;
    }
    bool Visible() const override { return visible; }
    bool Selected(std::u16string& Text, TObject*& Object) const override
    {
        if (selected < 0 || selected >= static_cast<int>(items.size()))
            return false;
        Text = items[static_cast<std::size_t>(selected)].text;
        Object = items[static_cast<std::size_t>(selected)].object;
        return true;
    }
    void Filter(const std::u16string& Filter) override { filters.push_back(Filter); }
    int Height() const override { return height; }
    void SetHeight(int Value) override { height = Value; }

    std::vector<Item> items;
    int selected = 0;
    bool visible = false, wordCompletion = false;
    int shows = 0, hides = 0, height = 220;
    std::vector<std::u16string> filters;
    std::function<void()> onShow; // the filling: where the replaced text begins
};

} // namespace zelvo::test
