#pragma once

#include "Controls/MessageBox.h"
#include "app/DialogWindow.h"
#include "viewmodels/ServerListEditorViewModel.h"

#include <QPointer>
#include <functional>
#include <optional>

class Bindings;
class QLineEdit;
class QListWidget;
class QPushButton;
class ToggleSwitch;

// The "Remote Devices" window: the list of remote servers with add and delete, the selected server's
// name, address, port, network-receiver switch, user and password, a connection test, and saving.
// Closing with unsaved changes asks first, whichever way the window is closed.
class ServerListEditorView : public DialogWindow
{
    Q_OBJECT

public:
    static constexpr int ConnectTimeoutMs = 5000;

    ServerListEditorView(ServerListEditorViewModel* viewModel, QWidget* owner, int connectTimeoutMs = ConnectTimeoutMs);

    QListWidget* ServerList() const { return _list; }
    QPushButton* AddButton() const { return _add; }
    QPushButton* DeleteButton() const { return _delete; }
    QWidget* EditPanel() const { return _edit; }
    QLineEdit* DisplayNameTextBox() const { return _displayName; }
    QLineEdit* IPHostnameTextBox() const { return _ipHostname; }
    QLineEdit* PortTextBox() const { return _port; }
    ToggleSwitch* NZephSwitch() const { return _nZeph; }
    QLineEdit* UserTextBox() const { return _user; }
    QLineEdit* PasswordTextBox() const { return _password; }
    QPushButton* TestServerButton() const { return _test; }
    QPushButton* SaveButton() const { return _save; }
    QPushButton* CloseButton() const { return _close; }

    // Whether a TCP connection to `host` and `port` opens within `timeoutMs`; blocks until then.
    static bool IsServerAvailable(const QString& host, int port, int timeoutMs = ConnectTimeoutMs);
    // The port text as a number (white space and a sign allowed), none when it does not read.
    static std::optional<int> ParsePort(const QString& text);

    void AddServerCommand();
    void PortLostFocus();
    void SaveButtonAsync();
    void TestServerAsync();
    void CloseClickAsync();

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Bind();
    void RefreshList();
    void IpHostnameEdited(const QString& text);
    // Shows a box over this window; `answered` runs with the answer unless the window went first.
    void Ask(const QString& title, const QString& text, MessageBox::MessageBoxButtons buttons,
             MessageBox::MessageBoxIcon icon, std::function<void(MessageBox::MessageBoxResult)> answered = {});

    QPointer<ServerListEditorViewModel> _viewModel;
    int _connectTimeoutMs;
    Bindings* _bindings;
    bool _closeConfirmed = false;
    bool _asking = false;
    // A field's own edit is going to the view model: the field is not written back meanwhile.
    bool _editing = false;
    QListWidget* _list = nullptr;
    QPushButton* _add = nullptr;
    QPushButton* _delete = nullptr;
    QWidget* _edit = nullptr;
    QLineEdit* _displayName = nullptr;
    QLineEdit* _ipHostname = nullptr;
    QLineEdit* _port = nullptr;
    ToggleSwitch* _nZeph = nullptr;
    QWidget* _userLabel = nullptr;
    QLineEdit* _user = nullptr;
    QWidget* _passwordLabel = nullptr;
    QLineEdit* _password = nullptr;
    QPushButton* _test = nullptr;
    QPushButton* _save = nullptr;
    QPushButton* _close = nullptr;
};
