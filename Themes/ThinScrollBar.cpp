/*
 * Tracks whether the bar is expanded and where it sits, and leaves all drawing and measuring to
 * the shared ThinScrollBarStyle, which reads that state back. Pointer and slider events go through
 * SetIsExpanded, which repaints and signals real changes. Install swaps such bars into a scroll
 * area.
 */
#include "Themes/ThinScrollBar.h"

#include "Themes/ThemeRegistry.h"
#include "Themes/ThinScrollBarStyle.h"

#include <QAbstractScrollArea>
#include <QEnterEvent>

ThinScrollBar::ThinScrollBar(Qt::Orientation orientation, QWidget* parent) : QScrollBar(orientation, parent)
{
    setStyle(ThinScrollBarStyle::Instance());
    // Hover events let QScrollBar follow which part is under the pointer; the style needs that for
    // its highlights.
    setAttribute(Qt::WA_Hover);
}

void ThinScrollBar::SetIsExpanded(bool expanded)
{
    if (expanded == _expanded)
        return;
    _expanded = expanded;
    update();
    emit IsExpandedChanged(expanded);
}

void ThinScrollBar::SetMargin(const Thickness& margin)
{
    _margin = margin;
    // The margin is part of the bar's extent, so the layout has to measure it again.
    updateGeometry();
    update();
}

void ThinScrollBar::SetThumbAtOuterEdge(bool outer)
{
    _thumbAtOuterEdge = outer;
    update();
}

void ThinScrollBar::Install(QAbstractScrollArea& area)
{
    const ThemeRegistry& theme = ThemeRegistry::Instance();
    const struct
    {
        Qt::Orientation Orientation;
        const char* MarginKey;
    } bars[] = {
        {Qt::Horizontal, "Thickness/ScrollViewer.ScrollBar.Margin.Horizontal"},
        {Qt::Vertical, "Thickness/ScrollViewer.ScrollBar.Margin.Vertical"},
    };
    for (const auto& bar : bars) {
        QScrollBar* current = bar.Orientation == Qt::Horizontal ? area.horizontalScrollBar() : area.verticalScrollBar();
        // Makes a second call harmless: a thin bar already in place keeps its margin and state.
        if (qobject_cast<ThinScrollBar*>(current) != nullptr)
            continue;
        auto* thin = new ThinScrollBar(bar.Orientation);
        thin->SetMargin(theme.Get<Thickness>(QString::fromLatin1(bar.MarginKey)).value_or(Thickness()));
        thin->SetThumbAtOuterEdge(true);
        // The area takes ownership of the new bar, copies the old one's range and value to it, and
        // deletes the old one.
        if (bar.Orientation == Qt::Horizontal)
            area.setHorizontalScrollBar(thin);
        else
            area.setVerticalScrollBar(thin);
    }
}

void ThinScrollBar::enterEvent(QEnterEvent* event)
{
    SetIsExpanded(true);
    QScrollBar::enterEvent(event);
}

void ThinScrollBar::leaveEvent(QEvent* event)
{
    // A dragged thumb keeps the bar open until it is let go.
    if (!isSliderDown())
        SetIsExpanded(false);
    QScrollBar::leaveEvent(event);
}

void ThinScrollBar::sliderChange(SliderChange change)
{
    QScrollBar::sliderChange(change);
    // A bar expanded from code therefore closes at the next value or range change while the
    // pointer is elsewhere.
    if (!isSliderDown() && !underMouse())
        SetIsExpanded(false);
}
