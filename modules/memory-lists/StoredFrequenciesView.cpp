/*
 * Builds the widgets of the frequencies pane and ties them to the view model. The constructor lays
 * out tool bar, table and tabs from the top down, and Bind then connects them, which happens only
 * when a view model was given. From there state flows one way, from announced properties into the
 * widgets, while clicks, menu choices and finished edits go back as calls on the view model. The
 * table shows the row model that the view model owns, so the code here keeps no copy of the
 * entries. Building has to come before binding, because Bind uses the widgets, actions and
 * delegate that the build steps leave in the members.
 */
#include "modules/memory-lists/StoredFrequenciesView.h"

#include "Controls/IconFont.h"
#include "Controls/StyleClass.h"
#include "Themes/Popup.h"
#include "Themes/Separator.h"
#include "Themes/ToggleButton.h"
#include "Themes/ToggleSwitch.h"
#include "Views/Bindings.h"
#include "Views/PanelParts.h"
#include "engine/Command.h"
#include "modules/memory-lists/DemodulatorConverters.h"
#include "modules/memory-lists/ListTabHeader.h"
#include "modules/memory-lists/ListTabStrip.h"
#include "modules/memory-lists/StoredFrequenciesPropertyNames.h"
#include "modules/memory-lists/StoredFrequenciesTableModel.h"
#include "modules/memory-lists/StoredFrequenciesViewModel.h"
#include "modules/memory-lists/StoredFrequencyDelegate.h"
#include "modules/memory-lists/TextTrimmingTooltipBehavior.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace P = StoredFrequenciesProperty;
using VM = StoredFrequenciesViewModel;

namespace {

// Opaque white. ToolBarIcon's disabled glyph is the same white with an alpha of 0x50, that is 80
// of 255 or about 31 percent.
const QColor IconColour(0xFF, 0xFF, 0xFF);
// Used both for drawing the glyphs and for the buttons' icon size, so that a glyph is shown at the
// size it was drawn for.
constexpr int IconSize = 18;

// A glyph that is dimmed while its button is disabled.
QIcon ToolBarIcon(const QString& name)
{
    // Pixmaps added for QIcon::Disabled take the place of the greyed picture Qt would otherwise
    // derive from the normal one. If the dimmed icon reports no sizes, the loop adds nothing and
    // the disabled look is left to Qt.
    QIcon icon = IconFont::Icon(name, IconColour, IconSize);
    const QIcon dimmed = IconFont::Icon(name, QColor(0xFF, 0xFF, 0xFF, 0x50), IconSize);
    for (const QSize& size : dimmed.availableSizes())
        icon.addPixmap(dimmed.pixmap(size), QIcon::Disabled);
    return icon;
}

// Makes a plain push button but does not place it: the caller adds it to the row's layout. The
// three texts are read as Latin-1, so they must not hold other characters. Without a focus policy
// a click leaves the keyboard focus where it was, so the table goes on receiving Delete and the
// Ctrl keys after a button was used.
QPushButton* ToolBarButton(const char* name, const char* toolTip, const char* icon, QWidget* parent)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(QLatin1String(name));
    StyleClass::Add(*button, StyleClass::ToolBar_Button);
    button->setToolTip(QLatin1String(toolTip));
    button->setIcon(ToolBarIcon(QString::fromLatin1(icon)));
    button->setIconSize(QSize(IconSize, IconSize));
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

// Like ToolBarButton, this leaves it to the caller to add the result to the layout.
Separator* ToolBarSeparator(QWidget* parent)
{
    auto* separator = new Separator(parent);
    StyleClass::Add(*separator, StyleClass::ToolBar_Separator);
    return separator;
}

// Works on a copy, so family and weight of the base font stay and only the size changes. A pixel
// size replaces a point size, which makes the result independent of the screen's DPI; it must be
// greater than zero.
QFont PixelFont(const QFont& base, int pixels)
{
    QFont font = base;
    font.setPixelSize(pixels);
    return font;
}

} // namespace

