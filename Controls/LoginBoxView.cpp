/*
 * Builds the sign-in panel and keeps its two input boxes in step with the view model in both
 * directions. Typing goes from a box to the view model's setter, and the view model's property
 * changes come back through Refresh, which leaves a box alone when it already shows the value. Ok
 * and Enter meet in RunOk, while Cancel runs the close command. The constructor creates every
 * widget before it connects the view model and makes the first Refresh, because Refresh uses those
 * widgets unchecked.
 */
#include "Controls/LoginBoxView.h"

#include "Controls/IconFont.h"
#include "Controls/OverlayPropertyNames.h"
#include "Controls/StyleClass.h"

#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

LoginBoxView::LoginBoxView(LoginBoxViewModel* viewModel, QWidget* parent) : QWidget(parent), _viewModel(viewModel)
{
    auto* outer = new QVBoxLayout(this);
    // The theme gives the panel its background ("Brush/WorkingArea.Panel.Background") and rounded corners.
    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("LoginBoxPanel"));
    panel->setFixedWidth(300);
    panel->setMinimumHeight(250);
    outer->addWidget(panel, 0, Qt::AlignCenter);

    // Every element keeps 10 pixels around itself.
    auto* stack = new QVBoxLayout(panel);
    stack->setContentsMargins(10, 10, 10, 10);
    stack->setSpacing(20);

    _header = new QLabel(QStringLiteral("Login"), panel);
    StyleClass::Add(*_header, StyleClass::Dialog_TextBlock_Header2);
    _header->setTextFormat(Qt::PlainText);
    stack->addWidget(_header);

    _failure = new QLabel(QStringLiteral("Username or password incorrect."), panel);
    _failure->setTextFormat(Qt::PlainText);
    // The palette is copied, changed and set again, so the label's other colours stay as they
    // were.
    QPalette failurePalette = _failure->palette();
    failurePalette.setColor(QPalette::WindowText, QColor(0xFF, 0x00, 0x00));
    _failure->setPalette(failurePalette);
    stack->addWidget(_failure);

    _username = new QLineEdit(panel);
    _username->setPlaceholderText(QStringLiteral("Username"));
    stack->addWidget(_username);

    _password = new QLineEdit(panel);
    StyleClass::Add(*_password, QStringLiteral("revealPasswordButton"));
    _password->setPlaceholderText(QStringLiteral("Password"));
    _password->setEchoMode(QLineEdit::Password);
    // 42 is the character code of the asterisk, drawn for each hidden character in place of the
    // style's own mask.
    _password->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
    auto* reveal =
        _password->addAction(IconFont::Icon(QStringLiteral("fa-solid fa-eye"), palette().color(QPalette::Text), 16),
                             QLineEdit::TrailingPosition);
    reveal->setCheckable(true);
    reveal->setToolTip(QStringLiteral("Show password"));
    // Toggling changes the echo mode alone; the text and the view model's password stay untouched.
    connect(reveal, &QAction::toggled, _password,
            [this](bool shown) { _password->setEchoMode(shown ? QLineEdit::Normal : QLineEdit::Password); });
    stack->addWidget(_password);
    for (QLineEdit* box : {_username, _password}) {
        // Enter presses Ok.
        connect(box, &QLineEdit::returnPressed, this, &LoginBoxView::RunOk);
    }

    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(20);
    _okButton = new QPushButton(QStringLiteral("Ok"), panel);
    _cancelButton = new QPushButton(QStringLiteral("Cancel"), panel);
    for (QPushButton* button : {_okButton, _cancelButton}) {
        StyleClass::Add(*button, StyleClass::Dialog_ControlButton);
        buttons->addWidget(button, 0, Qt::AlignHCenter | Qt::AlignBottom);
    }
    _okButton->setDefault(true);
    stack->addLayout(buttons);
    stack->setAlignment(buttons, Qt::AlignHCenter);

    connect(_okButton, &QPushButton::clicked, this, &LoginBoxView::RunOk);
    // The command is looked up at each click, so one set on the view model after this view was
    // built is the one that runs.
    connect(_cancelButton, &QPushButton::clicked, this, [this] {
        if (_viewModel && _viewModel->LoginBoxCloseCommand())
            _viewModel->LoginBoxCloseCommand()->Execute();
    });
    // textEdited fires for the user's edits but not for setText, so a value written by Refresh is
    // not sent back to the view model.
    connect(_username, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (_viewModel)
            _viewModel->SetLoginUsername(text);
    });
    connect(_password, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (_viewModel)
            _viewModel->SetLoginPassword(text);
    });

    if (_viewModel)
        connect(_viewModel, &ObservableObject::PropertyChanged, this, &LoginBoxView::Refresh);
    // An empty name matches every branch of Refresh, which fills all fields from the view model's
    // present state.
    Refresh({});
}

void LoginBoxView::RunOk()
{
    if (_viewModel && _viewModel->LoginBoxOkCommand())
        _viewModel->LoginBoxOkCommand()->Execute();
}

// Takes the name of the changed property, or an empty one for all of them.
void LoginBoxView::Refresh(const QString& name)
{
    if (!_viewModel)
        return;
    // Comparing first matters while the user types: the edit comes back here as a property change,
    // and setText would move the cursor to the end of the box in the middle of a word.
    if ((name.isEmpty() || name == LoginBoxProperty::LoginUsername) && _username->text() != _viewModel->LoginUsername())
        _username->setText(_viewModel->LoginUsername());
    if ((name.isEmpty() || name == LoginBoxProperty::LoginPassword) && _password->text() != _viewModel->LoginPassword())
        _password->setText(_viewModel->LoginPassword());
    if (name.isEmpty() || name == LoginBoxProperty::AuthenticationFailure)
        _failure->setVisible(_viewModel->AuthenticationFailure());
}
