/*
 * Shows a message from its view model inside the window and sends the button and link back to it.
 * The constructor builds the widgets, subscribes to property changes and calls Refresh once with
 * an empty name to fill everything. After that each change updates just the part it concerns, with
 * the four text and address properties sharing one label. The view keeps no copy of the message,
 * so clicks act on the view model's state at that moment.
 */
#include "Controls/MessageBoxView.h"

#include "Controls/OverlayPropertyNames.h"
#include "Controls/StyleClass.h"
#include "Controls/TextLinks.h"

#include <QDesktopServices>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

MessageBoxView::MessageBoxView(MessageBoxViewModel* viewModel, QWidget* parent) : QWidget(parent), _viewModel(viewModel)
{
    auto* outer = new QVBoxLayout(this);
    // The theme gives the panel its background ("Brush/WorkingArea.Panel.Background") and rounded corners.
    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("MessageBoxPanel"));
    outer->addWidget(panel, 0, Qt::AlignCenter);

    auto* stack = new QVBoxLayout(panel);
    stack->setContentsMargins(10, 10, 10, 10);
    stack->setSpacing(20);

    _title = new QLabel(panel);
    StyleClass::Add(*_title, StyleClass::Dialog_TextBlock_Header2);
    _title->setTextFormat(Qt::PlainText);
    stack->addWidget(_title);

    _text = new QLabel(panel);
    _text->setTextFormat(Qt::PlainText);
    _text->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    _text->setContentsMargins(10, 0, 10, 0);
    _text->setMinimumWidth(300);
    // Set once for both text formats; without these flags the link could not be followed by mouse
    // or keyboard.
    _text->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    // Opens the view model's current address rather than the one carried by the signal, and tests
    // it again because it may have changed since the text was built.
    connect(_text, &QLabel::linkActivated, this, [this] {
        if (_viewModel && _viewModel->Url().isValid())
            QDesktopServices::openUrl(_viewModel->Url());
    });
    stack->addWidget(_text, 0, Qt::AlignHCenter);

    _okButton = new QPushButton(panel);
    StyleClass::Add(*_okButton, StyleClass::Dialog_ControlButton);
    stack->addWidget(_okButton, 0, Qt::AlignHCenter | Qt::AlignBottom);
    connect(_okButton, &QPushButton::clicked, this, [this] {
        if (_viewModel && _viewModel->MessageBoxOkCommand())
            _viewModel->MessageBoxOkCommand()->Execute();
    });

    // Connected after all widgets exist, because Refresh writes to them unchecked.
    if (_viewModel)
        connect(_viewModel, &ObservableObject::PropertyChanged, this, &MessageBoxView::Refresh);
    Refresh({});
}

void MessageBoxView::Refresh(const QString& name)
{
    if (!_viewModel)
        return;
    if (name.isEmpty() || name == MessageBoxProperty::MessageBoxTitle)
        _title->setText(_viewModel->MessageBoxTitle());
    if (name.isEmpty() || name == MessageBoxProperty::MessageBoxOkText)
        _okButton->setText(_viewModel->MessageBoxOkText());
    // The label's line is composed of all four values, so a change in one rebuilds the whole line
    // from the current state of the others.
    if (name.isEmpty() || name == MessageBoxProperty::TextBeforeUrl || name == MessageBoxProperty::TextAfterUrl ||
        name == MessageBoxProperty::UrlText || name == MessageBoxProperty::Url) {
        const QUrl url = _viewModel->Url();
        // A link needs both a valid address and a text to show for it. This view puts no space
        // around the link, unlike MessageBox::SetText, so the parts must bring their own.
        if (url.isValid() && !_viewModel->UrlText().isEmpty()) {
            _text->setTextFormat(Qt::RichText);
            _text->setText(TextLinks::LinkedHtml(_viewModel->TextBeforeUrl(), _viewModel->UrlText(), url,
                                                 _viewModel->TextAfterUrl()));
        } else {
            // The format is set back as well, since an earlier message with a link may have left
            // the label in rich text.
            _text->setTextFormat(Qt::PlainText);
            _text->setText(_viewModel->TextBeforeUrl() + _viewModel->TextAfterUrl());
        }
    }
}
