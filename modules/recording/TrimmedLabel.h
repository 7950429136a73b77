#pragma once

#include <QLabel>

// A one-line text cut with an ellipsis when it is wider than the label, at its end or, for a file name
// or a path whose end tells most, in its middle; the whole text is its tool tip.
class TrimmedLabel : public QLabel
{
    Q_OBJECT

public:
    explicit TrimmedLabel(QWidget* parent = nullptr);

    QString FullText() const { return _text; }
    void SetFullText(const QString& text);
    Qt::TextElideMode ElideMode() const { return _elideMode; }
    void SetElideMode(Qt::TextElideMode mode);

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Trim();

    QString _text;
    Qt::TextElideMode _elideMode = Qt::ElideRight;
};
