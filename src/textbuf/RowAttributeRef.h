#pragma once
// A row's attribute as a scan of the row sees it. Reads go to whatever the row reads now (its
// own attribute, or the shared default of its break kind); the first write gives the row an
// attribute of its own. A scan that finds a row as it left it thus costs the row nothing,
// where fetching the attribute for writing up front would give every scanned row its own.
#include "textbuf/QXMemoStrings.h"

#include <functional>
#include <utility>

namespace zelvo {

class RowAttributeRef {
public:
    // Gives the row its own attribute and returns it; may return a stand-in that belongs to
    // no row (the row is gone, the editor is closing), which then takes the writes.
    using Owner = std::function<TAttribute*()>;

    // current: what the row reads now; it must stay valid while the reference is used, which
    // the scans see to by holding the buffer's lock for as long as they use the reference.
    RowAttributeRef(const TAttribute& current, Owner owner) : read_(&current), owner_(std::move(owner)) {}

    const TAttribute& operator*() const { return own_ ? *own_ : *read_; }
    const TAttribute* operator->() const { return &**this; }

    // The attribute to write to, made the row's own on the first call.
    TAttribute& Write()
    {
        if (!own_)
            own_ = owner_();
        return *own_;
    }
    // Whether a write has given the row its own attribute (or the stand-in).
    bool Written() const { return own_ != nullptr; }

    // field = value, writing only when it differs.
    template <class Field, class Value> void Set(Field field, const Value& value)
    {
        if (!((**this).*field == value))
            Write().*field = value;
    }
    // A flag through its accessor pair, writing only when it differs.
    template <class Getter, class Setter> void SetFlag(Getter get, Setter set, bool value)
    {
        if (((**this).*get)() != value)
            (Write().*set)(value);
    }
    // Empties a list field, writing only when it holds something.
    template <class Field> void Clear(Field field)
    {
        if (!((**this).*field).empty())
            (Write().*field).clear();
    }

private:
    const TAttribute* read_;
    TAttribute* own_ = nullptr;
    Owner owner_;
};

} // namespace zelvo
