/*
 * Shows the timed recordings in a dialog where they are listed, edited and saved. The constructor
 * builds the widgets first and then binds them to the view model: named property changes flow into
 * the widgets, and the widgets' signals flow back through its setters. Edits therefore reach the
 * view model at once, and saving or discarding them is a separate step. Two flags keep the list's
 * selection from echoing back while rows change or the selection is being shown, and a third keeps
 * one question open at a time. Open is the way in, and reports the end of the window through a
 * future.
 */
#include "modules/recording/ScheduledEventsView.h"

#include "Controls/IconFont.h"
#include "Controls/MessageBox.h"
#include "Controls/ScreenRoom.h"
#include "Controls/StyleClass.h"
#include "Themes/ThemeRegistry.h"
#include "Themes/ToggleSwitch.h"
#include "Views/Bindings.h"
#include "engine/Command.h"
#include "engine/FutureContinuation.h"
#include "modules/recording/ScheduledEventsList.h"
#include "modules/recording/ScheduledEventsPropertyNames.h"
#include "modules/recording/ScheduledEventsViewModel.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPromise>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSpinBox>
#include <QTimeEdit>
#include <QVBoxLayout>
#include <memory>

namespace P = ScheduledEventsProperty;
using VM = ScheduledEventsViewModel;
using Buttons = MessageBox::MessageBoxButtons;
using Icon = MessageBox::MessageBoxIcon;
using Result = MessageBox::MessageBoxResult;

namespace {

// The longest duration the field takes: 9999 minutes are 6 days, 22 hours and 39 minutes.
constexpr int MaxDurationMinutes = 9999;

// The format is set before the text, so that the text is not first taken for markup.
QLabel* Label(const QString& text, QWidget* parent = nullptr)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    StyleClass::Add(*label, StyleClass::Dialog_TextBlock);
    return label;
}

// Made without a parent: adding it to a layout hands it to the widget that layout belongs to.
QPushButton* ToolBarButton(const QString& name, const QString& toolTip, const QString& iconName)
{
    auto* button = new QPushButton();
    button->setObjectName(name);
    StyleClass::Add(*button, StyleClass::ToolBar_Button);
    button->setToolTip(toolTip);
    button->setIcon(IconFont::Icon(iconName, QColor(0xD3, 0xD3, 0xD3), 18));
    button->setIconSize(QSize(18, 18));
    // Enter in a field adds or deletes nothing.
    button->setAutoDefault(false);
    return button;
}

// The time of day in whole minutes, seconds dropped: 09:30:45 is 570 whole minutes and gives
// 09:30. Whole days wrap away, so a span of 25 h 5 min gives 01:05.
QTime TimeOf(TimeSpan timeOfDay)
{
    const std::int64_t minutes = timeOfDay.Ticks() / TimeSpan::TicksPerMinute;
    return QTime(static_cast<int>(minutes / 60 % 24), static_cast<int>(minutes % 60));
}

} // namespace