// A null view model is allowed: the widgets are then built and laid out, but the table has no
// model and no gesture is connected.
StoredFrequenciesView::StoredFrequenciesView(StoredFrequenciesViewModel* viewModel, QWidget* parent)
    : QWidget(parent), _viewModel(viewModel), _bindings(new Bindings(this))
{
    setObjectName(QStringLiteral("StoredFrequenciesView"));
    PanelParts::FillWith(*this, "Brush/WorkingArea.Background");
    // Built from the top down, each part made in its place: a part polished against the style sheet and
    // moved afterwards would be polished again.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    BuildToolBar();
    BuildTable();
    BuildMenus();
    // Made after the table and added without a stretch factor, so the tabs sit below it and spare
    // height goes to the table, which has a stretch of 1.
    _tabs = new ListTabStrip(this);
    layout->addWidget(_tabs);
    if (_viewModel)
        Bind();
}

StoredFrequenciesView::~StoredFrequenciesView() = default;

// The form is that of QFileDialog: the text is what the user reads, and the pattern in parentheses
// decides which files are listed.
QString StoredFrequenciesView::GetFileTypes()
{
    return QStringLiteral("Velmira Files (*.qvbk)");
}

// Passes on the table model's text, so that the column menu and the table's header use the same
// wording.
QString StoredFrequenciesView::FindHeaderText(int displayIndex)
{
    return StoredFrequenciesTableModel::HeaderText(displayIndex);
}

// The buttons sit in a row inside a scroll area, so a pane narrower than the row scrolls sideways
// and does not force its width on the window.
void StoredFrequenciesView::BuildToolBar()
{
    auto* bar = new QFrame(this);
    bar->setObjectName(QStringLiteral("FrequenciesToolBar"));
    StyleClass::Add(*bar, StyleClass::ToolBar);
    // The cast relies on the constructor having installed a QVBoxLayout before it calls the build
    // steps; BuildTable depends on the same.
    static_cast<QVBoxLayout*>(layout())->addWidget(bar);
    auto* barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(bar);
    scroll->setFrameShape(QFrame::NoFrame);
    // The row grows with the scroll area, which gives the stretch at its end something to fill and
    // keeps the buttons on the left.
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->viewport()->setAutoFillBackground(false);
    barLayout->addWidget(scroll);
    auto* row = new QWidget();
    row->setAutoFillBackground(false);
    // The row was made without a parent; the scroll area takes ownership of it here.
    scroll->setWidget(row);
    auto* buttons = new QHBoxLayout(row);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(0);

    _store = new QToolButton(row);
    _store->setObjectName(QStringLiteral("StoreCurrentFrequencyButton"));
    _store->setIcon(ToolBarIcon(QStringLiteral("fa-solid fa-star")));
    _store->setIconSize(QSize(IconSize, IconSize));
    // Splits the button in two: the main part emits clicked, which stores from the selected
    // source, and the arrow opens the menu, which stores from the source picked there.
    _store->setPopupMode(QToolButton::MenuButtonPopup);
    _store->setToolTip(QStringLiteral("Store"));
    _store->setFocusPolicy(Qt::NoFocus);
    // The selector names the button's object name, so the two must change together or the border
    // and padding are lost.
    _store->setStyleSheet(QStringLiteral("QToolButton#StoreCurrentFrequencyButton { border: 1px solid #2F4F4F; "
                                         "background: transparent; padding: 4px; }"));
    // Stays empty until Bind fills it from DropDownCommandList. A tool button does not own the
    // menu it is given, so the button is also made the menu's parent.
    _dropDown = new QMenu(_store);
    _dropDown->setObjectName(QStringLiteral("DropDownCommandListBox"));
    _store->setMenu(_dropDown);
    buttons->addWidget(_store);

    _delete = ToolBarButton("DeleteMultipleRowsButton", "Delete Selected Frequencies", "fa-solid fa-trash-can", row);
    buttons->addWidget(_delete);
    buttons->addWidget(ToolBarSeparator(row));

    _settings = PanelParts::ToolBarToggle(QStringLiteral("FrequencySettingsButton"), QStringLiteral("Settings"),
                                          QStringLiteral("fa-light fa-gears"), false, row);
    buttons->addWidget(_settings);
    _settingsPopup = new Popup(_settings, _settings);
    _settingsPopup->setObjectName(QStringLiteral("FrequencySettingsPopup"));
    const PanelParts::PopupForm form =
        PanelParts::FillPopup(*_settingsPopup, _settings, QStringLiteral("FrequencySettingsPopupBorder"));
    _settingsPopup->SetPlacement(Popup::PlacementMode::Bottom);
    // Labels go into column 0 and their controls into column 1. With 200 pixels as the least width
    // of both, the form is at least 400 wide, however short the source names are.
    form.Grid->setColumnMinimumWidth(0, 200);
    form.Grid->setColumnMinimumWidth(1, 200);
    form.Grid->addWidget(PanelParts::Label(QStringLiteral("Source"), form.Border), 0, 0);
    _source = new QComboBox(form.Border);
    _source->setObjectName(QStringLiteral("SourceComboBox"));
    form.Grid->addWidget(_source, 0, 1);
    form.Grid->setRowMinimumHeight(0, 37);
    form.Grid->addWidget(PanelParts::Label(QStringLiteral("Replace Current Entry"), form.Border), 1, 0);
    _replace = new ToggleSwitch(QString(), form.Border);
    _replace->setObjectName(QStringLiteral("ReplaceCurrentEntrySwitch"));
    StyleClass::Add(*_replace, StyleClass::Dialog_ToggleSwitch);
    form.Grid->addWidget(_replace, 1, 1, Qt::AlignLeft);
    _settingsPopup->BindToggle(_settings);
    buttons->addWidget(ToolBarSeparator(row));

    _import = ToolBarButton("ImportVelmiraButton", "Import Velmira .qvbk file", "fa-solid fa-file-import", row);
    buttons->addWidget(_import);
    buttons->addWidget(ToolBarSeparator(row));
    buttons->addSpacing(10);

    // Gets no icon or tool tip here, since both depend on FieldEditEnabled; the binding in Bind
    // sets them along with the checked state.
    _lock = new ToggleButton(QString(), row);
    _lock->setObjectName(QStringLiteral("FieldEditEnabledButton"));
    StyleClass::Add(*_lock, StyleClass::ToolBar_Button);
    _lock->setIconSize(QSize(IconSize, IconSize));
    _lock->setFocusPolicy(Qt::NoFocus);
    buttons->addWidget(_lock);
    buttons->addStretch(1);
    scroll->setFixedHeight(row->sizeHint().height()); // no slack: the pane is low in the default layout
}

