/*
 * Passes each changed value on under its property name and, by default, turns the two commands
 * into signals.
 */
#include "Controls/LoginBoxViewModel.h"

#include "Controls/OverlayPropertyNames.h"

LoginBoxViewModel::LoginBoxViewModel(QObject* parent) : ViewModelBase(parent)
{
    _loginBoxOkCommand = new Command([this](const QVariant&) { emit LoginRequested(); }, {}, this);
    _loginBoxCloseCommand = new Command([this](const QVariant&) { emit CloseRequested(); }, {}, this);
}

// The name passed here must be the one LoginBoxView::Refresh tests, or the box would not follow
// the change.
void LoginBoxViewModel::SetLoginUsername(const QString& username)
{
    SetField(_loginUsername, username, LoginBoxProperty::LoginUsername);
}

void LoginBoxViewModel::SetLoginPassword(const QString& password)
{
    SetField(_loginPassword, password, LoginBoxProperty::LoginPassword);
}

void LoginBoxViewModel::SetAuthenticationFailure(bool failure)
{
    SetField(_authenticationFailure, failure, LoginBoxProperty::AuthenticationFailure);
}
