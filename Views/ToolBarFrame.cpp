/*
 * Builds a tool bar frame of fixed height around a sideways-scrolling row, and hands the row's
 * layout back through `row` for the caller to fill.
 */
#include "Views/ToolBarFrame.h"

#include "Controls/StyleClass.h"
#include "Views/RowScrollArea.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace ToolBarFrame {

QFrame* Build(QHBoxLayout*& row, QWidget* parent)
{
    auto* border = new QFrame(parent);
    StyleClass::Add(*border, StyleClass::ToolBar);
    // Fixed vertically, so spare height in the pane goes to its other widgets.
    border->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* borderLayout = new QVBoxLayout(border);
    borderLayout->setContentsMargins(0, 0, 0, 0);
    auto* scrollArea = new RowScrollArea(border);
    borderLayout->addWidget(scrollArea);
    auto* content = new QWidget();
    content->setAutoFillBackground(false);
    row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 10);
    row->setSpacing(0);
    scrollArea->setWidget(content);
    return border;
}

} // namespace ToolBarFrame
