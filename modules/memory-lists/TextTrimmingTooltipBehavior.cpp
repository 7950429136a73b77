/*
 * Shows a tooltip with the full text of a table cell or header section, but only where that text
 * does not fit. One shared event filter sits on the viewport of each attached view. On a tooltip
 * event it finds the text and its room under the mouse, measures the text in the view's font and
 * shows or hides the tip. SetAttach turns this on and off per view.
 */
#include "modules/memory-lists/TextTrimmingTooltipBehavior.h"

#include "modules/memory-lists/StoredFrequencyDelegate.h"

#include <QAbstractItemView>
#include <QHeaderView>
#include <QHelpEvent>
#include <QStyle>
#include <QTextDocument>
#include <QToolTip>

namespace {

// The state is kept on the view itself, so no list of attached views is needed.
constexpr char AttachedProperty[] = "TextTrimmingTooltipBehavior.Attach";

// The text and the room it has at a point of the watched viewport; false where there is none.
bool TextAt(QObject* watched, QPoint at, QString& text, int& width, QRect& rect, QFont& font)
{
    auto* viewport = qobject_cast<QWidget*>(watched);
    QWidget* owner = viewport ? viewport->parentWidget() : nullptr;
    // Tested before the general view, because a QHeaderView is a QAbstractItemView too and would
    // be caught by that branch.
    if (auto* header = qobject_cast<QHeaderView*>(owner)) {
        const int section = header->logicalIndexAt(at);
        if (section < 0 || !header->model())
            return false;
        text = header->model()->headerData(section, header->orientation(), Qt::DisplayRole).toString();
        const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
        const int indicator = header->isSortIndicatorShown() && header->sortIndicatorSection() == section
                                  ? header->style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, header) + margin
                                  : 0;
        rect = QRect(header->sectionViewportPosition(section), 0, header->sectionSize(section), header->height());
        // A sorted section 100 wide, with a margin of 4 and a mark of 10, leaves 100 - 8 - 14 =
        // 78.
        width = rect.width() - 2 * margin - indicator;
        font = header->font();
        return true;
    }
    if (auto* view = qobject_cast<QAbstractItemView*>(owner)) {
        const QModelIndex index = view->indexAt(at);
        if (!index.isValid())
            return false;
        text = StoredFrequencyDelegate::DisplayText(index.data(Qt::DisplayRole).toString());
        rect = view->visualRect(index);
        width = rect.width() - 2 * TextTrimmingTooltipBehavior::CellMargin;
        font = view->font();
        return true;
    }
    return false;
}

} // namespace

// Never deleted, so the filter outlives the views it is installed on.
TextTrimmingTooltipBehavior& TextTrimmingTooltipBehavior::Shared()
{
    static TextTrimmingTooltipBehavior* shared = new TextTrimmingTooltipBehavior();
    return *shared;
}

void TextTrimmingTooltipBehavior::SetAttach(QAbstractItemView* view, bool attach)
{
    // A repeated call with the same state does nothing.
    if (!view || GetAttach(view) == attach)
        return;
    view->setProperty(AttachedProperty, attach);
    if (attach)
        view->viewport()->installEventFilter(&Shared());
    else
        view->viewport()->removeEventFilter(&Shared());
}

void TextTrimmingTooltipBehavior::SetAttach(QHeaderView* header, bool attach)
{
    // The cast picks the other overload; without it this method would call itself without end.
    SetAttach(static_cast<QAbstractItemView*>(header), attach);
}

bool TextTrimmingTooltipBehavior::GetAttach(const QObject* viewOrHeader)
{
    return viewOrHeader && viewOrHeader->property(AttachedProperty).toBool();
}

bool TextTrimmingTooltipBehavior::IsTrimmed(const QString& text, const QFontMetrics& metrics, int width)
{
    // A text exactly as wide as its room counts as fitting.
    return metrics.horizontalAdvance(text) > width;
}

QString TextTrimmingTooltipBehavior::Tip(const QString& text, const QFontMetrics& metrics, int width)
{
    if (!IsTrimmed(text, metrics, width))
        return QString();
    // As rich text that shows the characters as they are: no markup of the text's own is read.
    return Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal);
}

// True also when no tip is shown, so the view's own tooltip does not appear instead.
bool TextTrimmingTooltipBehavior::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::ToolTip)
        return false;
    auto* help = static_cast<QHelpEvent*>(event);
    QString text;
    int width = 0;
    QRect rect;
    QFont font;
    if (!TextAt(watched, help->pos(), text, width, rect, font))
        return false;
    const QString tip = Tip(text, QFontMetrics(font), width);
    // Removes a tip still open from a neighbouring cell.
    if (tip.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(help->globalPos(), tip, qobject_cast<QWidget*>(watched), rect);
    return true;
}
