#pragma once

#include "Themes/ExpanderHeader.h"

#include <QWidget>

class QBoxLayout;
class ExpanderContent;

// A header that opens and closes the content below it (or above, or beside it, after its expand
// direction). Open, the header rounds only its corners away from the content and keeps 1 pixel from it;
// the content sits on the theme's expander background inside the content padding.
class Expander : public QWidget
{
    Q_OBJECT

public:
    enum class ExpandDirection { Down, Up, Left, Right };

    explicit Expander(const QString& header = {}, QWidget* parent = nullptr);

    ExpanderHeader* Header() const { return _header; }
    void SetHeaderText(const QString& text);
    void SetHeaderWidget(QWidget* widget);

    void SetContent(QWidget* content);
    QWidget* Content() const { return _content; }
    // The background behind the content; the theme's expander background unless set.
    void SetContentBackground(const QBrush& brush);

    bool IsExpanded() const { return _expanded; }
    void SetIsExpanded(bool expanded);
    ExpandDirection Direction() const { return _direction; }
    void SetExpandDirection(ExpandDirection direction);

signals:
    void ExpandedChanged(bool expanded);

private:
    void Arrange();

    ExpanderHeader* _header;
    QWidget* _contentHost;
    QWidget* _content = nullptr;
    QBoxLayout* _layout;
    ExpandDirection _direction = ExpandDirection::Down;
    bool _expanded = false;
};