// Sets up the look and the locked state. The model comes later, in Bind, so anything that needs
// columns or a selection model has to wait until then.
void StoredFrequenciesView::BuildTable()
{
    _table = new QTableView(this);
    _table->setObjectName(QStringLiteral("DataGridStoredFrequencies"));
    _table->setFont(PixelFont(font(), 12));
    _table->setShowGrid(true);
    _table->setFrameShape(QFrame::NoFrame);
    _table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    _table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Whole rows must be selected, because selectedRows(), on which deleting, copying and tuning
    // rest, reports a row only when all its columns are selected.
    _table->setSelectionBehavior(QAbstractItemView::SelectRows);
    _table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // No editing and extended selection together are the locked state; ApplyFieldEdit switches
    // both when the lock changes.
    _table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    _table->setWordWrap(false);
    _table->setTextElideMode(Qt::ElideRight);
    _table->setContextMenuPolicy(Qt::CustomContextMenu);
    _table->verticalHeader()->hide();
    _table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    QHeaderView* header = _table->horizontalHeader();
    header->setFont(PixelFont(font(), 10));
    // The visible columns share the width equally, so hiding one widens the others, and the user
    // cannot resize them by hand.
    header->setSectionResizeMode(QHeaderView::Stretch);
    // With fixed positions a column's visual index equals its logical one. ShowContextMenu takes
    // the text by the first and hides by the second, so movable sections would pair a text with
    // the wrong column.
    header->setSectionsMovable(false);
    // Without this the header would not emit sectionClicked, on which sorting depends.
    header->setSectionsClickable(true);
    header->setHighlightSections(false);
    header->setTextElideMode(Qt::ElideRight);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->setContextMenuPolicy(Qt::CustomContextMenu);
    QPalette headerPalette = header->palette();
    headerPalette.setColor(QPalette::ButtonText, QColor(0xFF, 0xFF, 0xFF));
    headerPalette.setColor(QPalette::WindowText, QColor(0xFF, 0xFF, 0xFF));
    header->setPalette(headerPalette);
    // The view does not take ownership of a delegate, so the table is passed as its parent. The
    // pointer is kept because Bind sets the delegate's BeginningEdit and listens for closeEditor.
    _delegate = new StoredFrequencyDelegate(_viewModel, _table);
    _table->setItemDelegate(_delegate);
    TextTrimmingTooltipBehavior::SetAttach(_table, true);
    TextTrimmingTooltipBehavior::SetAttach(header, true);
    // Two filters are needed: key presses arrive at the table itself, mouse presses at its
    // viewport.
    _table->installEventFilter(this);
    _table->viewport()->installEventFilter(this);
    static_cast<QVBoxLayout*>(layout())->addWidget(_table, 1);
}