ScheduledEventsView::ScheduledEventsView(ScheduledEventsViewModel* viewModel, QWidget* owner)
    : QDialog(owner), _viewModel(viewModel), _bindings(new Bindings(this))
{
    // The window deletes itself once closed, so its opener need not own it; Open also listens for
    // its destruction.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("ScheduledEventsView"));
    setWindowTitle(QStringLiteral("Timed Recordings"));
    // A screen too small for the window (a highly scaled one) gets it smaller, its content scrolling.
    const QSize room = ScreenRoom::For(*this);
    // An empty room means no known limit, and the full size is used. Otherwise width and height
    // are limited separately, so one may shrink while the other stays.
    const QSize fitted = room.isEmpty() ? QSize(Width, Height) : QSize(Width, Height).boundedTo(room);
    setFixedSize(fitted);
    setSizeGripEnabled(false);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window,
                     ThemeRegistry::Instance().ColourOr("Color/Window.Background", QColor(0xFF202020u)));
    setPalette(palette);
    setAutoFillBackground(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    QScrollArea* scroll = nullptr;
    // Scrolling is needed just when the window came out smaller than its design size; at full size
    // the panel goes straight into the window.
    if (fitted != QSize(Width, Height)) {
        scroll = new QScrollArea(this);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->viewport()->setAutoFillBackground(false);
    }
    // Made in its place, inside the scroll area when there is one.
    _itemsPanel = new QWidget(scroll ? scroll->viewport() : static_cast<QWidget*>(this));
    _itemsPanel->setObjectName(QStringLiteral("itemsPanel"));
    _itemsPanel->setAutoFillBackground(false);
    StyleClass::Add(*_itemsPanel, StyleClass::Dialog_ContentPanel_WithHeader);
    auto* grid = new QGridLayout(_itemsPanel);
    grid->setContentsMargins(25, 15, 25, 5);
    grid->setHorizontalSpacing(0);
    grid->setVerticalSpacing(5);
    grid->addWidget(BuildHeader(), 0, 0, 1, 3);
    grid->addWidget(BuildList(), 1, 0, Qt::AlignLeft | Qt::AlignTop);
    auto* listButtons = new QWidget(_itemsPanel);
    auto* listButtonsLayout = new QHBoxLayout(listButtons);
    listButtonsLayout->setContentsMargins(0, 0, 0, 0);
    listButtonsLayout->setSpacing(0);
    _addButton =
        ToolBarButton(QStringLiteral("AddEventButton"), QStringLiteral("Add Event"), QStringLiteral("fa-thin fa-plus"));
    _deleteButton = ToolBarButton(QStringLiteral("DeleteEventButton"), QStringLiteral("Delete Event"),
                                  QStringLiteral("fa-thin fa-minus"));
    listButtonsLayout->addWidget(_addButton);
    listButtonsLayout->addWidget(_deleteButton);
    listButtonsLayout->addStretch(1);
    grid->addWidget(listButtons, 2, 0, Qt::AlignLeft | Qt::AlignTop);
    // The editor spans rows 1 to 3, beside both the list and its buttons. Row 3 takes the spare
    // height, which keeps the buttons right under the list instead of drifting down.
    grid->addWidget(BuildEditor(), 1, 1, 3, 2, Qt::AlignLeft | Qt::AlignTop);
    grid->setRowStretch(3, 1);
    grid->setColumnStretch(2, 1);
    if (scroll) {
        scroll->setWidget(_itemsPanel);
        layout->addWidget(scroll, 1);
    } else {
        layout->addWidget(_itemsPanel, 1);
    }

    // Placed outside the scroll area, so a file error stays in sight however far the content is
    // scrolled.
    _fileError = new QLabel(this);
    _fileError->setObjectName(QStringLiteral("FileError"));
    _fileError->setTextFormat(Qt::PlainText);
    _fileError->setWordWrap(true);
    _fileError->setContentsMargins(25, 0, 25, 5);
    _fileError->setStyleSheet(QStringLiteral("color: #FFB347;"));
    layout->addWidget(_fileError);
    layout->addWidget(BuildButtons());

    // These three handlers check for a view model themselves and are connected even without one:
    // adding and saving then do nothing, and closing closes without a question.
    connect(_addButton, &QPushButton::clicked, this, &ScheduledEventsView::AddEventCommand);
    connect(_saveButton, &QPushButton::clicked, this, &ScheduledEventsView::SaveButtonAsync);
    connect(_closeButton, &QPushButton::clicked, this, &ScheduledEventsView::CloseClickAsync);
    if (_viewModel) {
        Bind();
        // The window shows the scheduler's list: it goes with it.
        connect(_viewModel, &QObject::destroyed, this, &QWidget::close);
    } else {
        _fileError->hide();
    }
}

QWidget* ScheduledEventsView::BuildHeader()
{
    auto* header = new QFrame(_itemsPanel);
    header->setObjectName(QStringLiteral("Header"));
    StyleClass::Add(*header, StyleClass::Dialog_TextBlock_Header1);
    header->setFixedWidth(770);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    auto* title = new QLabel(QStringLiteral("Timed Recordings"), header);
    title->setTextFormat(Qt::PlainText);
    StyleClass::Add(*title, StyleClass::Dialog_TextBlock_Header1);
    row->addWidget(title);
    row->addStretch(1);
    row->addWidget(Label(QStringLiteral("Override"), header));
    _override = new ToggleSwitch(QString(), header);
    _override->setObjectName(QStringLiteral("OverrideSwitch"));
    _override->setToolTip(QStringLiteral("Timed Recordings override user activity"));
    row->addWidget(_override);
    return header;
}

