#pragma once
// A row's attribute as a scan of the row sees it. Reads go to whatever the row reads now (its
// own attribute, or the shared default of its break kind); the first write gives the row an
// attribute of its own. A scan that finds a row as it left it thus costs the row nothing,
// where fetching the attribute for writing up front would give every scanned row its own.
#include "textbuf/QXMemoStrings.h"

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace zelvo {

class RowAttributeRef {
public:
    // Gives the row its own attribute and returns it; may return a stand-in that belongs to
    // no row (the row is gone, the editor is closing), which then takes the writes.
    using Owner = std::function<TAttribute*()>;

    // Receives what was written, when the reference ends (see the second constructor).
    using Store = std::function<void(const TAttribute&)>;

    // current: what the row reads now; it must stay valid while the reference is used, which
    // the scans see to by holding the buffer's lock for as long as they use the reference.
    RowAttributeRef(const TAttribute& current, Owner owner) : read_(&current), owner_(std::move(owner)) {}
    // For a row without an attribute of its own: the writes go to a copy of current, which
    // store receives when the reference ends, so that the buffer may let the row share an
    // attribute rather than own one (the lock is held until then as well).
    RowAttributeRef(const TAttribute& current, Store store) : read_(&current), store_(std::move(store)) {}
    // The same for a row that keeps its fold ids beside the attribute it shares: current is
    // what the row reads with them (see ReadLineAttribute), kept by the reference.
    RowAttributeRef(std::unique_ptr<const TAttribute> current, Store store)
        : read_(current.get()), kept_(std::move(current)), store_(std::move(store))
    {
    }
    RowAttributeRef(const RowAttributeRef&) = delete;
    RowAttributeRef& operator=(const RowAttributeRef&) = delete;
    ~RowAttributeRef()
    {
        if (copy_ && store_) {
            try {
                store_(*copy_);
            } catch (...) {
                // Only a failed allocation: the row keeps what it read, as before the scan.
            }
        }
    }

    const TAttribute& operator*() const { return copy_ ? *copy_ : own_ ? *own_ : *read_; }
    const TAttribute* operator->() const { return &**this; }

    // The attribute to write to, made the row's own (or the copy) on the first call.
    TAttribute& Write()
    {
        if (store_) {
            if (!copy_)
                copy_.emplace(*read_);
            return *copy_;
        }
        if (!own_)
            own_ = owner_();
        return *own_;
    }
    // Whether a write has given the row its own attribute (or the stand-in, or the copy).
    bool Written() const { return own_ != nullptr || copy_.has_value(); }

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
    std::unique_ptr<const TAttribute> kept_;
    TAttribute* own_ = nullptr;
    Owner owner_;
    Store store_;
    std::optional<TAttribute> copy_;
};

} // namespace zelvo
