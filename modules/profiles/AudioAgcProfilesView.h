#pragma once

#include "modules/profiles/AudioAgcProfilesViewModel.h"

#include <QFrame>
#include <QWidget>

class Bindings;
class QLabel;
class Slider;

// The content of the "AGC" pane: one block per audio AGC profile (Fast, Medium, Slow) with a slider
// and its value for attack, hold and release. While the primary device is stopped a dim overlay
// covers the blocks and takes the pointer.
class AudioAgcProfilesView : public QWidget
{
    Q_OBJECT

public:
    using ProfileType = AudioAgcProfilesViewModel::ProfileType;
    using Field = AudioAgcProfilesViewModel::Field;

    explicit AudioAgcProfilesView(AudioAgcProfilesViewModel* viewModel, QWidget* parent = nullptr);

    AudioAgcProfilesViewModel* ViewModel() const { return _viewModel; }
    Slider* SliderOf(ProfileType type, Field field) const { return _rows[Index(type)][Index(field)].Control; }
    QLabel* ValueOf(ProfileType type, Field field) const { return _rows[Index(type)][Index(field)].Value; }
    // The block titles from top to bottom.
    QStringList BlockTitles() const;
    QWidget* Editor() const { return _editor; }
    QWidget* Overlay() const { return _overlay; }

    // The slider's whole steps: attack in tenths, hold and release as they are.
    static int SliderStep(Field field, float value);
    static float SliderValue(Field field, int step);

private:
    struct Row
    {
        Slider* Control = nullptr;
        QLabel* Value = nullptr;
    };

    template <typename E> static int Index(E value) { return static_cast<int>(value); }
    QWidget* Block(QWidget* parent, ProfileType type, const QString& title);
    void Bind();

    AudioAgcProfilesViewModel* _viewModel;
    Bindings* _bindings = nullptr;
    QFrame* _editor = nullptr;
    QWidget* _overlay = nullptr;
    QList<QLabel*> _titles;
    Row _rows[3][3];
};
