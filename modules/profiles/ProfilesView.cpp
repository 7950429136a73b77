/*
 * Builds the profile pane and ties it to its view model, which holds the state the widgets show.
 * The constructor builds the tool bar and the content, binds them, then restores the last selected
 * row; the order matters because the grid has no model before the binding. Selection travels both
 * ways between grid and view model, and two flags stop one direction from echoing into the other.
 * A name edit ends through the event filter, which sends Enter, Tab and loss of focus to one
 * commit path that also puts focus and scroll position right.
 */
#include "modules/profiles/ProfilesView.h"

#include "Controls/IconFont.h"
#include "Controls/StyleClass.h"
#include "Themes/Separator.h"
#include "Views/Bindings.h"
#include "Views/PanelParts.h"
#include "Views/ToolBarFrame.h"
#include "engine/Command.h"
#include "modules/profiles/ProfilesList.h"
#include "modules/profiles/ProfilesPropertyNames.h"
#include "modules/profiles/ProfilesViewModel.h"
#include "modules/profiles/RoundedPanel.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace P = ProfilesProperty;
using VM = ProfilesViewModel;

namespace {

constexpr int FontPixels = 12;

// Cells without the focus frame of the focused cell.
class NoFocusFrameDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    // The view marks the current cell with State_HasFocus; clearing the bit keeps the style from
    // drawing the frame, while the selection state stays. The rectangle loses 5 pixels at each
    // side, so a cell 200 wide is painted 190 wide.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->state &= ~QStyle::State_HasFocus;
        option->rect.adjust(5, 0, -5, 0);
    }
};

QFont SizedFont(const QWidget& widget, int pixels)
{
    QFont font = widget.font();
    font.setPixelSize(pixels);
    return font;
}

// The icon takes its colour from the button's palette at this moment; a palette changed later does
// not recolour it here. iconSize goes to both the glyph and the button so that the two agree.
QPushButton* ToolBarButton(const QString& name, const QString& toolTip, const QString& iconName, int iconSize,
                           QWidget* parent)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(name);
    StyleClass::Add(*button, StyleClass::ToolBar_Button);
    button->setToolTip(toolTip);
    button->setIcon(IconFont::Icon(iconName, button->palette().color(QPalette::ButtonText), iconSize));
    button->setIconSize(QSize(iconSize, iconSize));
    return button;
}

} // namespace

// Accepts a null view model: the widgets are then built but not bound, and the handlers that need
// the view model return early.
ProfilesView::ProfilesView(ProfilesViewModel* viewModel, QWidget* parent) : QWidget(parent), _viewModel(viewModel)
{
    _bindings = new Bindings(this);
    PanelParts::FillWith(*this, "Brush/WorkingArea.Background");
    // Built from the top down, each part made in its place: a part polished against the style sheet and
    // moved afterwards would be polished again.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* main = new QFrame(this);
    StyleClass::Add(*main, StyleClass::Session_Control_Main);
    PanelParts::FillWith(*main, "Brush/WorkingArea.Background");
    outer->addWidget(main);
    auto* layers = new QVBoxLayout(main);
    layers->setContentsMargins(0, 0, 0, 0);
    layers->setSpacing(0);
    layers->addWidget(BuildToolBar(main));
    layers->addWidget(BuildContent(main), 1);
    if (_viewModel)
        Bind();
    // Has to come after Bind, since it looks up a row in the grid's model. Without a view model it
    // returns before touching the grid.
    UpdateSelectedItem();
}

