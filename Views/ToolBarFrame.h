#pragma once

class QFrame;
class QHBoxLayout;
class QWidget;

namespace ToolBarFrame {

// The tool bar across the top of a pane: a "ToolBar" border whose row scrolls sideways when the pane
// is narrower than the row. `row` is the row's layout: no spacing, a 10 px bottom margin. Made inside
// `parent`, whose layout the caller adds it to.
QFrame* Build(QHBoxLayout*& row, QWidget* parent = nullptr);

} // namespace ToolBarFrame
