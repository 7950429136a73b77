#pragma once

#include "Themes/Popup.h"
#include "Views/Bindings.h"

#include <QPointer>
#include <QWidget>

class IqFileProgress;
class IqPlaybackViewModel;

class QLabel;
class QPushButton;
class ToggleButton;
class ToggleSwitch;

// The "IQ Playback" pane: repeat, the file picker and the settings pop-up in the tool bar; the seek bar
// with position and length, and the file's name, date and time. A source that plays no file is covered
// by a shade with a notice while it runs.
class IqPlaybackView : public QWidget
{
    Q_OBJECT

public:
    explicit IqPlaybackView(IqPlaybackViewModel* viewModel, QWidget* parent = nullptr);
    ~IqPlaybackView() override;

    IqPlaybackViewModel* ViewModel() const { return _viewModel; }
    ToggleButton* RepeatButton() const { return _repeat; }
    QPushButton* FilePicker() const { return _picker; }
    ToggleButton* SettingsButton() const { return _settings; }
    Popup* SettingsPopup() const { return _popup; }
    ToggleSwitch* RecordedStartTimeSwitch() const { return _recordedStartTime; }
    IqFileProgress* Progress() const { return _progress; }
    QWidget* FileControls() const { return _fileControls; }
    QWidget* Shade() const { return _shade; }
    QLabel* Notice() const { return _notice; }
    QLabel* CurrentTimeText() const { return _currentTime; }
    QLabel* TotalTimeText() const { return _totalTime; }
    QLabel* FileNameText() const { return _fileName; }
    QLabel* StartDateText() const { return _startDate; }
    QLabel* StartTimeText() const { return _startTime; }

    // The picker's one file type.
    static QString FileTypes() { return QStringLiteral("Wav Files (*.wav)"); }

private:
    QWidget* BuildToolBar(QWidget* parent);
    QWidget* BuildFileControls(QWidget* parent);
    void Bind();
    void PickFile();
    void ShowRefusal(const QString& fileName, const QString& reason);

    IqPlaybackViewModel* _viewModel;
    Bindings _bindings;
    ToggleButton* _repeat = nullptr;
    QPushButton* _picker = nullptr;
    ToggleButton* _settings = nullptr;
    QPointer<Popup> _popup;
    ToggleSwitch* _recordedStartTime = nullptr;
    QWidget* _fileControls = nullptr;
    IqFileProgress* _progress = nullptr;
    QLabel* _currentTime = nullptr;
    QLabel* _totalTime = nullptr;
    QLabel* _fileName = nullptr;
    QLabel* _startDate = nullptr;
    QLabel* _startTime = nullptr;
    QWidget* _shade = nullptr;
    QLabel* _notice = nullptr;
};
