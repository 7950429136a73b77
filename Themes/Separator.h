#pragma once

#include <QFrame>

// A thin line between groups of controls: horizontal, 1 pixel high, unless a style class makes it a
// tool-bar divider (vertical, as tall as its row) or an invisible spacer. Its colour and size come from the
// style sheet.
class Separator : public QFrame
{
    Q_OBJECT

public:
    explicit Separator(QWidget* parent = nullptr) : QFrame(parent) { setFrameShape(QFrame::NoFrame); }
};
