/*
 * Builds a remote-server editor over a view model that holds the servers, the selection and the
 * modified flag. Bind ties the widgets to it in both directions: a user's edit goes to the view
 * model under _editing, which stops the resulting change from rewriting the field being typed in.
 * Messages and questions go through Ask, whose answer arrives later, so its callers return before
 * the user has chosen. With unsaved changes the ways out lead to CloseClickAsync, and
 * _closeConfirmed lets the final close pass without a second question.
 */
#include "app/ServerListEditorView.h"

#include "Controls/IconFont.h"
#include "Controls/StackPanel.h"
#include "Controls/StyleClass.h"
#include "Themes/ToggleSwitch.h"
#include "Views/Bindings.h"
#include "viewmodels/ServerListEditorPropertyNames.h"

#include <QCloseEvent>
#include <QFutureWatcher>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QProxyStyle>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyleFactory>
#include <QTcpSocket>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace P = ServerListEditorProperty;
using Box = MessageBox;

namespace {

QLabel* FieldLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setContentsMargins(10, 10, 10, 10);
    // Never squeezed below its text when the window is short of room.
    label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    StyleClass::Add(*label, StyleClass::Dialog_TextBlock_Header1);
    return label;
}

QLineEdit* Field(const QString& name, const QString& placeholder, QWidget* parent)
{
    auto* field = new QLineEdit(parent);
    field->setObjectName(name);
    field->setAlignment(Qt::AlignCenter);
    field->setPlaceholderText(placeholder);
    return field;
}

QPushButton* GlyphButton(const char* icon, const QString& toolTip, QWidget* parent)
{
    auto* button = new QPushButton(parent);
    StyleClass::Add(*button, StyleClass::ToolBar_Button);
    button->setToolTip(toolTip);
    // An auto-default button in a dialog can be pressed by Enter typed in a text field; the
    // window's other buttons have this switched off too.
    button->setAutoDefault(false);
    // Font and text must come from the same glyph, since the character shows the icon only in the
    // icon's own font.
    const IconFont::Glyph glyph = IconFont::Find(QString::fromLatin1(icon));
    button->setFont(glyph.Font(18));
    button->setText(glyph.Text());
    QPalette palette = button->palette();
    palette.setColor(QPalette::ButtonText, QColor(0xFFD3D3D3u));
    button->setPalette(palette);
    return button;
}

// Masks every character of a password as "*".
class PasswordStyle : public QProxyStyle
{
public:
    // The proxy style owns the Fusion style it wraps and passes on to it everything but the
    // password character.
    explicit PasswordStyle(QObject* owner) : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion")))
    {
        // QWidget::setStyle does not take ownership, so the style is tied to the object that uses
        // it and goes with it.
        setParent(owner);
    }
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returned) const override
    {
        if (hint == SH_LineEdit_PasswordCharacter)
            return '*';
        return QProxyStyle::styleHint(hint, option, widget, returned);
    }
};

// Writes `text` into the field unless it already shows it (keeps the cursor where the user is).
void Show(QLineEdit* field, const QString& text)
{
    if (field->text() != text)
        field->setText(text);
}

} // namespace

