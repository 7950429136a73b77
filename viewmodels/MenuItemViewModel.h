#pragma once

#include "engine/Command.h"
#include "engine/ViewModelBase.h"

#include <QString>
#include <QVariant>

// One entry of a menu: a header, the command it runs with its parameter and a key gesture in
// QKeySequence's portable text ("Ctrl+Q"). A separator has neither header nor command; the pane
// menu writes its separators as the header "-".
class MenuItemViewModel : public ViewModelBase
{
    Q_OBJECT

public:
    MenuItemViewModel(const QString& header, Command* command, const QVariant& commandParameter = {},
                      const QString& keyGesture = {}, QObject* parent = nullptr);
    // A separator.
    explicit MenuItemViewModel(QObject* parent = nullptr);

    QString Header() const { return _header; }
    Command* ItemCommand() const { return _command; }
    QVariant CommandParameter() const { return _commandParameter; }
    QString KeyGesture() const { return _keyGesture; }
    bool IsSeparator() const { return _isSeparator; }

private:
    QString _header;
    Command* _command = nullptr;
    QVariant _commandParameter;
    QString _keyGesture;
    bool _isSeparator = false;
};
