/*
 * Builds the pane in its constructor and then ties it to the view-model, from which the values it
 * shows come. The tool bar and the file controls share one grid cell, and the shade and its notice
 * lie over both in the cell around them. User input runs the other way: a position on the seek bar
 * becomes a seek, and a picked file goes to the view-model, which takes it or answers with a
 * refusal shown in a message box. Bind must run after both build methods, because the bindings
 * take the widget pointers these set.
 */
#include "modules/recording/IqPlaybackView.h"

#include "Controls/MessageBox.h"
#include "Controls/StyleClass.h"
#include "Themes/Popup.h"
#include "Themes/Separator.h"
#include "Themes/ToggleButton.h"
#include "Themes/ToggleSwitch.h"
#include "Views/PanelParts.h"
#include "Views/ToolBarFrame.h"
#include "engine/RadioDevicePropertyNames.h"
#include "modules/recording/IqFileProgress.h"
#include "modules/recording/IqPlaybackPropertyNames.h"
#include "modules/recording/IqPlaybackViewModel.h"
#include "modules/recording/TrimmedLabel.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

namespace P = IqPlaybackProperty;
using VM = IqPlaybackViewModel;

namespace {

constexpr int IconSize = 18;

// A rounded dark box inside `parent`, added to `cell`, holding `margins` inside it what `make` makes in it.
template <typename Make> void Box(QWidget* parent, QVBoxLayout* cell, const QMargins& margins, Make make)
{
    // The object name limits the style to this frame; without the selector the widgets inside
    // would take the dark background and the round corners too.
    auto* box = new QFrame(parent);
    box->setObjectName(QStringLiteral("PlaybackBox"));
    box->setStyleSheet(QStringLiteral("#PlaybackBox { background-color: #333333; border-radius: 6px; }"));
    cell->addWidget(box);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(margins);
    layout->addWidget(make(box));
}

// The seek bar 50 px high, 15 px below the top and 5 px in from the sides, with the two time texts
// starting 20 px above its bottom edge, where the bar's band has long ended.
class ProgressArea : public QWidget
{
public:
    explicit ProgressArea(QWidget* parent)
        : QWidget(parent), _progress(new IqFileProgress(this)), _current(new QLabel(this)), _total(new QLabel(this))
    {
        _total->setAlignment(Qt::AlignRight | Qt::AlignTop);
        _current->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        setMinimumWidth(60);
    }

    IqFileProgress* Progress() const { return _progress; }
    QLabel* Current() const { return _current; }
    QLabel* Total() const { return _total; }

    // The height ends at the bottom of the texts, 45 px plus a label's own height, and not at the
    // bar's, since the texts overlap the bar instead of following it.
    QSize sizeHint() const override { return QSize(200, TextTop + _current->sizeHint().height()); }
    QSize minimumSizeHint() const override { return QSize(60, sizeHint().height()); }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        const int w = width();
        // Placed by hand, because the texts have to overlap the bar. The max keeps the width from
        // going negative in a control under 10 px wide.
        _progress->setGeometry(5, 15, std::max(0, w - 10), 50);
        // Each text gets a third of the width: at 300 px the left one spans 0 to 100 and the right
        // one starts at 200.
        const int third = w / 3;
        const int textHeight = _current->sizeHint().height();
        _current->setGeometry(0, TextTop, third, textHeight);
        _total->setGeometry(w - third, TextTop, third, textHeight);
        // The texts stay above the bar's empty lower part, which takes no pointer anyway.
        _current->raise();
        _total->raise();
    }

private:
    // The bar's top of 15 plus its height of 50, less the overlap of 20, is 45. The first two must
    // match the bar's geometry in resizeEvent.
    static constexpr int TextTop = 15 + 50 - 20;
    IqFileProgress* _progress;
    QLabel* _current;
    QLabel* _total;
};

} // namespace