ServerListEditorView::ServerListEditorView(ServerListEditorViewModel* viewModel, QWidget* owner, int connectTimeoutMs)
    : DialogWindow(QStringLiteral("Remote Devices"), 640, owner), _viewModel(viewModel),
      _connectTimeoutMs(connectTimeoutMs), _bindings(new Bindings(this))
{
    // The window owns the view model from here on: the caller must not delete it or share it with
    // another window that may outlive this one.
    if (viewModel)
        viewModel->setParent(this);
    StackPanel* items = Content();
    auto* section = new QWidget(items);
    auto* grid = new QGridLayout(section);
    // The margin below is room that gives way first when the window's fixed height is short (as it is by a
    // few pixels in the program's font), so that no label is cut.
    grid->setContentsMargins(15, 15, 15, 0);
    grid->addItem(new QSpacerItem(0, 15, QSizePolicy::Minimum, QSizePolicy::Preferred), 2, 0);
    for (int column = 0; column < 3; ++column)
        grid->setColumnStretch(column, 1);
    grid->addWidget(MakeHeader(QStringLiteral("Remote Devices"), section), 0, 0, 1, 3);

    auto* servers = new QWidget(section);
    auto* serversLayout = new QVBoxLayout(servers);
    serversLayout->setContentsMargins(0, 25, 0, 0);
    _list = new QListWidget(servers);
    _list->setObjectName(QStringLiteral("listBoxControl"));
    _list->setSelectionMode(QAbstractItemView::SingleSelection);
    _list->setFixedHeight(375);
    serversLayout->addWidget(_list);
    auto* buttons = new QHBoxLayout();
    _add = GlyphButton("fa-thin fa-plus", QStringLiteral("Add Server"), servers);
    _delete = GlyphButton("fa-thin fa-minus", QStringLiteral("Delete Server"), servers);
    buttons->addStretch();
    buttons->addWidget(_add);
    buttons->addWidget(_delete);
    buttons->addStretch();
    serversLayout->addLayout(buttons);
    serversLayout->addStretch();
    grid->addWidget(servers, 1, 0, Qt::AlignTop);

    _edit = new QWidget(section);
    auto* edit = new QVBoxLayout(_edit);
    edit->setContentsMargins(10, 10, 10, 10);
    edit->setSpacing(0);
    edit->addWidget(FieldLabel(QStringLiteral("Name"), _edit));
    _displayName = Field(QStringLiteral("DisplayNameTextBox"), QStringLiteral("Enter a server name"), _edit);
    edit->addWidget(_displayName);
    edit->addWidget(FieldLabel(QStringLiteral("IP Address / Hostname"), _edit));
    _ipHostname =
        Field(QStringLiteral("IPHostnameTextBox"), QStringLiteral("Enter either IP Address or Hostname"), _edit);
    edit->addWidget(_ipHostname);
    edit->addWidget(FieldLabel(QStringLiteral("Port"), _edit));
    _port = Field(QStringLiteral("PortTextBox"), QString(), _edit);
    edit->addWidget(_port);
    auto* nZephRow = new QHBoxLayout();
    nZephRow->setContentsMargins(0, 10, 0, 0);
    nZephRow->addWidget(FieldLabel(QStringLiteral("nZeph-ST"), _edit));
    _nZeph = new ToggleSwitch(QString(), _edit);
    nZephRow->addSpacing(20);
    nZephRow->addWidget(_nZeph);
    nZephRow->addStretch();
    edit->addLayout(nZephRow);
    _userLabel = FieldLabel(QStringLiteral("User"), _edit);
    edit->addWidget(_userLabel);
    _user = Field(QStringLiteral("UserTextBox"), QString(), _edit);
    edit->addWidget(_user);
    _passwordLabel = FieldLabel(QStringLiteral("Password"), _edit);
    edit->addWidget(_passwordLabel);
    _password = Field(QStringLiteral("PasswordTextBox"), QString(), _edit);
    _password->setEchoMode(QLineEdit::Password);
    _password->setStyle(new PasswordStyle(_password));
    edit->addWidget(_password);
    _test = new QPushButton(QStringLiteral("Test Connection"), _edit);
    _test->setObjectName(QStringLiteral("TestServerButton"));
    StyleClass::Add(*_test, StyleClass::Dialog_ControlButton);
    _test->setAutoDefault(false);
    edit->addSpacing(20);
    edit->addWidget(_test, 0, Qt::AlignRight | Qt::AlignBottom);
    grid->addWidget(_edit, 1, 1, 1, 2, Qt::AlignTop);
    items->AddWidget(section);
    items->Layout()->addStretch();

    _save = DialogWindow::AddButton(QStringLiteral("Save Changes"));
    _save->setObjectName(QStringLiteral("SaveButton"));
    _save->parentWidget()->layout()->addItem(new QSpacerItem(40, 0, QSizePolicy::Fixed, QSizePolicy::Minimum));
    _close = DialogWindow::AddButton(QStringLiteral("Close"));
    _close->setObjectName(QStringLiteral("CloseButton"));
    for (QPushButton* button : {_save, _close})
        button->setAutoDefault(false);

    connect(_add, &QPushButton::clicked, this, &ServerListEditorView::AddServerCommand);
    connect(_save, &QPushButton::clicked, this, &ServerListEditorView::SaveButtonAsync);
    connect(_close, &QPushButton::clicked, this, &ServerListEditorView::CloseClickAsync);
    connect(_test, &QPushButton::clicked, this, &ServerListEditorView::TestServerAsync);
    // Lets eventFilter see the focus leave the port field, which is when the typed port is clamped
    // and shown again.
    _port->installEventFilter(this);
    Bind();
}

