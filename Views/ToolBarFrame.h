#pragma once

class QFrame;
class QHBoxLayout;

namespace ToolBarFrame {

// The tool bar across the top of a pane: a "ToolBar" border whose row scrolls sideways when the pane
// is narrower than the row. `row` is the row's layout: no spacing, a 10 px bottom margin.
QFrame* Build(QHBoxLayout*& row);

} // namespace ToolBarFrame