// Creates the actions only. Their enabled state is worked out each time the cell menu opens, and
// the column menu stays empty until ShowContextMenu fills it.
void StoredFrequenciesView::BuildMenus()
{
    _cellMenu = new QMenu(this);
    _cellMenu->setObjectName(QStringLiteral("CellContextMenu"));
    _tune = _cellMenu->addAction(QStringLiteral("Tune"));
    _cellMenu->addSeparator();
    _newVrxPrimary = _cellMenu->addAction(QStringLiteral("New VRX in Primary SP"));
    _newVrxSecondary = _cellMenu->addAction(QStringLiteral("New VRX in Secondary SP"));
    _cellMenu->addSeparator();
    _deleteRows = _cellMenu->addAction(QStringLiteral("Delete"));
    _deleteRows->setObjectName(QStringLiteral("DeleteMultipleRows"));
    _cellMenu->addSeparator();
    _replaceEntry = _cellMenu->addAction(QStringLiteral("Replace"));
    _replaceEntry->setObjectName(QStringLiteral("ReplaceCurrentFrequencyMenu"));
    _columnMenu = new QMenu(this);
    _columnMenu->setObjectName(QStringLiteral("ColumnMenu"));
}

// Needs a view model and finished widgets, and is meant to run once, since a second run would
// connect the gestures twice. Within it, the table's model must be set before the selection model
// is connected and before columns are hidden.
void StoredFrequenciesView::Bind()
{
    Bindings& b = *_bindings;
    VM* vm = _viewModel;

    // Both properties are listed because the condition reads both: a change of either one can
    // enable or disable the button.
    b.Enabled(_store, vm, {P::AnyLists, P::Started}, [vm] { return vm->AnyLists() && vm->Started(); });
    b.Enabled(_import, vm, {P::AnyLists, P::Started}, [vm] { return vm->AnyLists() && vm->Started(); });
    b.Enabled(_delete, vm, {P::CanDelete, P::SelectedFrequency, P::MultipleRowsSelected, P::StoredFrequenciesFiltered},
              [vm] { return vm->CanDelete(); });
    b.Enabled(_settings, vm, P::Started, &VM::Started);
    b.Enabled(_replace, vm, P::Started, &VM::Started);
    b.TwoWay(_replace, vm, P::StoreReplacesCurrent, &VM::StoreReplacesCurrent, &VM::SetStoreReplacesCurrent);
    b.SelectedIndex(_source, vm, {P::ActiveSources, P::Started}, &VM::ActiveSources, P::SelectedSourceIndex,
                    &VM::SelectedSourceIndex, &VM::SetSelectedSourceIndex);
    // The menu is rebuilt whole on a change; clear() also deletes the actions the menu owns. An
    // action carries nothing but its text, from which the triggered handler below gets the source
    // name back.
    b.OneWay(
        _dropDown,
        [](QMenu* menu, const QStringList& items) {
            menu->clear();
            for (const QString& item : items)
                menu->addAction(item);
        },
        vm, P::DropDownCommandList, [vm] { return vm->DropDownCommandList(); });
    // Glyph and tool tip point in opposite directions: while editing, the open lock shows the
    // present state and "Lock Fields" names what a click will do.
    b.OneWay(
        _lock,
        [](ToggleButton* lock, bool editing) {
            lock->setChecked(editing);
            lock->setIcon(
                IconFont::Icon(editing ? QStringLiteral("fa-solid fa-unlock") : QStringLiteral("fa-solid fa-lock"),
                               IconColour, IconSize));
            lock->setToolTip(editing ? QStringLiteral("Lock Fields") : QStringLiteral("Unlock Fields"));
        },
        vm, P::FieldEditEnabled, &VM::FieldEditEnabled);
    // The value passed is ignored, because ApplyFieldEdit reads the property itself.
    b.OneWay(
        this, [](StoredFrequenciesView* view, bool) { view->ApplyFieldEdit(); }, vm, P::FieldEditEnabled,
        &VM::FieldEditEnabled);

    // setModel gives the table a new selection model. The selectionChanged connection below must
    // therefore come after it; a later setModel would leave that connection on the old object.
    _table->setModel(vm->StoredFrequenciesFiltered());
    // A reset drops the view's selection, so it is set again from the view model's selected entry,
    // or stays empty if that entry is no longer among the rows.
    b.On(vm->StoredFrequenciesFiltered(), &QAbstractItemModel::modelReset, [this] {
        if (_viewModel)
            SelectEntry(_viewModel->SelectedFrequency());
    });
    // Catches selections made without a press in the table, such as Ctrl+A or Shift with the arrow
    // keys. It only raises the flag; CellPressed lowers it.
    b.On(_table->selectionModel(), &QItemSelectionModel::selectionChanged, [this] {
        if (_viewModel && _table->selectionModel()->selectedRows().size() > 1)
            _viewModel->SetMultipleRowsSelected(true);
    });
    // The getter's constant value carries no information: the binding serves to call ShowLists
    // when the lists or the selected list change.
    b.OneWay(
        this, [](StoredFrequenciesView* view, bool) { view->ShowLists(); }, vm, {P::AvailableLists, P::SelectedList},
        [] { return true; });
    b.OneWay(
        this, [](StoredFrequenciesView* view, bool) { view->ShowProblem(); }, vm, P::Problem,
        [vm] { return !vm->Problem().isEmpty(); });

    b.On(_store, &QToolButton::clicked, [this] { StoreCurrentFrequency(); });
    // The text behind the prefix is the source name. StoreFrom does nothing if nothing is left.
    b.On(_dropDown, &QMenu::triggered, [this](QAction* action) {
        StoreFrom(action->text().mid(static_cast<qsizetype>(qstrlen(VM::StoreFromPrefix))));
    });
    b.On(_delete, &QPushButton::clicked, [this] { DeleteSelectedRows(); });
    b.On(_import, &QPushButton::clicked, [this] { Import(); });
    b.On(_lock, &QPushButton::clicked, [this] { ToggleFieldEdit(); });
    b.On(_deleteRows, &QAction::triggered, [this] { DeleteSelectedRows(); });
    b.On(_replaceEntry, &QAction::triggered, [this] { ReplaceCurrentFrequency(); });
    b.On(_tune, &QAction::triggered, [vm] { vm->TuneInCurrentSourceCommand()->Execute(); });
    b.On(_newVrxPrimary, &QAction::triggered, [vm] { vm->CreateNewVrxAndTunePrimarySPCommand()->Execute(); });
    b.On(_newVrxSecondary, &QAction::triggered, [vm] { vm->CreateNewVrxAndTuneSecondarySPCommand()->Execute(); });
    // The menu's conditions are read when it opens: some of them are never announced.
    b.On(_cellMenu, &QMenu::aboutToShow, [this, vm] {
        // The two entries that create a receiver need one row and a started engine, on top of
        // their own conditions.
        const bool single = !vm->MultipleRowsSelected() && vm->Started();
        _tune->setEnabled(vm->CanTuneOrReplace());
        _newVrxPrimary->setEnabled(single && vm->CanAddVrxPrimary());
        _newVrxSecondary->setEnabled(single && vm->CanAddVrxSecondary());
        // Without a secondary receiver the entry is hidden altogether; with one it is shown,
        // though perhaps disabled.
        _newVrxSecondary->setVisible(vm->SecondaryReceiverPresent());
        _deleteRows->setEnabled(vm->CanDelete());
        _replaceEntry->setEnabled(vm->CanTuneOrReplace());
    });
    // No menu opens while the fields are unlocked or over the empty area below the rows. For a
    // mouse click, CellPressed has already made the entry under the pointer the selected one.
    b.On(_table, &QWidget::customContextMenuRequested, [this](QPoint at) {
        if (!_viewModel || _viewModel->FieldEditEnabled() || !_table->indexAt(at).isValid())
            return;
        _cellMenu->popup(_table->viewport()->mapToGlobal(at));
    });
    b.On(_table->horizontalHeader(), &QWidget::customContextMenuRequested,
         [this](QPoint at) { ShowContextMenu(_table->horizontalHeader(), at); });
    // The first click sorts ascending, because the model has no order yet and an empty optional
    // does not equal AscendingOrder; later clicks alternate between descending and ascending.
    // Clicks on other columns are ignored.
    b.On(_table->horizontalHeader(), &QHeaderView::sectionClicked, [this](int section) {
        if (section != StoredFrequenciesTableModel::Frequency)
            return;
        auto* model = _viewModel->StoredFrequenciesFiltered();
        const Qt::SortOrder order = model->SortOrder() == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
        model->sort(section, order);
        _table->horizontalHeader()->setSortIndicatorShown(true);
        _table->horizontalHeader()->setSortIndicator(section, order);
    });
    // Sets the limits of both filter edges before the editor is used, since they depend on the
    // entry's demodulator. For USB, for instance, the lower edge is held at 0 and the upper one
    // may run from 100 to 16000.
    _delegate->BeginningEdit = [this](const QModelIndex& index) {
        const StoredFrequencyPtr entry =
            _viewModel ? _viewModel->StoredFrequenciesFiltered()->Entry(index.row()) : nullptr;
        // The edited row's, wherever the keys or a click put it.
        if (!entry)
            return;
        const auto demodulator = DemodulatorConverters::IndexToDemodulator(entry->DemodulatorIndex);
        UpdateFilterLowerLimits(demodulator);
        UpdateFilterUpperLimits(demodulator);
    };
    // By Qt's convention an accepted value is committed before the editor closes, so it is already
    // in the entry when the list is saved. A cancelled edit also ends here and saves unchanged
    // values.
    b.On(_delegate, &QAbstractItemDelegate::closeEditor, [this] {
        if (_viewModel)
            _viewModel->SaveStoredFrequencies();
    });

    // The strip only reports gestures. A newly selected list comes back to it through the binding
    // that calls ShowLists.
    b.On(_tabs, &ListTabStrip::ListPressed, [this](const ListPtr& list) { SelectList(list); });
    b.On(_tabs, &ListTabStrip::AddClicked, [this] { AddList(); });
    b.On(_tabs, &ListTabStrip::DeleteClicked, [this](const QUuid& id) { DeleteList(id); });
    b.On(_tabs, &ListTabStrip::RenameCommitted, [this](const ListPtr& list, const QString& title) {
        if (_viewModel)
            _viewModel->RenameList(list, title);
    });
    b.OneWay(_tabs, &ListTabStrip::SetFieldEditEnabled, vm, P::FieldEditEnabled, &VM::FieldEditEnabled);

    // Has to follow setModel: without a model the header has no columns, and hiding one would have
    // no effect.
    InitialiseColumnVisibility();
    _table->clearSelection();
}