// Creates the empty list; its model and selection handling come in Bind. Editing in place is off,
// as a title is changed through the editor's name field.
QWidget* ScheduledEventsView::BuildList()
{
    _listBoxControl = new QListView(_itemsPanel);
    _listBoxControl->setObjectName(QStringLiteral("listBoxControl"));
    _listBoxControl->setFixedSize(175, 420);
    _listBoxControl->setEditTriggers(QAbstractItemView::NoEditTriggers);
    _listBoxControl->setSelectionMode(QAbstractItemView::SingleSelection);
    return _listBoxControl;
}

// Builds the form in two columns, the event's fields on the left and its profile on the right. The
// values and their signals are attached in Bind.
QWidget* ScheduledEventsView::BuildEditor()
{
    _editor = new QScrollArea(_itemsPanel);
    _editor->setObjectName(QStringLiteral("EditorPanel"));
    _editor->setFixedSize(620, 460);
    _editor->setFrameShape(QFrame::NoFrame);
    _editor->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _editor->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    _editor->setWidgetResizable(true);
    _editor->viewport()->setAutoFillBackground(false);

    auto* form = new QWidget();
    form->setAutoFillBackground(false);
    auto* columns = new QHBoxLayout(form);
    columns->setContentsMargins(20, 0, 0, 0);
    columns->setSpacing(30);

    auto* left = new QWidget(form);
    left->setFixedWidth(280);
    auto* fields = new QVBoxLayout(left);
    fields->setContentsMargins(0, 0, 0, 0);
    fields->setSpacing(4);
    // Puts a caption above its field, with a gap after the pair. The field may be a whole row of
    // widgets, as for the duration.
    const auto addRow = [fields, left](const QString& label, QWidget* field) {
        fields->addWidget(Label(label, left));
        fields->addWidget(field);
        fields->addSpacing(6);
    };

    _titleTextBox = new QLineEdit(left);
    _titleTextBox->setObjectName(QStringLiteral("TitleTextBox"));
    _titleTextBox->setPlaceholderText(QStringLiteral("Enter an event name"));
    addRow(QStringLiteral("Name"), _titleTextBox);

    _dateEventStart = new QDateEdit(left);
    _dateEventStart->setObjectName(QStringLiteral("DateEventStart"));
    _dateEventStart->setCalendarPopup(true);
    // The widget's default range starts in 1752. An earlier date would be forced up to that limit,
    // and the changed date would then be sent to the view model as if the user had picked it.
    _dateEventStart->setDateRange(QDate(1, 1, 1), QDate(9999, 12, 31));
    // The calendar's button in place of the spinner's two.
    _dateEventStart->setStyleSheet(QStringLiteral(
        "QDateEdit { padding-right: 30px; }"
        "QDateEdit::drop-down { subcontrol-origin: border; subcontrol-position: center right; width: 30px;"
        " border-style: none; }"
        "QDateEdit::down-arrow { image: url(:/styles/ChevronDown.xpm); }"));
    addRow(QStringLiteral("Start Date"), _dateEventStart);

    _timeEventStart = new QTimeEdit(left);
    _timeEventStart->setObjectName(QStringLiteral("TimeEventStart"));
    _timeEventStart->setDisplayFormat(QStringLiteral("HH:mm"));
    addRow(QStringLiteral("Start Time"), _timeEventStart);

    auto* durationRow = new QWidget(left);
    auto* durationLayout = new QHBoxLayout(durationRow);
    durationLayout->setContentsMargins(0, 0, 0, 0);
    _eventDuration = new QSpinBox(durationRow);
    _eventDuration->setObjectName(QStringLiteral("EventDuration"));
    _eventDuration->setFixedWidth(150);
    _eventDuration->setAlignment(Qt::AlignCenter);
    _eventDuration->setRange(1, MaxDurationMinutes);
    _eventDuration->setSingleStep(1);
    _eventDuration->setButtonSymbols(QAbstractSpinBox::NoButtons);
    // A typed value out of range is moved to the nearest limit when the typing ends: a 0 left in
    // the field becomes 1.
    _eventDuration->setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
    // The value is reported when the typing is finished, not at each key: entering 120 sends 120
    // alone, without 1 and 12 as durations on the way.
    _eventDuration->setKeyboardTracking(false);
    // No room kept for spinner buttons: the number sits in the middle.
    _eventDuration->setStyleSheet(QStringLiteral("QSpinBox { padding-right: 0px; padding-left: 0px; }"));
    durationLayout->addWidget(_eventDuration);
    durationLayout->addWidget(Label(QStringLiteral("Minutes"), durationRow));
    durationLayout->addStretch(1);
    addRow(QStringLiteral("Duration"), durationRow);

    _recordingType = new QComboBox(left);
    _recordingType->setObjectName(QStringLiteral("RecordingType"));
    // The order is that of StartEventTypes, audio 0 and IQ 1, so an item's index is the value of
    // its type. Bind gives the same list again; the two must agree.
    _recordingType->addItems({QStringLiteral("Audio"), QStringLiteral("IQ")});
    addRow(QStringLiteral("Recording Type"), _recordingType);

    _endOperation = new QComboBox(left);
    _endOperation->setObjectName(QStringLiteral("EndOperation"));
    // In the order of EndEventTypes: ending the recording is 0, closing the application 1.
    _endOperation->addItems({QStringLiteral("Stop Recording"), QStringLiteral("Close Application")});
    addRow(QStringLiteral("End Operation"), _endOperation);
    fields->addStretch(1);
    columns->addWidget(left, 0, Qt::AlignTop);

    auto* right = new QWidget(form);
    auto* profileColumn = new QVBoxLayout(right);
    profileColumn->setContentsMargins(0, 0, 0, 0);
    profileColumn->setSpacing(4);
    profileColumn->addWidget(Label(QStringLiteral("Profile"), right));
    _profile = new QComboBox(right);
    _profile->setObjectName(QStringLiteral("ProfileList"));
    _profile->setFixedWidth(200);
    profileColumn->addWidget(_profile);
    profileColumn->addSpacing(6);
    _profileSummary = new QLabel(right);
    _profileSummary->setObjectName(QStringLiteral("ProfileSummary"));
    _profileSummary->setTextFormat(Qt::PlainText);
    _profileSummary->setFixedWidth(240);
    _profileSummary->setMinimumHeight(200);
    _profileSummary->setWordWrap(true);
    _profileSummary->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    profileColumn->addWidget(_profileSummary);
    profileColumn->addStretch(1);
    columns->addWidget(right, 0, Qt::AlignTop);
    columns->addStretch(1);

    _editor->setWidget(form);
    // Repeated after setWidget, which turns the background filling of its widget on; without this
    // the form would paint over the window's background.
    form->setAutoFillBackground(false);
    return _editor;
}

