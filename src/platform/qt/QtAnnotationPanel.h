#pragma once
// The annotation bar's widget: a strip at the right edge of an editor's host, in the room the
// host keeps free there. It only forwards: the editor paints it and answers its clicks.
class QWidget;

namespace zelvo {

class QtMemoHost;

// The annotation panel of an editor's host, or nullptr.
QWidget* AnnotationPanelOf(QtMemoHost* host);
// Gives the host a panel `width` pixels wide at its right edge (no-op when it has one).
QWidget* AddAnnotationPanel(QtMemoHost* host, int width);
// Removes the host's panel and gives the room back (no-op without one).
void RemoveAnnotationPanel(QtMemoHost* host);

} // namespace zelvo
