/*
 * Declares a widget that shows the sign-in state and hands out its inner labels, boxes and
 * buttons, which stay owned by their Qt parents.
 */
#pragma once

#include "Controls/LoginBoxViewModel.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

// The in-window sign-in prompt of LoginBoxViewModel.
class LoginBoxView : public QWidget
{
    Q_OBJECT

public:
    explicit LoginBoxView(LoginBoxViewModel* viewModel, QWidget* parent = nullptr);

    QLabel* HeaderBlock() const { return _header; }
    QLabel* FailureBlock() const { return _failure; }
    QLineEdit* UsernameBox() const { return _username; }
    QLineEdit* PasswordBox() const { return _password; }
    QPushButton* OkButton() const { return _okButton; }
    QPushButton* CancelButton() const { return _cancelButton; }

private:
    void Refresh(const QString& name);
    void RunOk();

    // Not owned: the pointer turns null when the view model is destroyed, so each use tests it
    // first.
    QPointer<LoginBoxViewModel> _viewModel;
    QLabel* _header = nullptr;
    QLabel* _failure = nullptr;
    QLineEdit* _username = nullptr;
    QLineEdit* _password = nullptr;
    QPushButton* _okButton = nullptr;
    QPushButton* _cancelButton = nullptr;
};