QWidget* ProfilesView::BuildToolBar(QWidget* parent)
{
    // Filled in by Build with the layout that takes the buttons; the widget owning that layout
    // then serves as their parent.
    QHBoxLayout* buttons = nullptr;
    QFrame* border = ToolBarFrame::Build(buttons, parent);
    QWidget* row = buttons->parentWidget();
    _storeProfileButton = ToolBarButton(QStringLiteral("StoreProfileButton"), QStringLiteral("Add Profile"),
                                        QStringLiteral("fa-light fa-user-plus"), 18, row);
    buttons->addWidget(_storeProfileButton);
    auto* separator = new Separator(row);
    StyleClass::Add(*separator, StyleClass::ToolBar_Separator);
    buttons->addWidget(separator);
    _deleteProfileButton = ToolBarButton(QStringLiteral("DeleteProfileButton"), QStringLiteral("Delete Profile"),
                                         QStringLiteral("fa-light fa-user-minus"), 18, row);
    buttons->addWidget(_deleteProfileButton);
    buttons->addStretch(1);

    _addProfileContextMenu = new QMenu(_storeProfileButton);
    _addProfileContextMenu->setObjectName(QStringLiteral("AddProfileContextMenu"));
    QAction* primary = _addProfileContextMenu->addAction(QStringLiteral("Use Primary SP"));
    primary->setObjectName(QStringLiteral("AddProfilePrimarySP"));
    QAction* secondary = _addProfileContextMenu->addAction(QStringLiteral("Use Secondary SP"));
    secondary->setObjectName(QStringLiteral("AddProfileSecondarySP"));
    connect(primary, &QAction::triggered, this, &ProfilesView::StoreProfile);
    connect(secondary, &QAction::triggered, this, &ProfilesView::StoreProfileSecondary);
    // The choice is made at each click, so a secondary source that came or went meanwhile counts.
    // popup returns at once and the chosen action stores the profile later; the point (0, height)
    // is the button's lower left corner, so the menu opens beneath it.
    connect(_storeProfileButton, &QPushButton::clicked, this, [this] {
        if (!_viewModel)
            return;
        if (_viewModel->IsSecondaryPresent())
            _addProfileContextMenu->popup(_storeProfileButton->mapToGlobal(QPoint(0, _storeProfileButton->height())));
        else
            StoreProfile();
    });
    return border;
}