IqPlaybackView::IqPlaybackView(IqPlaybackViewModel* viewModel, QWidget* parent) : QWidget(parent), _viewModel(viewModel)
{
    PanelParts::FillWith(*this, "Brush/WorkingArea.Background");
    // Built from the top down, each part made in its place: a part polished against the style sheet and
    // moved afterwards would be polished again.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->viewport()->setAutoFillBackground(false);
    outer->addWidget(scroll);

    // Three layers in one cell: the pane, its shade and the shade's notice.
    auto* layers = new QWidget();
    layers->setAutoFillBackground(false);
    scroll->setWidget(layers);
    auto* grid = new QGridLayout(layers);
    grid->setContentsMargins(0, 0, 0, 0);

    auto* main = new QWidget(layers);
    StyleClass::Add(*main, StyleClass::Session_Control_Main);
    PanelParts::FillWith(*main, "Brush/WorkingArea.Background");
    grid->addWidget(main, 0, 0);
    auto* mainGrid = new QGridLayout(main);
    mainGrid->setContentsMargins(0, 0, 0, 0);
    // Both go into the same cell, aligned to its top. The tool bar is made last and so lies above
    // the file controls, whose top margin of 60 px leaves it room.
    mainGrid->addWidget(BuildFileControls(main), 0, 0, Qt::AlignTop);
    mainGrid->addWidget(BuildToolBar(main), 0, 0, Qt::AlignTop);

    // Made after the pane and put in the same cell, so it lies on top and, while visible, takes
    // the pointer meant for the controls below.
    _shade = new QWidget(layers);
    _shade->setObjectName(QStringLiteral("PlaybackShade"));
    _shade->setAttribute(Qt::WA_StyledBackground);
    // An alpha of 204 out of 255 is 80 percent opaque, so the pane stays dimly visible.
    _shade->setStyleSheet(QStringLiteral("#PlaybackShade { background-color: rgba(17, 17, 17, 204); }"));
    grid->addWidget(_shade, 0, 0);
    // A sibling of the shade and not its child, made later to lie above it. Hiding the shade
    // therefore does not hide the notice, which needs a binding of its own.
    _notice = new QLabel(QStringLiteral("Playback controls are not supported by current source"), layers);
    _notice->setAlignment(Qt::AlignCenter);
    _notice->setWordWrap(true);
    _notice->setContentsMargins(10, 10, 10, 10);
    grid->addWidget(_notice, 0, 0);

    Bind();
}

// The guarded pointer is null once the pop-up has been destroyed elsewhere, and deleting null does
// nothing. Deleting a living pop-up also takes it off its parent's list of children, so it is not
// destroyed twice.
IqPlaybackView::~IqPlaybackView()
{
    // The pop-up lives in the window once it has opened.
    delete _popup.data();
}

QWidget* IqPlaybackView::BuildToolBar(QWidget* parent)
{
    // Build fills this in by reference; the widget it lays out becomes the parent of the buttons.
    QHBoxLayout* layout = nullptr;
    QFrame* border = ToolBarFrame::Build(layout, parent);
    QWidget* row = layout->parentWidget();

    _repeat = PanelParts::ToolBarToggle(QStringLiteral("IQFileRepeatButton"), QStringLiteral("Repeat"),
                                        QStringLiteral("fa-thin fa-repeat"), false, row);
    layout->addWidget(_repeat, 0, Qt::AlignVCenter);
    const auto separator = [layout, row] {
        auto* line = new Separator(row);
        StyleClass::Add(*line, StyleClass::ToolBar_Separator);
        layout->addWidget(line);
    };
    separator();
    _picker = new QPushButton(row);
    _picker->setObjectName(QStringLiteral("IQFilePicker"));
    StyleClass::Add(*_picker, StyleClass::ToolBar_Button);
    _picker->setToolTip(QStringLiteral("Select IQ File"));
    auto* pickerContent = new QHBoxLayout(_picker);
    pickerContent->setContentsMargins(0, 0, 0, 0);
    pickerContent->addWidget(PanelParts::Glyph(QStringLiteral("fa-regular fa-file"), IconSize, std::nullopt, _picker),
                             0, Qt::AlignCenter);
    layout->addWidget(_picker);
    separator();
    _settings =
        PanelParts::ToolBarToggle(QStringLiteral("PlaybackSettingsButton"), QStringLiteral("IQ Playback Settings"),
                                  QStringLiteral("fa-light fa-gears"), false, row);
    layout->addWidget(_settings);
    // Takes the spare width, so that the buttons stay together at the left.
    layout->addStretch(1);

    _popup = new Popup(_settings, _settings);
    _popup->setObjectName(QStringLiteral("PlaybackPopup"));
    const PanelParts::PopupForm form =
        PanelParts::FillPopup(*_popup, _settings, QStringLiteral("PlaybackSettingsPopupBorder"));
    _popup->SetPlacement(Popup::PlacementMode::Bottom);
    form.Grid->setColumnMinimumWidth(0, 200);
    form.Grid->setColumnMinimumWidth(1, 100);
    form.Grid->addWidget(PanelParts::Label(QStringLiteral("Use Recorded Start Time"), form.Border), 2, 0);
    form.Grid->addWidget(_recordedStartTime = new ToggleSwitch(QString(), form.Border), 2, 1);
    _popup->BindToggle(_settings);
    return border;
}

