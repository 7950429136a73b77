#include "Controls/ReadoutLabel.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOption>

ReadoutLabel::ReadoutLabel(const QString& text, QWidget* parent) : QLabel(text, parent)
{
    setTextFormat(Qt::PlainText);
}

void ReadoutLabel::paintEvent(QPaintEvent*)
{
    QStyleOption option;
    option.initFrom(this);
    const QRect area = contentsRect();
    const int flags = static_cast<int>(QStyle::visualAlignment(layoutDirection(), alignment())) |
                      (layoutDirection() == Qt::LeftToRight ? Qt::TextForceLeftToRight : Qt::TextForceRightToLeft);
    const QString key = QStringLiteral("%1\n%2\n%3\n%4 %5 %6 %7 %8 %9")
                            .arg(text(), font().key(), option.palette.color(foregroundRole()).name(QColor::HexArgb))
                            .arg(area.x())
                            .arg(area.y())
                            .arg(area.width())
                            .arg(area.height())
                            .arg(flags)
                            .arg(isEnabled() ? 1 : 0);
    QPainter painter(this);
    _picture.Draw(painter, size(), devicePixelRatioF(), key, [&](QPainter& picture) {
        // As QLabel draws plain text: within the contents, in its font and the foreground role's colour.
        picture.setFont(font());
        style()->drawItemText(&picture, area, flags, option.palette, isEnabled(), text(), foregroundRole());
    });
}