// Puts the list on the left and the details on the right of one panel. The name label, the name
// box and the two texts are created empty here; Bind gives them their content and visibility.
QWidget* ProfilesView::BuildContent(QWidget* parent)
{
    auto* content = new QWidget(parent);
    auto* contentLayout = new QVBoxLayout(content);
    // The pane's margin and the border's own; the list takes the height there is.
    contentLayout->setContentsMargins(15, 10, 15, 15);
    auto* border = new RoundedPanel(QColor(0x33, 0x33, 0x33), 6, content);
    contentLayout->addWidget(border, 1);
    auto* columns = new QGridLayout(border);
    columns->setContentsMargins(10, 10, 10, 20);
    // Two equal columns whatever their content; the detail column scrolls when it does not fit.
    columns->setColumnStretch(0, 1);
    columns->setColumnStretch(1, 1);

    _profilesDataGrid = new QTableView(border);
    _profilesDataGrid->setObjectName(QStringLiteral("ProfilesDataGrid"));
    _profilesDataGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    _profilesDataGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    _profilesDataGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    _profilesDataGrid->setShowGrid(true);
    _profilesDataGrid->setSortingEnabled(false);
    _profilesDataGrid->setWordWrap(false);
    _profilesDataGrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    _profilesDataGrid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    _profilesDataGrid->setFrameShape(QFrame::NoFrame);
    _profilesDataGrid->setFont(SizedFont(*_profilesDataGrid, FontPixels));
    _profilesDataGrid->setItemDelegate(new NoFocusFrameDelegate(_profilesDataGrid));
    _profilesDataGrid->verticalHeader()->hide();
    _profilesDataGrid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    QHeaderView* header = _profilesDataGrid->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Stretch);
    header->setSectionsMovable(false);
    header->setSectionsClickable(false);
    header->setHighlightSections(false);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->setFont(SizedFont(*header, FontPixels));
    _profilesDataGrid->setStyleSheet(QStringLiteral(
        "QTableView { background-color: #000000; border: 0px; gridline-color: #3A3A3A; }"
        "QHeaderView::section { color: #FFFFFF; background-color: #1E1E1E; border: 0px; padding: 4px 5px; }"));
    _profilesDataGrid->setMinimumHeight(120);
    // With the width hint ignored, a long name cannot pull the columns apart and the equal stretch
    // alone shares the width. The detail widget gets the same policy for the same reason.
    _profilesDataGrid->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Expanding);
    columns->addWidget(_profilesDataGrid, 0, 0);

    auto* detail = new QWidget(border);
    detail->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Expanding);
    columns->addWidget(detail, 0, 1);
    auto* detailLayout = new QVBoxLayout(detail);
    detailLayout->setContentsMargins(10, 0, 5, 0);
    auto* scroll = new QScrollArea(detail);
    _detailScroll = scroll;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->viewport()->setAutoFillBackground(false);
    detailLayout->addWidget(scroll);
    // Made without a parent because setWidget hands it to the scroll area, which then owns it.
    auto* stack = new QWidget();
    scroll->setWidget(stack);
    // Has to follow setWidget, which turns the automatic fill on and would undo an earlier call.
    stack->setAutoFillBackground(false); // the scroll area fills it; the panel's colour shows through
    auto* stackLayout = new QVBoxLayout(stack);
    stackLayout->setContentsMargins(0, 0, 0, 0);

    auto* nameRow = new QWidget(stack);
    stackLayout->addWidget(nameRow);
    auto* nameGrid = new QGridLayout(nameRow);
    nameGrid->setContentsMargins(0, 0, 0, 0);
    // Three to one: of 400 pixels the name gets about 300 and the edit button's column about 100.
    nameGrid->setColumnStretch(0, 3);
    nameGrid->setColumnStretch(1, 1);
    _nameTextBlock = new QLabel(nameRow);
    _nameTextBlock->setObjectName(QStringLiteral("NameTextBlock"));
    // Names are typed by the user; as plain text, angle brackets in one are shown and not read as
    // markup.
    _nameTextBlock->setTextFormat(Qt::PlainText);
    _nameTextBlock->setFont(SizedFont(*_nameTextBlock, FontPixels));
    _nameTextBlock->setContentsMargins(5, 0, 0, 0);
    _nameTextBlock->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // QLabel has no double-click signal, so eventFilter picks the event up and opens the edit.
    _nameTextBlock->installEventFilter(this);
    nameGrid->addWidget(_nameTextBlock, 0, 0);
    _nameTextBox = new QLineEdit(nameRow);
    _nameTextBox->setObjectName(QStringLiteral("NameTextBox"));
    _nameTextBox->setPlaceholderText(QStringLiteral("Unnamed Profile"));
    _nameTextBox->setFont(SizedFont(*_nameTextBox, FontPixels));
    _nameTextBox->installEventFilter(this);
    // The same cell as the label: the visibility bindings on NameEditEnabled show one and hide the
    // other, so the name turns into a box in place.
    nameGrid->addWidget(_nameTextBox, 0, 0);
    _nameEditButton = ToolBarButton(QStringLiteral("NameEditButton"), QStringLiteral("Edit Profile Name"),
                                    QStringLiteral("fa-light fa-pen"), 16, nameRow);
    nameGrid->addWidget(_nameEditButton, 0, 1, Qt::AlignLeft | Qt::AlignVCenter);

    _summary = new QLabel(stack);
    _summary->setObjectName(QStringLiteral("ProfileSummary"));
    _summary->setTextFormat(Qt::PlainText);
    _summary->setFont(SizedFont(*_summary, FontPixels));
    _summary->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    stackLayout->addWidget(_summary);

    _fileError = new QLabel(stack);
    _fileError->setObjectName(QStringLiteral("FileError"));
    _fileError->setTextFormat(Qt::PlainText);
    _fileError->setWordWrap(true);
    _fileError->setFont(SizedFont(*_fileError, FontPixels));
    _fileError->setStyleSheet(QStringLiteral("color: #FFB347;"));
    stackLayout->addWidget(_fileError);
    stackLayout->addStretch(1);

    connect(_nameEditButton, &QPushButton::clicked, this, &ProfilesView::EnterNameEdit);
    // The index only tells whether a cell was hit. The first press of the double click has already
    // selected its row, and ApplyProfile works on the selection.
    connect(_profilesDataGrid, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
        // Only a cell applies: the header and the empty space below the rows give no index.
        if (index.isValid() && _viewModel)
            _viewModel->ApplyProfile();
    });
    return content;
}

