#pragma once

#include "Themes/Popup.h"
#include "Views/Bindings.h"

#include <QPointer>
#include <QWidget>

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class RecordingViewModel;
class ToggleButton;
class ToggleSwitch;
class TrimmedLabel;

// The "Recording" pane: a tool bar with the start/stop button and the settings pop-up (type, source,
// pre-roll, squelch), the two level meters and the recording's details.
class RecordingView : public QWidget
{
    Q_OBJECT

public:
    explicit RecordingView(RecordingViewModel* viewModel, QWidget* parent = nullptr);
    ~RecordingView() override;

    RecordingViewModel* ViewModel() const { return _viewModel; }
    QPushButton* StartStopButton() const { return _startStop; }
    ToggleButton* SettingsButton() const { return _settings; }
    Popup* SettingsPopup() const { return _popup; }
    QComboBox* TypeList() const { return _types; }
    QComboBox* SourceList() const { return _sources; }
    ToggleSwitch* PrerollSwitch() const { return _preroll; }
    ToggleSwitch* SquelchSwitch() const { return _squelch; }
    QProgressBar* LeftMeter() const { return _left; }
    QProgressBar* RightMeter() const { return _right; }
    // The value of a details row by its label ("Source", "File", ...), or null.
    QLabel* Value(const QString& row) const;
    QLabel* ErrorText() const { return _error; }

private:
    QWidget* BuildToolBar(QWidget* parent);
    QWidget* BuildStatus(QWidget* parent);
    void Bind();

    RecordingViewModel* _viewModel;
    Bindings _bindings;
    QPushButton* _startStop = nullptr;
    QLabel* _recordIcon = nullptr;
    QLabel* _stopIcon = nullptr;
    ToggleButton* _settings = nullptr;
    QPointer<Popup> _popup;
    QComboBox* _types = nullptr;
    QComboBox* _sources = nullptr;
    ToggleSwitch* _preroll = nullptr;
    ToggleSwitch* _squelch = nullptr;
    QProgressBar* _left = nullptr;
    QProgressBar* _right = nullptr;
    QLabel* _error = nullptr;
    QList<std::pair<QString, QLabel*>> _values;
    QWidget* _overflowsRow = nullptr;
};
