#pragma once

#include <QWidget>

class Bindings;
class ProfilesViewModel;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QScrollArea;
class QTableView;

// The content of the "Profiles" pane: a tool bar to add a profile (from the primary or the secondary
// device) and to delete the selected one, the list of profile names, the selected profile's name with
// its edit button, and its summary. A double click on a row applies that profile.
class ProfilesView : public QWidget
{
    Q_OBJECT

public:
    explicit ProfilesView(ProfilesViewModel* viewModel, QWidget* parent = nullptr);

    ProfilesViewModel* ViewModel() const { return _viewModel; }
    QPushButton* StoreProfileButton() const { return _storeProfileButton; }
    QPushButton* DeleteProfileButton() const { return _deleteProfileButton; }
    QMenu* AddProfileContextMenu() const { return _addProfileContextMenu; }
    QTableView* ProfilesDataGrid() const { return _profilesDataGrid; }
    QLabel* NameTextBlock() const { return _nameTextBlock; }
    QLineEdit* NameTextBox() const { return _nameTextBox; }
    QPushButton* NameEditButton() const { return _nameEditButton; }
    QLabel* Summary() const { return _summary; }
    QLabel* FileError() const { return _fileError; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* BuildToolBar(QWidget* parent);
    QWidget* BuildContent(QWidget* parent);
    void Bind();

    void StoreProfile();
    void StoreProfileSecondary();
    void EnterNameEdit();
    void CommitName();
    void ScrollToSelected();
    void ShowSelection();
    void OnGridSelectionChanged();
    void UpdateSelectedItem();

    ProfilesViewModel* _viewModel;
    Bindings* _bindings = nullptr;
    QPushButton* _storeProfileButton = nullptr;
    QPushButton* _deleteProfileButton = nullptr;
    QMenu* _addProfileContextMenu = nullptr;
    QTableView* _profilesDataGrid = nullptr;
    QLabel* _nameTextBlock = nullptr;
    QLineEdit* _nameTextBox = nullptr;
    QPushButton* _nameEditButton = nullptr;
    QScrollArea* _detailScroll = nullptr;
    QLabel* _summary = nullptr;
    QLabel* _fileError = nullptr;
    // The list is changing rows (its selection follows on its own) or the view shows the model's
    // selection: no selection change goes back to the view model meanwhile.
    bool _listChanging = false;
    bool _showingSelection = false;
};
