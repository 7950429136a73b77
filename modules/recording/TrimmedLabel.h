#pragma once

#include <QLabel>

// A one-line text that ends in an ellipsis when it is wider than the label; the whole text is its
// tool tip.
class TrimmedLabel : public QLabel
{
    Q_OBJECT

public:
    explicit TrimmedLabel(QWidget* parent = nullptr);

    QString FullText() const { return _text; }
    void SetFullText(const QString& text);

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Trim();

    QString _text;
};
