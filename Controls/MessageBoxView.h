/*
 * Declares a widget that follows its view model through Refresh and exposes its labels and button,
 * which remain owned by their Qt parents.
 */
#pragma once

#include "Controls/MessageBoxViewModel.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QPushButton;

// The in-window message of MessageBoxViewModel: title, text with its link, one button.
class MessageBoxView : public QWidget
{
    Q_OBJECT

public:
    explicit MessageBoxView(MessageBoxViewModel* viewModel, QWidget* parent = nullptr);

    QLabel* TitleBlock() const { return _title; }
    QLabel* TextBlock() const { return _text; }
    QPushButton* OkButton() const { return _okButton; }

private:
    void Refresh(const QString& name);

    // Becomes null if the view model goes first, which the handlers check.
    QPointer<MessageBoxViewModel> _viewModel;
    QLabel* _title = nullptr;
    QLabel* _text = nullptr;
    QPushButton* _okButton = nullptr;
};
