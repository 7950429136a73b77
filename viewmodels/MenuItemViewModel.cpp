/*
 * Fixes a menu entry's content at construction, since the class has no setters to change it later.
 */
#include "viewmodels/MenuItemViewModel.h"

MenuItemViewModel::MenuItemViewModel(const QString& header, Command* command, const QVariant& commandParameter,
                                     const QString& keyGesture, QObject* parent)
    : ViewModelBase(parent), _header(header), _command(command), _commandParameter(commandParameter),
      _keyGesture(keyGesture)
{}

// Only this constructor sets the flag; a header of "-" leaves IsSeparator() false.
MenuItemViewModel::MenuItemViewModel(QObject* parent) : ViewModelBase(parent), _isSeparator(true) {}
