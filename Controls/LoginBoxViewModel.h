/*
 * Holds what the sign-in prompt shows and the two commands its buttons run. It checks no
 * credentials itself: whoever listens to LoginRequested reads the name and password and reports a
 * refusal through SetAuthenticationFailure.
 */
#pragma once

#include "engine/Command.h"
#include "engine/ViewModelBase.h"

#include <QString>

// The in-window sign-in prompt of a network receiver: a user name and the password as typed.
class LoginBoxViewModel : public ViewModelBase
{
    Q_OBJECT

public:
    explicit LoginBoxViewModel(QObject* parent = nullptr);

    QString LoginUsername() const { return _loginUsername; }
    void SetLoginUsername(const QString& username);
    QString LoginPassword() const { return _loginPassword; }
    void SetLoginPassword(const QString& password);
    // Credentials were given and refused.
    bool AuthenticationFailure() const { return _authenticationFailure; }
    // Editing the name or password does not clear the flag; it stays until it is set again.
    void SetAuthenticationFailure(bool failure);

    Command* LoginBoxOkCommand() const { return _loginBoxOkCommand; }
    // Replaces the default command, and with it the emission of LoginRequested that the default
    // makes.
    void SetLoginBoxOkCommand(Command* command) { _loginBoxOkCommand = command; }
    Command* LoginBoxCloseCommand() const { return _loginBoxCloseCommand; }
    void SetLoginBoxCloseCommand(Command* command) { _loginBoxCloseCommand = command; }

signals:
    void CloseRequested();
    void LoginRequested();

private:
    QString _loginUsername;
    QString _loginPassword;
    bool _authenticationFailure = false;
    Command* _loginBoxOkCommand = nullptr;
    Command* _loginBoxCloseCommand = nullptr;
};
