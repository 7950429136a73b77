/*
 * Keeps the whole text apart from the one QLabel shows, and cuts it anew when text, mode or width
 * changes.
 */
#include "modules/recording/TrimmedLabel.h"

#include <QFontMetrics>

TrimmedLabel::TrimmedLabel(QWidget* parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    // Lets a layout make the label narrower than its text.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void TrimmedLabel::SetFullText(const QString& text)
{
    _text = text;
    setToolTip(text);
    Trim();
}

void TrimmedLabel::SetElideMode(Qt::TextElideMode mode)
{
    _elideMode = mode;
    Trim();
}

QSize TrimmedLabel::minimumSizeHint() const
{
    return QSize(0, QLabel::minimumSizeHint().height());
}

QSize TrimmedLabel::sizeHint() const
{
    // Measured on the whole text; the cut one would make the hint shrink with the label.
    return QSize(fontMetrics().horizontalAdvance(_text), QLabel::sizeHint().height());
}

void TrimmedLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    Trim();
}

void TrimmedLabel::Trim()
{
    setText(fontMetrics().elidedText(_text, _elideMode, std::max(0, contentsRect().width())));
}
