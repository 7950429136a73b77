#pragma once

#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;
class StackPanel;

// The frame the program's dialog windows share: a fixed size, 550 wide, centred on the screen, the
// program's icon and window background; a content panel whose sections open with a header, and the
// strip of buttons at the bottom. On a screen too small for that size the window takes what the screen
// has and its content scrolls. It deletes itself when closed.
class DialogWindow : public QDialog
{
    Q_OBJECT

public:
    static constexpr int Width = 550;

    // With a `scrollHeight`, the content scrolls vertically in an area at most that high.
    DialogWindow(const QString& title, int height, QWidget* owner, int scrollHeight = 0);

    // The content panel ("itemsPanel").
    StackPanel* Content() const { return _content; }
    // A section header, a bordered text in the header style, added to the content; MakeHeader makes
    // one for a layout of the caller's.
    QLabel* AddHeader(const QString& text);
    static QFrame* MakeHeader(const QString& text, QWidget* parent);
    // A button of the bottom strip, in the order added.
    QPushButton* AddButton(const QString& text);

    // Shows the window modally over its owner, centred on the owner's screen; returns at once.
    void Open();

private:
    StackPanel* _content = nullptr;
    StackPanel* _buttons = nullptr;
};
