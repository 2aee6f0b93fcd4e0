#pragma once
// The root of the object hierarchy that lists and events pass around: a list item's
// owned object, an event's Sender. Only the virtual destructor matters: a list frees the
// objects it owns through a TObject pointer.

class TObject {
public:
    TObject() = default;
    TObject(const TObject&) = default;
    TObject& operator=(const TObject&) = default;
    virtual ~TObject() = default;
};
