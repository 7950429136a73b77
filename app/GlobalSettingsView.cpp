/*
 * Builds the preferences dialog from three titled grids and ties its controls to the view model.
 * The constructor lays out the controls first and binds them last, so without a view model the
 * window still opens, but its settings lead nowhere. A folder choice goes round in a circle:
 * ChooseFolder asks the picker, FolderText turns the answer into text, the view model takes it,
 * and the binding on its recordings folder brings the text back to the label through ShowFolder.
 */
#include "app/GlobalSettingsView.h"

#include "Controls/IconFont.h"
#include "Controls/StackPanel.h"
#include "Controls/StyleClass.h"
#include "Themes/ToggleSwitch.h"
#include "Views/Bindings.h"
#include "viewmodels/PreferencesPropertyNames.h"

#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace P = PreferencesProperty;

namespace {

// A line of text cut with an ellipsis where it does not fit.
class ElidedText : public QLabel
{
public:
    using QLabel::QLabel;

protected:
    // Cuts the text anew at each paint, so the cut follows the current width. The label's text()
    // stays whole, and only the drawn text is shortened.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(contentsRect(), Qt::AlignLeft | Qt::AlignVCenter,
                         fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width()));
    }
    // A minimum width of 0 lets the layout make the label narrower than its text. With QLabel's
    // own hint a long path would widen the grid column instead of being cut.
    QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }
};

// Adds a titled grid to `items`. The header fills row 0 across all columns, so callers place their
// controls from row 1 on, and they reach the section widget as the grid's parentWidget().
// `columns` holds minimum widths: {180, 260, 30} gives 470 pixels, or 500 with the margins.
QGridLayout* Section(StackPanel* items, const QString& header, std::initializer_list<int> columns)
{
    auto* section = new QWidget(items);
    // Fixed in height, so that spare room goes to the stretch at the end of the list and does not
    // pull the rows apart.
    section->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* grid = new QGridLayout(section);
    grid->setContentsMargins(15, 15, 15, 15);
    grid->setHorizontalSpacing(0);
    int column = 0;
    for (const int width : columns)
        grid->setColumnMinimumWidth(column++, width);
    grid->addWidget(DialogWindow::MakeHeader(header, section), 0, 0, 1, static_cast<int>(columns.size()));
    items->AddWidget(section);
    return grid;
}

// The plain format keeps characters such as '<' in the text literal; QLabel would otherwise guess
// whether the text is markup.
QLabel* Label(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    return label;
}

} // namespace

