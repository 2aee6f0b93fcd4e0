#pragma once
// The hover window on the screen: a frameless window beside an editor, shown without taking
// the activation, with the rich-text label, the options button and its menu.
#include <memory>

class LSPHoverHintOwner;
class TLSPHoverHintForm;

namespace zelvo {

class QtMemoHost;

// The hover window of the editor in Host, for the editor's factory (SetLSPHoverHintFactory).
std::unique_ptr<TLSPHoverHintForm> CreateLSPHintWindow(QtMemoHost& Host, LSPHoverHintOwner* Owner);

} // namespace zelvo