QWidget* IqPlaybackView::BuildFileControls(QWidget* parent)
{
    _fileControls = new QWidget(parent);
    _fileControls->setAutoFillBackground(false);
    auto* layout = new QVBoxLayout(_fileControls);
    layout->setContentsMargins(10, 60, 10, 10);
    layout->setSpacing(0);

    auto* progressCell = new QVBoxLayout();
    progressCell->setContentsMargins(5, 5, 5, 5);
    layout->addLayout(progressCell);
    // Box calls the lambda at once, so these pointers are set when it returns. ProgressArea makes
    // the bar and its texts; they are kept here for Bind and the accessors.
    Box(_fileControls, progressCell, QMargins(5, 0, 5, 20), [this](QWidget* box) {
        auto* area = new ProgressArea(box);
        _progress = area->Progress();
        _progress->setObjectName(QStringLiteral("IqFileProgress"));
        _currentTime = area->Current();
        _totalTime = area->Total();
        return area;
    });

    auto* detailsCell = new QVBoxLayout();
    detailsCell->setContentsMargins(5, 5, 5, 5);
    layout->addLayout(detailsCell);
    // Set by the lambda below through its reference; Box has run it by the time the grid is made.
    QWidget* details = nullptr;
    Box(_fileControls, detailsCell, QMargins(10, 10, 10, 20), [&details](QWidget* box) {
        details = new QWidget(box);
        return details;
    });
    auto* grid = new QGridLayout(details);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setVerticalSpacing(0);
    // Three equal columns: the name takes one and the value spans the other two.
    for (int column = 0; column < 3; ++column)
        grid->setColumnStretch(column, 1);
    const auto row = [grid, details](int at, const char* label) {
        QLabel* name = PanelParts::Label(QString::fromLatin1(label), details);
        name->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        name->setContentsMargins(0, 10, 0, 0);
        auto* value = new TrimmedLabel(details);
        value->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        value->setContentsMargins(0, 10, 0, 0);
        grid->addWidget(name, at, 0);
        grid->addWidget(value, at, 1, 1, 2);
        return value;
    };
    TrimmedLabel* file = row(0, "File");
    file->SetElideMode(Qt::ElideMiddle); // the name's end holds the frequency
    // The three values are kept as plain labels, and Bind casts them back to TrimmedLabel without
    // a check, so they must go on being made by row.
    _fileName = file;
    _startDate = row(1, "Start Date");
    _startTime = row(2, "Start Time");
    return _fileControls;
}

