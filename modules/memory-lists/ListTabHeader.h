#pragma once

#include "modules/memory-lists/StoredFrequencyModel.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

// One tab of the list strip: the adder's "+" button, or a list's title with its rename editor and its
// close button (shown only while the fields are unlocked). Titles are plain text.
class ListTabHeader : public QWidget
{
    Q_OBJECT

public:
    explicit ListTabHeader(ListPtr list, QWidget* parent = nullptr);

    const ListPtr& List() const { return _list; }
    QPushButton* AddButton() const { return _addButton; }
    QLabel* Label() const { return _label; }
    QLineEdit* Editor() const { return _editor; }
    QPushButton* CloseButton() const { return _closeButton; }

    bool IsSelected() const { return _selected; }
    void SetSelected(bool selected);
    void SetFieldEditEnabled(bool enabled);
    bool IsRenaming() const;
    // Opens the rename editor on the shown title (not on the adder).
    void BeginRename();

signals:
    void Pressed();
    void AddClicked();
    void DeleteClicked(const QUuid& id);
    // Enter or Tab with a title that is not empty.
    void RenameCommitted(const QString& title);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void EndRename();

    ListPtr _list;
    QPushButton* _addButton;
    QLabel* _label;
    QLineEdit* _editor;
    QPushButton* _closeButton;
    bool _selected = false;
    // The title when the editor opened.
    QString _previousListName;
};