// Runs at the end of the constructor, since the bindings need the widgets to exist. The getters
// capture the plain pointer, while the handlers of user input hold a QPointer and test it before
// each use.
void ServerListEditorView::Bind()
{
    ServerListEditorViewModel* vm = _viewModel;
    if (!vm)
        return;
    using VM = ServerListEditorViewModel;
    // The value passed along is a dummy 0: a change of the servers or of the selection leads to
    // the same RefreshList, which reads both from the view model itself.
    _bindings->OneWay(
        this, [](ServerListEditorView* view, int) { view->RefreshList(); }, vm,
        {P::AvailableServers, P::SelectedServerIndex}, [] { return 0; });
    // Row -1 means that no row is current; it is not sent on, so the list cannot clear the view
    // model's selection.
    _bindings->On(_list, &QListWidget::currentRowChanged, [vm = _viewModel](int row) {
        if (vm && row >= 0)
            vm->SetSelectedServerIndex(row);
    });
    _bindings->Visible(_edit, vm, P::ServerSelected, [vm] { return vm->ServerSelected(); });
    _bindings->Enabled(_delete, vm, P::ServerSelected, [vm] { return vm->ServerSelected(); });
    _bindings->On(_delete, &QPushButton::clicked, [vm = _viewModel] {
        if (vm)
            vm->DeleteServerCommand()->Execute();
    });
    _bindings->Enabled(_save, vm, P::Modified, [vm] { return vm->Modified(); });
    _bindings->Enabled(_test, vm, P::CanTestServer, [vm] { return vm->CanTestServer(); });
    for (QWidget* widget : {static_cast<QWidget*>(_user), _userLabel, static_cast<QWidget*>(_password), _passwordLabel})
        _bindings->Enabled(widget, vm, P::NZeph, [vm] { return vm->NZeph(); });
    _bindings->TwoWay(static_cast<QAbstractButton*>(_nZeph), vm, P::NZeph, &VM::NZeph, &VM::SetNZeph);

    // The text fields: shown from the view model unless the user's own edit is on its way there.
    const auto text = [this, vm](QLineEdit* field, QLatin1StringView name, QString (VM::*getter)() const,
                                 void (VM::*setter)(const QString&)) {
        _bindings->OneWay(
            field,
            [this](QLineEdit* target, const QString& value) {
                if (!_editing)
                    Show(target, value);
            },
            vm, name, getter);
        // textEdited comes only from the user's typing, not from setText, so a value shown by the
        // binding above is not sent back as an edit.
        _bindings->On(field, &QLineEdit::textEdited, [this, vm = _viewModel, setter](const QString& value) {
            if (!vm)
                return;
            // Covers just the setter call, during which the view model may report the change;
            // without it the field could be rewritten and the cursor moved in the middle of
            // typing.
            _editing = true;
            (vm->*setter)(value);
            _editing = false;
        });
    };
    text(_displayName, P::DisplayName, &VM::DisplayName, &VM::SetDisplayName);
    text(_user, P::UserName, &VM::UserName, &VM::SetUserName);
    text(_password, P::Password, &VM::Password, &VM::SetPassword);
    // Only the reading side is bound here, because one field stands for two properties;
    // IpHostnameEdited decides which of them receives the text.
    _bindings->OneWay(
        _ipHostname,
        [this](QLineEdit* target, const QString& value) {
            if (!_editing)
                Show(target, value);
        },
        vm, P::IPHostname, &VM::IPHostname);
    _bindings->On(_ipHostname, &QLineEdit::textEdited, [this](const QString& value) { IpHostnameEdited(value); });
    _bindings->OneWay(
        _port,
        [this](QLineEdit* target, std::int32_t value) {
            // While the user types, the field keeps what was typed; leaving it shows the clamped port.
            if (!_editing && !target->hasFocus())
                Show(target, QString::number(value));
        },
        vm, P::Port, &VM::Port);
    // Text that does not read as a number, such as an empty field halfway through retyping, leaves
    // the view model's port as it was. The number goes on without being clamped here, as a port is
    // often out of range until its last digit is typed.
    _bindings->On(_port, &QLineEdit::textEdited, [this, vm = _viewModel](const QString& value) {
        const std::optional<int> port = ParsePort(value);
        if (!vm || !port)
            return;
        _editing = true;
        vm->SetPort(*port);
        _editing = false;
    });
}