void IqPlaybackView::Bind()
{
    Bindings& b = _bindings;
    VM* vm = _viewModel;
    namespace R = RadioDeviceProperty;

    b.TwoWay(_repeat, vm, P::RepeatEnabled, &VM::RepeatEnabled, &VM::SetRepeatEnabled);
    // Repeat depends on a source that can seek, the picker and the settings on one that has
    // started.
    b.Enabled(_repeat, vm, P::SupportsStreamSeeking, &VM::SupportsStreamSeeking);
    b.Enabled(_picker, vm, P::Started, &VM::Started);
    b.Enabled(_settings, vm, P::Started, &VM::Started);
    b.TwoWay(_recordedStartTime, vm, P::UseRecordedStartTime, &VM::UseRecordedStartTime, &VM::SetUseRecordedStartTime);

    b.Visible(_fileControls, vm, P::ShowFileControls, &VM::ShowFileControls);
    // A stopped source leaves the pane uncovered. The result depends on two properties, so both
    // names are given as triggers.
    const auto shaded = [vm] { return !vm->ShowFileControls() && vm->Started(); };
    b.Visible(_shade, vm, {P::ShowFileControls, P::Started}, shaded);
    b.Visible(_notice, vm, {P::ShowFileControls, P::Started}, shaded);

    // Length before position: a new length puts the bar back to 0.
    b.OneWay(_progress, &IqFileProgress::SetTotalTimeSeconds, vm, P::TotalTimeSeconds,
             [vm] { return static_cast<std::uint32_t>(std::min<std::uint64_t>(vm->TotalTimeSeconds(), UINT32_MAX)); });
    // Seconds are 64-bit in the view-model and 32-bit in the bar. Limiting them before the cast
    // keeps 4294967296 at the maximum instead of wrapping it to 0.
    b.OneWay(_progress, &IqFileProgress::SetCurrentTimeSeconds, vm, P::CurrentTimeSeconds, [vm] {
        return static_cast<std::uint32_t>(std::min<std::uint64_t>(vm->CurrentTimeSeconds(), UINT32_MAX));
    });
    b.OneWay(_currentTime, &QLabel::setText, vm, P::CurrentTime, &VM::CurrentTime);
    b.OneWay(_totalTime, &QLabel::setText, vm, P::TotalTime, &VM::TotalTime);
    b.OneWay(static_cast<TrimmedLabel*>(_fileName), &TrimmedLabel::SetFullText, vm, P::IQFilename, &VM::IQFilename);
    b.OneWay(static_cast<TrimmedLabel*>(_startDate), &TrimmedLabel::SetFullText, vm, P::IQStartDate, &VM::IQStartDate);
    b.OneWay(static_cast<TrimmedLabel*>(_startTime), &TrimmedLabel::SetFullText, vm, P::IQStartTime, &VM::IQStartTime);

    // The bar reports each accepted move, so a drag seeks all the way along, and once more on
    // release.
    b.On(_progress, &IqFileProgress::OnPositionChanged, [vm](std::uint32_t position) { vm->SetSeek(position); });
    b.On(_picker, &QPushButton::clicked, [this] { PickFile(); });
    b.On(vm, &VM::OnIqFileRefused,
         [this](const QString& fileName, const QString& reason) { ShowRefusal(fileName, reason); });
}

// The dialog is opened window-modal and the call returns at once, so the dialog lives on the heap
// and deletes itself when closed. The chosen path arrives later through its signal.
void IqPlaybackView::PickFile()
{
    // Opens where the playing file lies, else in the recordings folder.
    auto* dialog = new QFileDialog(window(), QStringLiteral("Select IQ file"), _viewModel->PickerFolder(), FileTypes());
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // With the pane as context the connection ends when the pane is destroyed, so the lambda
    // cannot reach a deleted pane from a dialog that belongs to the window.
    connect(dialog, &QFileDialog::fileSelected, this, [this](const QString& path) {
        if (!path.isEmpty())
            _viewModel->UpdateIQFile(path);
    });
    dialog->open();
}

void IqPlaybackView::ShowRefusal(const QString& fileName, const QString& reason)
{
    // Both values go into one arg call, which replaces them in a single pass: a file name that
    // holds "%2" is not taken for the place of the reason.
    MessageBox::Show(window(), QStringLiteral("IQ Playback"),
                     QStringLiteral("\"%1\" cannot be played. %2").arg(QFileInfo(fileName).fileName(), reason),
                     MessageBox::MessageBoxButtons::Ok, MessageBox::MessageBoxIcon::Warning);
}
