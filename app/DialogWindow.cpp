#include "app/DialogWindow.h"

#include "Controls/StackPanel.h"
#include "Controls/StyleClass.h"
#include "Themes/ThemeRegistry.h"
#include "app/ApplicationIcon.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

DialogWindow::DialogWindow(const QString& title, int height, QWidget* owner) : QDialog(owner)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(title);
    setWindowIcon(ApplicationIcon::Icon());
    setFixedSize(Width, height);
    setSizeGripEnabled(false);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window,
                     ThemeRegistry::Instance().ColourOr("Color/Window.Background", QColor(0xFF202020u)));
    setPalette(palette);
    setAutoFillBackground(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    _content = new StackPanel(Qt::Vertical, this);
    StyleClass::Add(*_content, StyleClass::Dialog_ContentPanel_WithHeader);
    layout->addWidget(_content, 1);

    auto* strip = new QFrame(this);
    StyleClass::Add(*strip, StyleClass::Dialog_ControlButtonsPanel);
    auto* stripLayout = new QHBoxLayout(strip);
    stripLayout->setContentsMargins(0, 0, 0, 0);
    _buttons = new StackPanel(Qt::Horizontal, strip);
    StyleClass::Add(*_buttons, StyleClass::Dialog_ControlButtonsPanel);
    stripLayout->addWidget(_buttons, 0, Qt::AlignCenter);
    layout->addWidget(strip);
}

QLabel* DialogWindow::AddHeader(const QString& text)
{
    auto* border = new QFrame(_content);
    StyleClass::Add(*border, StyleClass::Dialog_TextBlock_Header1);
    auto* borderLayout = new QVBoxLayout(border);
    borderLayout->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(border);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    StyleClass::Add(*label, StyleClass::Dialog_TextBlock_Header1);
    borderLayout->addWidget(label);
    _content->AddWidget(border);
    return label;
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
        QRect frame(QPoint(), size());
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    open();
}
