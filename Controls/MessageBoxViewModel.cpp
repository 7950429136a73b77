#include "Controls/MessageBoxViewModel.h"

#include "Controls/OverlayPropertyNames.h"

#include "Controls/TextLinks.h"

#include <QRegularExpression>

namespace {

const QString LinkStart = QStringLiteral("<link>");
const QString LinkEnd = QStringLiteral("</link>");

} // namespace

MessageBoxViewModel::MessageBoxViewModel(const QString& title, const QString& message, const QString& okText,
                                         QObject* parent)
    : ViewModelBase(parent)
{
    _messageBoxOkCommand = new Command([this](const QVariant&) { emit CloseRequested(); }, {}, this);
    UpdateMessageBox(title, message, okText);
}

void MessageBoxViewModel::UpdateMessageBox(const QString& title, const QString& message, const QString& okText)
{
    SetMessageBoxTitle(title);
    SetMessageBoxText(message);
    SetMessageBoxOkText(okText);
}

void MessageBoxViewModel::SetMessageBoxTitle(const QString& title)
{
    SetField(_messageBoxTitle, title, MessageBoxProperty::MessageBoxTitle);
}

void MessageBoxViewModel::SetMessageBoxOkText(const QString& okText)
{
    SetField(_messageBoxOkText, okText, MessageBoxProperty::MessageBoxOkText);
}

void MessageBoxViewModel::SetMessageBoxText(const QString& text)
{
    if (text == _messageBoxText)
        return;
    _messageBoxText = text;
    UpdateMessageBoxText(text);
}

void MessageBoxViewModel::UpdateMessageBoxText(const QString& messageText)
{
    if (messageText.isEmpty())
        return;

    static const QRegularExpression separators(QStringLiteral("[ \\n\\r\\t]"));
    const QStringList words = messageText.split(separators);
    _urlText.clear();
    qsizetype position = 0;
    qsizetype end = 0;
    QUrl url;
    for (const QString& word : words) {
        if (!word.startsWith(LinkStart) || !word.endsWith(LinkEnd))
            continue;
        position = messageText.indexOf(word);
        _urlText = word;
        _urlText.remove(LinkStart).remove(LinkEnd);
        // The marked text is a link only when it is a web address.
        url = TextLinks::WebAddress(_urlText);
        end = position + word.size();
        break;
    }

    if (!_urlText.isEmpty() && url.isValid()) {
        _textBeforeUrl = messageText.left(position);
        _textAfterUrl = messageText.mid(end);
        _url = url;
    } else {
        _textBeforeUrl = messageText;
        _textAfterUrl.clear();
        _urlText.clear();
        _url = QUrl();
    }

    RaisePropertyChanged(MessageBoxProperty::TextBeforeUrl);
    RaisePropertyChanged(MessageBoxProperty::TextAfterUrl);
    RaisePropertyChanged(MessageBoxProperty::UrlText);
    RaisePropertyChanged(MessageBoxProperty::Url);
}
