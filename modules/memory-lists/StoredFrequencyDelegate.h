#pragma once

#include <QPointer>
#include <QStyledItemDelegate>
#include <functional>

class StoredFrequenciesViewModel;

// The cells of the memory-list table: one line of plain text each, cut with an ellipsis, without a
// focus rectangle; and their editors: the frequency (1 to 2 000 000 000 Hz, no buttons), the
// description, the demodulator of seven, the filter edges within the view model's limits and the
// antenna of the device's names. An edit ends only as a commit (Escape keeps the editor open).
class StoredFrequencyDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    static constexpr int MinimumFrequency = 1;
    static constexpr int MaximumFrequency = 2000000000;

    StoredFrequencyDelegate(StoredFrequenciesViewModel* viewModel, QObject* parent = nullptr);

    // Runs when an edit of a cell begins, before its editor is made (the view sets the edge limits).
    std::function<void(const QModelIndex&)> BeginningEdit;

    // A text on one line: control characters as their visible pictures.
    static QString DisplayText(const QString& text);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    QString displayText(const QVariant& value, const QLocale& locale) const override;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
    bool eventFilter(QObject* editor, QEvent* event) override;

private:
    QPointer<StoredFrequenciesViewModel> _viewModel;
};