// Called once, from the constructor, and only with a view model, so the callbacks here use it
// without a null test.
void ProfilesView::Bind()
{
    Bindings& b = *_bindings;
    ProfilesViewModel* vm = _viewModel;
    ProfilesList* list = vm->Profiles();

    // While rows change, the grid moves its selection by itself. The flag keeps
    // OnGridSelectionChanged from passing that on as the user's choice; once the change is over,
    // the view model's selection is shown again.
    b.RowChanges(
        list, [this] { _listChanging = true; },
        [this] {
            _listChanging = false;
            ShowSelection();
        });
    _profilesDataGrid->setModel(list);
    // The selection model is created by setModel, so this connection has to come after it. A later
    // setModel would bring a new selection model that this connection does not follow.
    b.On(_profilesDataGrid->selectionModel(), &QItemSelectionModel::selectionChanged,
         [this] { OnGridSelectionChanged(); });
    // The bound value is a dummy 0: ShowSelection reads the index and ProfileSelected itself,
    // because it needs both.
    b.OneWay(
        this, [](ProfilesView* view, int) { view->ShowSelection(); }, vm, P::SelectedProfileIndex, [] { return 0; });

    b.Enabled(_storeProfileButton, vm, P::Started, &VM::Started);
    b.Enabled(_deleteProfileButton, vm, P::ProfileSelected, &VM::ProfileSelected);
    b.On(_deleteProfileButton, &QPushButton::clicked, [vm] { vm->DeleteProfileCommand()->Execute(); });
    b.Enabled(_nameEditButton, vm, P::ProfileSelected, &VM::ProfileSelected);

    b.OneWay(_nameTextBlock, &QLabel::setText, vm, P::NameField, &VM::NameField);
    b.Visible(_nameTextBlock, vm, P::NameEditEnabled, [vm] { return !vm->NameEditEnabled(); });
    b.OneWay(
        _nameTextBox,
        [](QLineEdit* box, const QString& text) {
            // The user's own typing comes back unchanged: the cursor stays where it is.
            if (box->text() != text)
                box->setText(text);
        },
        vm, P::NameField, &VM::NameField);
    b.Visible(_nameTextBox, vm, P::NameEditEnabled, &VM::NameEditEnabled);
    // textEdited is emitted for the user's typing but not for setText, so text written by the
    // binding above does not come back as an edit. Each keystroke renames the selected profile in
    // the list at once.
    b.On(_nameTextBox, &QLineEdit::textEdited, [vm](const QString& text) { vm->SetNameField(text); });

    b.OneWay(_summary, &QLabel::setText, vm, P::ProfileSummary, &VM::ProfileSummary);
    b.OneWay(_fileError, &QLabel::setText, vm, P::FileError, &VM::FileError);
    b.Visible(_fileError, vm, P::FileError, [vm] { return !vm->FileError().isEmpty(); });
}

