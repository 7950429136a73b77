#pragma once

#include "engine/Command.h"
#include "engine/ViewModelBase.h"

#include <QString>
#include <QUrl>

// The in-window message: a title, a text with at most one link marked "<link>" … "</link>", and one
// button that asks to close it.
class MessageBoxViewModel : public ViewModelBase
{
    Q_OBJECT

public:
    MessageBoxViewModel(const QString& title, const QString& message, const QString& okText, QObject* parent = nullptr);

    void UpdateMessageBox(const QString& title, const QString& message, const QString& okText);

    QString MessageBoxTitle() const { return _messageBoxTitle; }
    void SetMessageBoxTitle(const QString& title);
    QString MessageBoxOkText() const { return _messageBoxOkText; }
    void SetMessageBoxOkText(const QString& okText);
    QString MessageBoxText() const { return _messageBoxText; }
    void SetMessageBoxText(const QString& text);

    QString TextBeforeUrl() const { return _textBeforeUrl; }
    QString TextAfterUrl() const { return _textAfterUrl; }
    QString UrlText() const { return _urlText; }
    // Invalid when the text has no link.
    QUrl Url() const { return _url; }

    void UpdateMessageBoxText(const QString& messageText);

    Command* MessageBoxOkCommand() const { return _messageBoxOkCommand; }
    void SetMessageBoxOkCommand(Command* command) { _messageBoxOkCommand = command; }

signals:
    void CloseRequested();

private:
    QString _messageBoxText;
    QString _messageBoxTitle;
    QString _messageBoxOkText = QStringLiteral("OK");
    QString _urlText;
    QUrl _url;
    QString _textBeforeUrl;
    QString _textAfterUrl;
    Command* _messageBoxOkCommand = nullptr;
};