// Brings the rows in line with the servers without clearing the list, so that rows whose text
// still fits are left untouched. With three rows and two servers, the last row is deleted and the
// other two get a new text only where it differs.
void ServerListEditorView::RefreshList()
{
    if (!_viewModel)
        return;
    // Removing rows or setting the current one would emit currentRowChanged, whose handler would
    // write a passing row into the view model as the selection.
    const QSignalBlocker blocker(_list);
    const QList<AvailableServerModel> servers = _viewModel->AvailableServers();
    // takeItem gives the item up to the caller, so it has to be deleted here.
    while (_list->count() > servers.size())
        delete _list->takeItem(_list->count() - 1);
    for (qsizetype i = 0; i < servers.size(); ++i) {
        if (i >= _list->count())
            _list->addItem(servers.at(i).DisplayNameList);
        else if (_list->item(static_cast<int>(i))->text() != servers.at(i).DisplayNameList)
            _list->item(static_cast<int>(i))->setText(servers.at(i).DisplayNameList);
    }
    // Read after the rows are in place, since the index counts in the new list; an index outside
    // it selects nothing.
    const int selected = _viewModel->SelectedServerIndex();
    _list->setCurrentRow(selected >= 0 && selected < _list->count() ? selected : -1);
}

void ServerListEditorView::IpHostnameEdited(const QString& text)
{
    if (!_viewModel)
        return;
    // Searched anywhere in the text: "host-10.0.0.1" counts as an address too.
    static const QRegularExpression address(QStringLiteral("[0-9]{1,3}\\.[0-9]{1,3}\\.[0-9]{1,3}\\.[0-9]{1,3}"));
    // Spans both setters: between them the two properties can be both filled or both empty, and
    // that halfway state must not reach the field.
    _editing = true;
    if (address.match(text).hasMatch()) {
        _viewModel->SetIpAddress(text);
        _viewModel->SetHostName(QString());
    } else {
        _viewModel->SetIpAddress(QString());
        _viewModel->SetHostName(text);
    }
    _editing = false;
}

// Checks no range: "0" and "70000" are returned as they read, and each caller applies its own
// limits.
std::optional<int> ServerListEditorView::ParsePort(const QString& text)
{
    bool ok = false;
    // The user's locale goes first, so its digit grouping is understood: "5,004" reads as 5004 in
    // US English.
    const int value = QLocale().toInt(text.trimmed(), &ok);
    if (ok)
        return value;
    // Falls back to the plain C notation for text that the locale does not accept.
    const int plain = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(plain) : std::nullopt;
}

// Settles the port when the user leaves the field: a number that reads is clamped to MinPort and
// MaxPort and stored.
void ServerListEditorView::PortLostFocus()
{
    const std::optional<int> port = ParsePort(_port->text());
    if (_viewModel && port)
        _viewModel->SetPort(std::clamp(*port, ServerListEditorViewModel::MinPort, ServerListEditorViewModel::MaxPort));
    // Written even if nothing was stored, so that unreadable text such as "abc" gives way to the
    // view model's port.
    if (_viewModel)
        _port->setText(QString::number(_viewModel->Port()));
}

bool ServerListEditorView::eventFilter(QObject* watched, QEvent* event)
{
    // The event is only observed and still passed on, as the field needs its own focus handling.
    if (watched == _port && event->type() == QEvent::FocusOut)
        PortLostFocus();
    return DialogWindow::eventFilter(watched, event);
}

void ServerListEditorView::AddServerCommand()
{
    if (!_viewModel)
        return;
    _viewModel->AddServer();
    // Waits for the next turn of the event loop, when the click on the button has been dealt with,
    // so that the name can be typed at once.
    QTimer::singleShot(0, _displayName, [field = QPointer<QLineEdit>(_displayName)] {
        if (field)
            field->setFocus(Qt::OtherFocusReason);
    });
}

void ServerListEditorView::Ask(const QString& title, const QString& text, Box::MessageBoxButtons buttons,
                               Box::MessageBoxIcon icon, std::function<void(Box::MessageBoxResult)> answered)
{
    // The watcher goes with this window: a box answered after it runs nothing.
    auto* watcher = new QFutureWatcher<Box::MessageBoxResult>(this);
    // Connected before setFuture, so that a future that finishes early is not missed.
    connect(watcher, &QFutureWatcherBase::finished, this, [watcher, answered] {
        // A box that ended without an answer has no result to read; Cancel is reported for it.
        const Box::MessageBoxResult result =
            watcher->future().resultCount() > 0 ? watcher->result() : Box::MessageBoxResult::Cancel;
        // Deleted later, not at once, because this runs inside the watcher's own signal.
        watcher->deleteLater();
        if (answered)
            answered(result);
    });
    watcher->setFuture(Box::Show(this, title, text, buttons, icon));
}

