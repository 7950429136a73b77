#pragma once

#include <QDialog>
#include <QFuture>
#include <QPointer>

class Bindings;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QScrollArea;
class QSpinBox;
class QTimeEdit;
class ScheduledEventsViewModel;
class ToggleSwitch;

// The window "Timed Recordings": the event list with buttons to add and delete events, the editor of
// the selected event (name, start date and time, duration in minutes, recording type, end operation,
// receiver profile with its summary), the "Override" switch, and "Save Changes" and "Close". It edits
// the scheduler's list in place; its view model is the scheduler, which outlives it. "Close", and the
// window's own close control, end the window: each opening builds a new one.
class ScheduledEventsView : public QDialog
{
    Q_OBJECT

public:
    static constexpr int Width = 820;
    static constexpr int Height = 630;

    explicit ScheduledEventsView(ScheduledEventsViewModel* viewModel, QWidget* owner = nullptr);

    // A new window over `owner`, modal to it and centred on its screen; the result completes when the
    // window has closed. Without an owner nothing is shown and the result is complete.
    static QFuture<void> Open(ScheduledEventsViewModel& viewModel, QWidget* owner);

    ScheduledEventsViewModel* ViewModel() const { return _viewModel; }
    QPushButton* SaveButton() const { return _saveButton; }
    QPushButton* CloseButton() const { return _closeButton; }
    QWidget* ItemsPanel() const { return _itemsPanel; }
    QListView* ListBoxControl() const { return _listBoxControl; }
    QLineEdit* TitleTextBox() const { return _titleTextBox; }
    QDateEdit* DateEventStart() const { return _dateEventStart; }
    QTimeEdit* TimeEventStart() const { return _timeEventStart; }
    QSpinBox* EventDuration() const { return _eventDuration; }
    QComboBox* RecordingType() const { return _recordingType; }
    QComboBox* EndOperation() const { return _endOperation; }
    QComboBox* Profile() const { return _profile; }
    QLabel* ProfileSummary() const { return _profileSummary; }
    ToggleSwitch* OverrideSwitch() const { return _override; }
    QPushButton* AddButton() const { return _addButton; }
    QPushButton* DeleteButton() const { return _deleteButton; }
    QScrollArea* Editor() const { return _editor; }
    QLabel* FileError() const { return _fileError; }

    // The three handlers: the add button, "Close" and "Save Changes".
    void AddEventCommand();
    void CloseClickAsync();
    void SaveButtonAsync();

signals:
    // The window has closed; it is deleted when the event loop comes back to it.
    void Closed();

public slots:
    // Escape asks as "Close" does.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* BuildHeader();
    QWidget* BuildList();
    QWidget* BuildEditor();
    QWidget* BuildButtons();
    void Bind();
    void ShowSelection();
    void OnListSelectionChanged();

    QPointer<ScheduledEventsViewModel> _viewModel;
    Bindings* _bindings = nullptr;
    QPushButton* _saveButton = nullptr;
    QPushButton* _closeButton = nullptr;
    QWidget* _itemsPanel = nullptr;
    QListView* _listBoxControl = nullptr;
    QLineEdit* _titleTextBox = nullptr;
    QDateEdit* _dateEventStart = nullptr;
    QTimeEdit* _timeEventStart = nullptr;
    QSpinBox* _eventDuration = nullptr;
    QComboBox* _recordingType = nullptr;
    QComboBox* _endOperation = nullptr;
    QComboBox* _profile = nullptr;
    QLabel* _profileSummary = nullptr;
    ToggleSwitch* _override = nullptr;
    QPushButton* _addButton = nullptr;
    QPushButton* _deleteButton = nullptr;
    QScrollArea* _editor = nullptr;
    QLabel* _fileError = nullptr;
    // The list is changing rows, or the view shows the model's selection: no selection change goes
    // back to the view model meanwhile.
    bool _listChanging = false;
    bool _showingSelection = false;
    // A message box is open: the buttons wait for its answer.
    bool _asking = false;
};
