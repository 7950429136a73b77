/*
 * Builds a dialog as two stacked parts: a content panel, in a scroll area when it may not fit, and
 * a centred strip of buttons below. The constructor settles the size for good from the room the
 * screen leaves. AddHeader and AddButton then append to the two panels, and Open comes last,
 * placing the window by that size.
 */
#include "app/DialogWindow.h"

#include "Controls/ScreenRoom.h"
#include "Controls/StackPanel.h"
#include "Controls/StyleClass.h"
#include "Themes/ThemeRegistry.h"
#include "app/ApplicationIcon.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

DialogWindow::DialogWindow(const QString& title, int height, QWidget* owner, int scrollHeight) : QDialog(owner)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(title);
    setWindowIcon(ApplicationIcon::Icon());
    // A screen too small for the window (a highly scaled one) gets it smaller, its content scrolling.
    const QSize room = ScreenRoom::For(*this);
    // An empty room means no limit is known, so the wanted size stands. Otherwise each side is cut
    // on its own: 550 x 600 in a room of 1000 x 500 becomes 550 x 500 and counts as shrunk.
    const QSize fitted = room.isEmpty() ? QSize(Width, height) : QSize(Width, height).boundedTo(room);
    const bool shrunk = fitted != QSize(Width, height);
    setFixedSize(fitted);
    setSizeGripEnabled(false);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window,
                     ThemeRegistry::Instance().ColourOr("Color/Window.Background", QColor(0xFF202020u)));
    setPalette(palette);
    setAutoFillBackground(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Made without a parent, as the branch below decides who owns it: the scroll area, through
    // setWidget, or the dialog itself.
    _content = new StackPanel(Qt::Vertical);
    _content->setObjectName(QStringLiteral("itemsPanel"));
    StyleClass::Add(*_content, StyleClass::Dialog_ContentPanel_WithHeader);
    if (scrollHeight > 0 || shrunk) {
        auto* scroll = new QScrollArea(this);
        scroll->setFrameShape(QFrame::NoFrame);
        // Content laid out for the full width needs sideways scrolling only when the width itself
        // was cut.
        scroll->setHorizontalScrollBarPolicy(fitted.width() < Width ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
        scroll->setWidgetResizable(true);
        if (scrollHeight > 0)
            scroll->setMaximumHeight(scrollHeight);
        scroll->setWidget(_content);
        layout->addWidget(scroll, 1);
        layout->addStretch(); // what the area leaves, above the buttons
    } else {
        _content->setParent(this);
        layout->addWidget(_content, 1);
    }

    auto* strip = new QFrame(this);
    StyleClass::Add(*strip, StyleClass::Dialog_ControlButtonsPanel);
    auto* stripLayout = new QHBoxLayout(strip);
    stripLayout->setContentsMargins(0, 0, 0, 0);
    _buttons = new StackPanel(Qt::Horizontal, strip);
    StyleClass::Add(*_buttons, StyleClass::Dialog_ControlButtonsPanel);
    stripLayout->addWidget(_buttons, 0, Qt::AlignCenter);
    layout->addWidget(strip);
}

QFrame* DialogWindow::MakeHeader(const QString& text, QWidget* parent)
{
    auto* border = new QFrame(parent);
    StyleClass::Add(*border, StyleClass::Dialog_TextBlock_Header1);
    auto* borderLayout = new QVBoxLayout(border);
    borderLayout->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(border);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    StyleClass::Add(*label, StyleClass::Dialog_TextBlock_Header1);
    borderLayout->addWidget(label);
    return border;
}

// The label is looked up inside the frame MakeHeader returns, so the caller can change the text
// later; the frame itself belongs to the content panel.
QLabel* DialogWindow::AddHeader(const QString& text)
{
    QFrame* border = MakeHeader(text, _content);
    _content->AddWidget(border);
    return border->findChild<QLabel*>();
}

QPushButton* DialogWindow::AddButton(const QString& text)
{
    auto* button = new QPushButton(text, _buttons);
    StyleClass::Add(*button, StyleClass::Dialog_ControlButton);
    _buttons->AddWidget(button);
    return button;
}

void DialogWindow::Open()
{
    QScreen* screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        // For a 550 x 600 window on a screen with 1920 x 1040 available from (0, 0), the top left
        // corner comes to (685, 220).
        QRect frame(QPoint(), size());
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    open();
}
