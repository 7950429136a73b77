#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class StackPanel;

// The frame the program's dialog windows share: a fixed size, 550 wide, centred on the screen, the
// program's icon and window background; a content panel whose sections open with a header, and the
// strip of buttons at the bottom. It deletes itself when closed.
class DialogWindow : public QDialog
{
    Q_OBJECT

public:
    static constexpr int Width = 550;

    DialogWindow(const QString& title, int height, QWidget* owner);

    StackPanel* Content() const { return _content; }
    // A section header: a bordered text in the header style.
    QLabel* AddHeader(const QString& text);
    // A button of the bottom strip, in the order added.
    QPushButton* AddButton(const QString& text);

    // Shows the window modally over its owner, centred on the owner's screen; returns at once.
    void Open();

private:
    StackPanel* _content = nullptr;
    StackPanel* _buttons = nullptr;
};