// Carries the view model's selection to the grid. A call during a row change does nothing, because
// the end of that change calls it again.
void ProfilesView::ShowSelection()
{
    if (!_viewModel || _listChanging)
        return;
    // The calls below emit selectionChanged before they return; the flag makes
    // OnGridSelectionChanged ignore it.
    _showingSelection = true;
    QItemSelectionModel* selection = _profilesDataGrid->selectionModel();
    const std::int32_t row = _viewModel->SelectedProfileIndex();
    if (_viewModel->ProfileSelected()) {
        const QModelIndex cell = _profilesDataGrid->model()->index(row, 0);
        selection->setCurrentIndex(cell, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    } else {
        // clearSelection leaves the current cell where it was, so that is reset separately, with
        // NoUpdate to leave the selection alone.
        selection->clearSelection();
        selection->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    }
    _showingSelection = false;
}

// Carries the user's selection to the view model, with -1 for none. The view model announces the
// change and ShowSelection runs, but the row is already selected and the flag is up, so the round
// ends there.
void ProfilesView::OnGridSelectionChanged()
{
    if (!_viewModel || _listChanging || _showingSelection)
        return;
    const QModelIndexList rows = _profilesDataGrid->selectionModel()->selectedRows();
    _viewModel->SetSelectedProfileIndex(rows.isEmpty() ? -1 : rows.first().row());
}

// Selects the row stored from the last session. Neither flag is up, so the change passes through
// OnGridSelectionChanged and becomes the view model's selection too. With three profiles a stored
// 5 gives an invalid cell and nothing is selected.
void ProfilesView::UpdateSelectedItem()
{
    if (!_viewModel || _viewModel->LastSelectedIndex() < 0 || _viewModel->Profiles()->IsEmpty())
        return;
    const QModelIndex cell = _profilesDataGrid->model()->index(_viewModel->LastSelectedIndex(), 0);
    if (!cell.isValid())
        return; // a stored row past the list
    _profilesDataGrid->selectionModel()->setCurrentIndex(cell, QItemSelectionModel::ClearAndSelect |
                                                                   QItemSelectionModel::Rows);
    _profilesDataGrid->scrollTo(cell);
}

void ProfilesView::ScrollToSelected()
{
    const QModelIndexList rows = _profilesDataGrid->selectionModel()->selectedRows();
    if (!rows.isEmpty())
        _profilesDataGrid->scrollTo(rows.first());
}

// The view model has to act first: it appends the profile, selects it and opens the edit. Only
// then is there a new row to scroll to and a visible box to take the focus.
void ProfilesView::StoreProfile()
{
    if (!_viewModel)
        return;
    _viewModel->AddProfileFromSource(QString::fromLatin1(ProfilesViewModel::PrimarySource));
    ScrollToSelected();
    _nameTextBox->setFocus(Qt::OtherFocusReason);
}

// The same steps as StoreProfile, with the secondary source.
void ProfilesView::StoreProfileSecondary()
{
    if (!_viewModel)
        return;
    _viewModel->AddProfileFromSource(QString::fromLatin1(ProfilesViewModel::SecondarySource));
    ScrollToSelected();
    _nameTextBox->setFocus(Qt::OtherFocusReason);
}

// Reached from the edit button and from a double click on the name. The edit is turned on before
// the focus is set because the box is hidden until then.
void ProfilesView::EnterNameEdit()
{
    if (!_viewModel)
        return;
    if (!_viewModel->NameEditEnabled())
        _viewModel->SetNameEditEnabled(true);
    _nameTextBox->setFocus(Qt::OtherFocusReason);
}

// Can be entered again from within itself: ending the edit hides the box, the box loses the focus,
// and eventFilter calls this once more. That inner call finds the edit already over and leaves
// early.
void ProfilesView::CommitName()
{
    if (!_viewModel) {
        ScrollToSelected();
        return;
    }
    // Read before the commit, which ends the edit; afterwards it could not be told whether this
    // call was the one that ended it.
    const bool editing = _viewModel->NameEditEnabled();
    if (_viewModel->CommitNameEdit(_nameTextBox->text()))
        ScrollToSelected();
    if (!editing || _viewModel->NameEditEnabled())
        return;
    // The box hid, and the focus went on to the edit button, which scrolled the details sideways (Tab
    // scrolls them once the focus has moved, so the start is shown again after that).
    QWidget* focus = QApplication::focusWidget();
    // A focus the user has moved outside the details, to a tool bar button for example, is left
    // there. Without a focus, or with it still inside the details, the list takes it.
    if (!focus || _detailScroll->isAncestorOf(focus))
        _profilesDataGrid->setFocus(Qt::OtherFocusReason);
    // Queued so that it runs after the present focus change has finished. The scroll area is the
    // context object, so the call is dropped if the area is destroyed first.
    QMetaObject::invokeMethod(
        _detailScroll, [scroll = _detailScroll] { scroll->horizontalScrollBar()->setValue(0); }, Qt::QueuedConnection);
}

// Watches two children. The box's events are only observed and still reach it through the base
// call.
bool ProfilesView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == _nameTextBox) {
        // Tab normally moves the focus on its press, so the FocusOut branch commits and the
        // release goes to another widget; Enter leaves the focus in the box and commits here.
        if (event->type() == QEvent::KeyRelease) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab)
                CommitName();
        } else if (event->type() == QEvent::FocusOut) {
            CommitName();
        }
    } else if (watched == _nameTextBlock && event->type() == QEvent::MouseButtonDblClick) {
        // Returning true consumes the double click, so the label does not handle it as well.
        EnterNameEdit();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