QWidget* ScheduledEventsView::BuildButtons()
{
    auto* strip = new QFrame(this);
    StyleClass::Add(*strip, StyleClass::Dialog_ControlButtonsPanel);
    auto* stripLayout = new QHBoxLayout(strip);
    stripLayout->setContentsMargins(0, 0, 0, 0);
    auto* row = new QWidget(strip);
    StyleClass::Add(*row, StyleClass::Dialog_ControlButtonsPanel);
    auto* buttons = new QHBoxLayout(row);
    buttons->setContentsMargins(0, 0, 0, 0);
    _saveButton = new QPushButton(QStringLiteral("Save Changes"), row);
    _saveButton->setObjectName(QStringLiteral("SaveButton"));
    StyleClass::Add(*_saveButton, StyleClass::Dialog_ControlButton);
    _closeButton = new QPushButton(QStringLiteral("Close"), row);
    _closeButton->setObjectName(QStringLiteral("CloseButton"));
    StyleClass::Add(*_closeButton, StyleClass::Dialog_ControlButton);
    for (QPushButton* button : {_saveButton, _closeButton}) {
        // Push buttons in a dialog react to Enter by default; switched off here so that Enter in a
        // field neither saves nor closes.
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    stripLayout->addWidget(row, 0, Qt::AlignCenter);
    return strip;
}

// Ties the built widgets to the view model. It needs every widget in place, and its own order
// matters for the list: first the row-change hooks, then the model, then the selection signal.
void ScheduledEventsView::Bind()
{
    Bindings& b = *_bindings;
    ScheduledEventsViewModel* vm = _viewModel;
    ScheduledEventsList* list = vm->Events();

    // Registered before the list view gets the model, as Qt calls slots in the order they were
    // connected: the flag is up before the view and its selection react to a change. Removing a
    // row can make the view move to a neighbour by itself, and that move must not be taken for the
    // user's choice. Afterwards the view model's selection is shown again.
    b.RowChanges(
        list, [this] { _listChanging = true; },
        [this] {
            _listChanging = false;
            ShowSelection();
        });
    _listBoxControl->setModel(list);
    // Setting a model gives the view a new selection model, so this connection has to come after
    // it.
    b.On(_listBoxControl->selectionModel(), &QItemSelectionModel::selectionChanged,
         [this] { OnListSelectionChanged(); });
    // The bound value is a dummy 0: the change of the index is just the trigger, and ShowSelection
    // reads the index itself.
    b.OneWay(
        this, [](ScheduledEventsView* view, int) { view->ShowSelection(); }, vm, P::SelectedEventIndex,
        [] { return 0; });

    b.TwoWay(static_cast<QAbstractButton*>(_override), vm, P::Override, &VM::Override, &VM::SetOverride);
    b.Enabled(_deleteButton, vm, P::EventSelected, &VM::EventSelected);
    b.On(_deleteButton, &QPushButton::clicked, [vm] { vm->DeleteEventCommand()->Execute(); });
    b.Visible(_editor, vm, P::EventSelected, &VM::EventSelected);
    b.Enabled(_saveButton, vm, P::Modified, &VM::Modified);

    b.OneWay(
        _titleTextBox,
        [](QLineEdit* box, const QString& text) {
            // The user's own typing comes back unchanged: the cursor stays where it is.
            if (box->text() != text)
                box->setText(text);
        },
        vm, P::TitleField, &VM::TitleField);
    // textEdited reports the user's typing but not setText, so a title put in by the binding does
    // not come back as an edit.
    b.On(_titleTextBox, &QLineEdit::textEdited, [vm](const QString& text) { vm->SetTitleField(text); });

    // A value the user is typing comes back unchanged: the field keeps its place in the typing.
    b.OneWay(
        _dateEventStart,
        [](QDateEdit* edit, const QDate& date) {
            if (edit->date() != date)
                edit->setDate(date);
        },
        vm, P::EventStartDate, &VM::EventStartDate);
    // dateChanged is also sent when the binding sets the date. The loop ends there, as the
    // comparison above leaves an equal date alone.
    b.On(_dateEventStart, &QDateEdit::dateChanged, [vm](const QDate& date) { vm->SetEventStartDate(date); });
    b.OneWay(
        _timeEventStart,
        [](QTimeEdit* edit, const QTime& time) {
            if (edit->time() != time)
                edit->setTime(time);
        },
        vm, P::EventStartTime, [vm] { return TimeOf(vm->EventStartTime()); });
    // The picker holds hours and minutes: a time picked there starts on the minute.
    b.On(_timeEventStart, &QTimeEdit::timeChanged, [vm](const QTime& time) {
        // An invalid time is not passed on. A valid one becomes ticks since midnight: 09:30 is
        // nine hours' ticks plus thirty minutes' ticks.
        if (time.isValid())
            vm->SetEventStartTime(
                TimeSpan(time.hour() * TimeSpan::TicksPerHour + time.minute() * TimeSpan::TicksPerMinute));
    });
    // An absent duration shows as 1, the lowest value of the field, and a fraction is cut off:
    // 90.5 minutes show as 90.
    b.OneWay(_eventDuration, &QSpinBox::setValue, vm, P::EventDuration,
             [vm] { return static_cast<int>(vm->EventDuration().value_or(1.0)); });
    b.On(_eventDuration, &QSpinBox::valueChanged, [vm](int minutes) { vm->SetEventDuration(minutes); });

    // The choices are fixed, so the property of the index serves for the list of items too; the
    // profiles below change at run time and have a name of their own for it.
    b.SelectedIndex(
        _recordingType, vm, P::StartEventTypeIndex,
        [] {
            return QStringList{QStringLiteral("Audio"), QStringLiteral("IQ")};
        },
        P::StartEventTypeIndex, &VM::StartEventTypeIndex, &VM::SetStartEventTypeIndex);
    b.SelectedIndex(
        _endOperation, vm, P::EndEventTypeIndex,
        [] {
            return QStringList{QStringLiteral("Stop Recording"), QStringLiteral("Close Application")};
        },
        P::EndEventTypeIndex, &VM::EndEventTypeIndex, &VM::SetEndEventTypeIndex);
    b.SelectedIndex(_profile, vm, P::ProfilesList, &VM::ProfileNames, P::SelectedProfileIndex,
                    &VM::SelectedProfileIndex, &VM::SetSelectedProfileIndex);
    b.OneWay(_profileSummary, &QLabel::setText, vm, P::ProfileSummary, &VM::ProfileSummary);

    b.OneWay(_fileError, &QLabel::setText, vm, P::FileError, &VM::FileError);
    // Text and visibility follow the same property. While there is no error the label is hidden,
    // and the layout gives it no room.
    b.Visible(_fileError, vm, P::FileError, [vm] { return !vm->FileError().isEmpty(); });
}

// Carries the view model's selection into the list view. It is called for a new selected index and
// after each change of rows.
void ScheduledEventsView::ShowSelection()
{
    // While rows are changing, the index and the rows may not match yet; the hook at the end of
    // the change calls this again.
    if (!_viewModel || _listChanging)
        return;
    // Raised around the update because the selection calls below emit selectionChanged at once,
    // and OnListSelectionChanged would write the index straight back.
    _showingSelection = true;
    QItemSelectionModel* selection = _listBoxControl->selectionModel();
    if (_viewModel->EventSelected()) {
        const QModelIndex row = _listBoxControl->model()->index(_viewModel->SelectedEventIndex(), 0);
        selection->setCurrentIndex(row, QItemSelectionModel::ClearAndSelect);
        _listBoxControl->scrollTo(row);
    } else {
        selection->clearSelection();
        // Clearing the selection leaves the current row as it was, and the arrow keys would go on
        // from there. An invalid index with NoUpdate removes it without selecting anything.
        selection->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    }
    _showingSelection = false;
}

// The opposite direction of ShowSelection: passes the user's choice to the view model, with -1
// when no row is selected. Changes made by the row hooks or by ShowSelection are left out.
void ScheduledEventsView::OnListSelectionChanged()
{
    if (!_viewModel || _listChanging || _showingSelection)
        return;
    const QModelIndexList rows = _listBoxControl->selectionModel()->selectedIndexes();
    _viewModel->SetSelectedEventIndex(rows.isEmpty() ? -1 : rows.first().row());
}

void ScheduledEventsView::AddEventCommand()
{
    if (!_viewModel)
        return;
    _viewModel->AddEvent();
    // Comes after AddEvent, as the name field lies in the editor, which is hidden while no event
    // is selected.
    _titleTextBox->setFocus(Qt::OtherFocusReason);
}

// QDialog calls this for Escape, which thus asks about unsaved changes just as the Close button
// does.
void ScheduledEventsView::reject()
{
    CloseClickAsync();
}

// Leaves out QDialog's own handler, which calls reject on a visible dialog: close() would then
// lead back into CloseClickAsync and its question.
void ScheduledEventsView::closeEvent(QCloseEvent* event)
{
    // The window's own close control does not ask: the edits stay in the list, run and are saved at the end.
    event->accept();
    // Tells Open that the window is done without waiting for its deletion, which follows later
    // from the event loop.
    emit Closed();
}

// Closes at once when nothing is modified, and otherwise asks first. The question does not block:
// the method returns, and the answer is handled in the continuation.
void ScheduledEventsView::CloseClickAsync()
{
    if (_asking)
        return;
    if (!_viewModel || !_viewModel->Modified()) {
        close();
        return;
    }
    _asking = true;
    // The message box gets no owner, so the window locks itself against edits until the answer is
    // there.
    setEnabled(false);
    const QFuture<Result> answer =
        MessageBox::Show(nullptr, QStringLiteral("Unsaved Changes"),
                         QStringLiteral("Are you sure you want to close the editor and lose any changes?"),
                         Buttons::YesNo, Icon::Warning);
    FutureContinuation::Then(this, answer, [this](QFuture<Result> done) {
        _asking = false;
        setEnabled(true);
        // No keeps the window open with its edits. Yes, and also a box that ended without an
        // answer, goes on to discard them and close.
        if (done.resultCount() > 0 && done.result() == Result::No)
            return;
        // The edits were made in the view model itself, so closing alone would leave them there;
        // they are reset before the window goes.
        if (_viewModel)
            _viewModel->ResetEvents();
        close();
    });
}

// Checks in two stages before saving: empty fields stop the save, while clashing events can be
// saved after a confirmation. The window stays open in each case.
void ScheduledEventsView::SaveButtonAsync()
{
    if (!_viewModel || _asking)
        return;
    // Locks the window, shows a question and hands the answer to `then`. The continuation owns its
    // copy of `then`, since this local helper is gone by the time the user answers. The window is
    // unlocked first, so `then` runs with the flag down.
    const auto ask = [this](const QString& title, const QString& text, Buttons buttons, Icon icon,
                            std::function<void(Result)> then) {
        _asking = true;
        setEnabled(false);
        FutureContinuation::Then(this, MessageBox::Show(nullptr, title, text, buttons, icon),
                                 [this, then = std::move(then)](QFuture<Result> done) {
                                     _asking = false;
                                     setEnabled(true);
                                     // A box that ended without a result counts as No, so a clash
                                     // is not saved without an answer.
                                     then(done.resultCount() > 0 ? done.result() : Result::No);
                                 });
    };
    if (_viewModel->CheckForEmptyEntries()) {
        ask(QStringLiteral("Empty Event Fields"),
            QStringLiteral("At least one event field is empty. All event entries must be complete before saving."),
            Buttons::Ok, Icon::Error, [](Result) {});
        return;
    }
    // True means that no events clash, and the list is saved without a question.
    if (_viewModel->CheckAllEvents()) {
        _viewModel->SaveEvents();
        return;
    }
    ask(QStringLiteral("Event Clash!"),
        QStringLiteral("Two or more events clash. Do you want to continue to save the event list?"), Buttons::YesNo,
        Icon::Warning, [this](Result answer) {
            // The view model is checked again, as it may have gone while the question was open.
            if (answer != Result::No && _viewModel)
                _viewModel->SaveEvents();
        });
}

// Opens the window and returns without waiting; the future finishes when the window closes or is
// destroyed. Without an owner nothing is shown and the future is finished from the start.
QFuture<void> ScheduledEventsView::Open(ScheduledEventsViewModel& viewModel, QWidget* owner)
{
    if (!owner)
        return QtFuture::makeReadyFuture();
    // Runs before the window is made, as the constructor already binds the widgets to the view
    // model's values.
    viewModel.PrepareWindow();
    auto* window = new ScheduledEventsView(&viewModel, owner);
    // Shared because two connections hold it and a QPromise cannot be copied; it lives as long as
    // either of them.
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    QFuture<void> gone = promise->future();
    // A normal close reaches this twice, first by Closed and then by destroyed, so the second call
    // finds the future finished and does nothing. The destroyed signal alone covers a window
    // deleted without being closed, for example along with its owner.
    const auto finish = [promise] {
        if (!promise->future().isFinished())
            promise->finish();
    };
    connect(window, &ScheduledEventsView::Closed, finish);
    connect(window, &QObject::destroyed, finish);
    // Centred in the area the desktop leaves free, on the owner's screen or else the primary one.
    // A 900 by 600 window in a free area of 1920 by 1040 at the origin lands at (510, 220).
    if (QScreen* screen = owner->screen() ? owner->screen() : QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(), window->size());
        frame.moveCenter(screen->availableGeometry().center());
        window->move(frame.topLeft());
    }
    // Shows the dialog modal to its owner's window and returns at once, unlike exec, which would
    // hold the caller here.
    window->open();
    return gone;
}