void ServerListEditorView::SaveButtonAsync()
{
    if (!_viewModel)
        return;
    // Checked before anything is written: one incomplete entry holds back the saving of the whole
    // list, not just of that entry.
    if (_viewModel->CheckForEmptyEntries()) {
        Ask(QStringLiteral("Empty Server Fields"),
            QStringLiteral("At least one server field is empty. All server entries must be complete before saving."),
            Box::MessageBoxButtons::Ok, Box::MessageBoxIcon::Error);
        return;
    }
    try {
        _viewModel->SaveConfigFile();
    } catch (const std::exception& error) {
        // The list stays modified: nothing was saved.
        Ask(QStringLiteral("Could Not Save Servers"), QString::fromUtf8(error.what()), Box::MessageBoxButtons::Ok,
            Box::MessageBoxIcon::Error);
        return;
    }
    // Reached only when saving did not throw. It disables Save through its binding and lets the
    // window close without a question.
    _viewModel->SetModified(false);
}

void ServerListEditorView::TestServerAsync()
{
    if (!_viewModel)
        return;
    // Tests the selected entry as it stands in the view model, saved or not. The list is a local
    // copy, which keeps the reference taken below valid.
    const QList<AvailableServerModel> servers = _viewModel->AvailableServers();
    const int index = _viewModel->SelectedServerIndex();
    if (index < 0 || index >= servers.size())
        return;
    const AvailableServerModel& server = servers.at(index);
    // Editing the address field leaves one of the two empty, so this picks the one that was
    // entered.
    const QString host = server.HostName.isEmpty() ? server.IpAddress : server.HostName;
    if (server.Port <= 0 || server.Port >= 65536)
        return;
    if (IsServerAvailable(host, server.Port, _connectTimeoutMs))
        Ask(QStringLiteral("Test Server Connection"), QStringLiteral("Connection to server is successful"),
            Box::MessageBoxButtons::Ok, Box::MessageBoxIcon::Information);
    else
        Ask(QStringLiteral("Could Not Connect To Server"),
            QStringLiteral("Check the details and that the server is available"), Box::MessageBoxButtons::Ok,
            Box::MessageBoxIcon::Warning);
}

bool ServerListEditorView::IsServerAvailable(const QString& host, int port, int timeoutMs)
{
    // The range must hold before the cast below, which would wrap a larger port: 65537 would
    // become 1.
    if (host.isEmpty() || port <= 0 || port > 65535)
        return false;
    QTcpSocket socket;
    socket.connectToHost(host, static_cast<quint16>(port));
    // Waits without needing an event loop; a refusal, a failed name lookup and a timeout all give
    // false.
    const bool connected = socket.waitForConnected(timeoutMs);
    // Drops the connection at once, since only its opening matters and nothing is sent over it.
    socket.abort();
    return connected;
}

void ServerListEditorView::CloseClickAsync()
{
    // The Close button, Escape and the window manager can all lead here while the question is
    // still open; a second box must not be stacked on the first.
    if (_asking)
        return;
    if (!_viewModel || !_viewModel->Modified()) {
        // Set before close(), because closeEvent and reject look at it to tell a settled close
        // from a new request.
        _closeConfirmed = true;
        close();
        return;
    }
    _asking = true;
    Ask(QStringLiteral("Unsaved Changes"),
        QStringLiteral("Are you sure you want to close the editor and lose any changes?"),
        Box::MessageBoxButtons::YesNo, Box::MessageBoxIcon::Warning, [this](Box::MessageBoxResult answer) {
            // Reset for every answer, so that after a No the next attempt to close asks again.
            _asking = false;
            if (answer == Box::MessageBoxResult::No)
                return;
            _closeConfirmed = true;
            close();
        });
}

void ServerListEditorView::closeEvent(QCloseEvent* event)
{
    // The window manager's close asks as the Close button does.
    if (!_closeConfirmed && _viewModel && _viewModel->Modified()) {
        // The answer comes only after this event is over, so the event is refused now and a
        // confirmed close sends a new one.
        event->ignore();
        CloseClickAsync();
        return;
    }
    DialogWindow::closeEvent(event);
}

void ServerListEditorView::reject()
{
    // Escape, like any other way out, asks first.
    if (!_closeConfirmed && _viewModel && _viewModel->Modified()) {
        // Returns without calling the base class, which leaves the dialog open until the question
        // is answered.
        CloseClickAsync();
        return;
    }
    DialogWindow::reject();
}
