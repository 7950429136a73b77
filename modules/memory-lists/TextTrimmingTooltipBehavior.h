#pragma once

#include <QObject>
#include <QString>

class QAbstractItemView;
class QFontMetrics;
class QHeaderView;

// Shows the full text of a table cell or a column header as its tool tip while the text is cut short
// by an ellipsis, and no tool tip while it fits. The text is always shown as plain text.
class TextTrimmingTooltipBehavior : public QObject
{
    Q_OBJECT

public:
    // Switches the behaviour on or off for the cells of `view` (its display texts) or for a header.
    static void SetAttach(QAbstractItemView* view, bool attach);
    static void SetAttach(QHeaderView* header, bool attach);
    static bool GetAttach(const QObject* viewOrHeader);

    // Whether `text` needs more than `width` pixels.
    static bool IsTrimmed(const QString& text, const QFontMetrics& metrics, int width);
    // The tool tip of a text: the text itself as plain text while trimmed, none otherwise.
    static QString Tip(const QString& text, const QFontMetrics& metrics, int width);

    // The margin each side of a cell's text, as the cells draw it.
    static constexpr int CellMargin = 5;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;
    static TextTrimmingTooltipBehavior& Shared();
};