GlobalSettingsView::GlobalSettingsView(GlobalSettingsViewModel* viewModel, QWidget* owner, FolderPicker picker)
    : DialogWindow(QStringLiteral("Preferences"), 600, owner, 540), _viewModel(viewModel), _picker(std::move(picker)),
      _bindings(new Bindings(this))
{
    // The dialog takes ownership: the view model is deleted with it, so the caller must not delete
    // it as well or share it with a longer-lived user.
    if (viewModel)
        viewModel->setParent(this);
    // This default picker returns at once, since open() does not wait; the answer comes later
    // through `chosen`. A picker passed in may answer before it returns, so ChooseFolder has to
    // work both ways.
    if (!_picker) {
        _picker = [](QWidget* over, std::function<void(const QUrl&)> chosen) {
            auto* dialog = new QFileDialog(over, QStringLiteral("Select Recording Folder"));
            dialog->setAttribute(Qt::WA_DeleteOnClose);
            dialog->setFileMode(QFileDialog::Directory);
            dialog->setOption(QFileDialog::ShowDirsOnly);
            // urlSelected comes only when the dialog is accepted, so a cancel leaves `chosen`
            // uncalled.
            connect(dialog, &QFileDialog::urlSelected, dialog, [chosen](const QUrl& folder) { chosen(folder); });
            dialog->open();
        };
    }
    StackPanel* items = Content();

    QGridLayout* settings = Section(items, QStringLiteral("Preferences"), {180, 260, 30});
    QWidget* section = settings->parentWidget();
    settings->addWidget(Label(QStringLiteral("Device Discovery"), section), 1, 0, Qt::AlignLeft | Qt::AlignVCenter);
    _deviceDiscovery = new ToggleSwitch(QString(), section);
    settings->addWidget(_deviceDiscovery, 1, 1, Qt::AlignLeft);
    settings->addWidget(Label(QStringLiteral("Sidebar Device Controls"), section), 2, 0,
                        Qt::AlignLeft | Qt::AlignVCenter);
    _sidebarDeviceControls = new ToggleSwitch(QString(), section);
    settings->addWidget(_sidebarDeviceControls, 2, 1, Qt::AlignLeft);
    settings->addWidget(Label(QStringLiteral("IARU Region"), section), 3, 0, Qt::AlignLeft | Qt::AlignVCenter);
    _regions = new QComboBox(section);
    settings->addWidget(_regions, 3, 1, 1, 2);
    settings->addWidget(Label(QStringLiteral("RDS Standard"), section), 4, 0, Qt::AlignLeft | Qt::AlignVCenter);
    _rdsStandards = new QComboBox(section);
    // The position in this list is the value exchanged with the view model: 0 for RDS, 1 for RBDS.
    // Keep the order, and fill the list before the binding below selects an index in it.
    _rdsStandards->addItems({QStringLiteral("RDS (Non US)"), QStringLiteral("RBDS (US)")});
    settings->addWidget(_rdsStandards, 4, 1, 1, 2);
    settings->setVerticalSpacing(5);

    QGridLayout* folders = Section(items, QStringLiteral("Folders"), {140, 300, 30});
    section = folders->parentWidget();
    folders->addWidget(Label(QStringLiteral("Recordings Folder"), section), 1, 0, Qt::AlignLeft | Qt::AlignVCenter);
    _folder = new ElidedText(section);
    _folder->setObjectName(QStringLiteral("RecordingsFolder"));
    _folder->setTextFormat(Qt::PlainText);
    folders->addWidget(_folder, 1, 1);
    _folderPicker = new QPushButton(section);
    _folderPicker->setObjectName(QStringLiteral("RecordingFolderPicker"));
    StyleClass::Add(*_folderPicker, StyleClass::ToolBar_Button);
    _folderPicker->setToolTip(QStringLiteral("Select Output Folder"));
    _folderPicker->setFont(IconFont::Find(QStringLiteral("fa-solid fa-folder")).Font(18));
    _folderPicker->setText(IconFont::Find(QStringLiteral("fa-solid fa-folder")).Text());
    folders->addWidget(_folderPicker, 1, 2, Qt::AlignRight);

    QGridLayout* miscellaneous = Section(items, QStringLiteral("Miscellaneous"), {140, 300, 30});
    section = miscellaneous->parentWidget();
    miscellaneous->addWidget(Label(QStringLiteral("Layout"), section), 1, 0, Qt::AlignLeft | Qt::AlignVCenter);
    _reset = new QPushButton(QStringLiteral("Reset"), section);
    miscellaneous->addWidget(_reset, 1, 1, Qt::AlignLeft | Qt::AlignVCenter);
    QLabel* note = Label(QStringLiteral("Note: Layout reset will close Orvanta"), section);
    // font() gives a copy, so the smaller size takes effect only once it is set back on the label.
    QFont small = note->font();
    small.setPixelSize(12);
    note->setFont(small);
    note->setContentsMargins(0, 10, 10, 10);
    miscellaneous->addWidget(note, 2, 0, 1, 2);

    items->Layout()->addStretch();

    connect(AddButton(QStringLiteral("OK")), &QPushButton::clicked, this, &QDialog::accept);
    connect(_folderPicker, &QPushButton::clicked, this, &GlobalSettingsView::ChooseFolder);
    // OK and the folder button are already connected here; without a view model, ChooseFolder
    // still asks but drops the answer.
    if (!_viewModel)
        return;
    GlobalSettingsViewModel* vm = _viewModel;
    using VM = GlobalSettingsViewModel;
    _bindings->TwoWay(static_cast<QAbstractButton*>(_deviceDiscovery), vm, P::DeviceDiscoveryEnabled,
                      &VM::DeviceDiscoveryEnabled, &VM::SetDeviceDiscoveryEnabled);
    _bindings->TwoWay(static_cast<QAbstractButton*>(_sidebarDeviceControls), vm, P::ShowSidebarDeviceControls,
                      &VM::ShowSidebarDeviceControls, &VM::SetShowSidebarDeviceControls);
    _bindings->SelectedIndex(_regions, vm, P::IARURegionIndex, &VM::AvailableIARURegions, P::IARURegionIndex,
                             &VM::IARURegionIndex, &VM::SetIARURegionIndex);
    // Bound in two halves because the view model's index is unsigned and the combo box's is
    // signed; this half carries the value to the list.
    _bindings->OneWay(_rdsStandards, &QComboBox::setCurrentIndex, vm, P::RdsStandardIndex,
                      [vm] { return static_cast<int>(vm->RdsStandardIndex()); });
    // The way back. An index of -1 means that nothing is selected; it is dropped, as the cast
    // would turn it into 4294967295.
    _bindings->On(_rdsStandards, &QComboBox::currentIndexChanged, [vm = _viewModel](int index) {
        if (vm && index >= 0)
            vm->SetRdsStandardIndex(static_cast<std::uint32_t>(index));
    });
    _bindings->OneWay(this, &GlobalSettingsView::ShowFolder, vm, P::RecordingsFolder, &VM::RecordingsFolder);
    // The lambda holds a copy of the QPointer, not the raw pointer, so a click after the view
    // model is gone does nothing.
    _bindings->On(_reset, &QPushButton::clicked, [vm = _viewModel] {
        if (vm)
            vm->ResetLayoutCommand()->Execute();
    });
}

// Tool tips guess whether text is markup, so the path is escaped and wrapped in a paragraph of
// known markup: "a<b" becomes "a&lt;b". The pre style keeps runs of spaces and stops wrapping. An
// empty folder gives an empty tool tip, which shows nothing.
void GlobalSettingsView::ShowFolder(const QString& folder)
{
    _folder->setText(folder);
    // Shown as it is, never as markup.
    _folder->setToolTip(
        folder.isEmpty() ? QString() : QStringLiteral("<p style='white-space:pre'>%1</p>").arg(folder.toHtmlEscaped()));
}

void GlobalSettingsView::ChooseFolder()
{
    // The answer may come after this window has been deleted, hence the guarded pointer. An empty
    // URL is ignored, so the stored folder stays as it was.
    _picker(this, [view = QPointer<GlobalSettingsView>(this)](const QUrl& folder) {
        if (!view || !view->_viewModel || folder.isEmpty())
            return;
        view->_viewModel->SetRecordingsFolder(FolderText(folder));
    });
}

// The blank test uses trimmed text but the prefix test does not, so a path with a space before its
// backslashes does not count as a network path.
bool GlobalSettingsView::IsUncPath(const QString& path)
{
    return !path.trimmed().isEmpty() && path.startsWith(QStringLiteral("\\\\"));
}

QString GlobalSettingsView::FolderText(const QUrl& folder)
{
    const QString text = folder.toString();
    if (IsUncPath(text))
        return text;
    return folder.isLocalFile() ? folder.toLocalFile() : folder.toString(QUrl::PreferLocalFile);
}
