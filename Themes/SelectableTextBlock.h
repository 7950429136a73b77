#pragma once

#include <QLabel>

class QMenu;

// Text the user can select and copy: the selection in the theme's accent, and, while enabled, a context menu
// with "Copy" (enabled while something is selected) and "Select All" (enabled while there is text).
class SelectableTextBlock : public QLabel
{
    Q_OBJECT

public:
    explicit SelectableTextBlock(const QString& text = {}, QWidget* parent = nullptr);

    void Copy();
    void SelectAll();
    bool CanCopy() const { return hasSelectedText(); }

    // The context menu as it would open now; null while disabled.
    QMenu* CreateContextMenu();

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
};
