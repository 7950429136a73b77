/*
 * Draws the memory-list cells as single lines of text and edits them in a widget chosen by column.
 * An edit passes through createEditor, which builds the widget, setEditorData, which fills it from
 * the model's edit role, and setModelData, which writes it back on a commit. The last two choose
 * their way by the widget's type, so a new kind of editor needs a branch in both. The view model
 * decides whether editing is allowed and supplies the filter-edge limits, which an open editor
 * keeps following.
 */
#include "modules/memory-lists/StoredFrequencyDelegate.h"

#include "Controls/StyleClass.h"
#include "modules/memory-lists/StoredFrequenciesPropertyNames.h"
#include "modules/memory-lists/StoredFrequenciesTableModel.h"
#include "modules/memory-lists/StoredFrequenciesViewModel.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSpinBox>
#include <algorithm>

namespace P = StoredFrequenciesProperty;
using Column = StoredFrequenciesTableModel::Column;

namespace {

QSpinBox* NumberEditor(QWidget* parent, const char* name, int minimum, int maximum)
{
    auto* editor = new QSpinBox(parent);
    editor->setObjectName(QLatin1String(name));
    editor->setButtonSymbols(QAbstractSpinBox::NoButtons);
    editor->setRange(minimum, maximum);
    editor->setSingleStep(1);
    editor->setFrame(false);
    return editor;
}

// An edge editor follows the view model's limits while it is open.
void FollowLimits(QSpinBox* editor, StoredFrequenciesViewModel* vm, bool lower)
{
    // The lambda holds plain pointers. That works because the connection below has the view model
    // as sender and the editor as context, so it ends with whichever goes first.
    const auto apply = [editor, vm, lower] {
        if (lower)
            editor->setRange(vm->LowerMinimum(), vm->LowerMaximum());
        else
            editor->setRange(vm->UpperMinimum(), vm->UpperMaximum());
    };
    // Needed at once: the edge editors are made with the range 0 to 0, and setEditorData clamps
    // the value to whatever range it finds.
    apply();
    // Narrower limits also pull in the value shown: 5000 becomes 4000 when the maximum falls to
    // 4000.
    QObject::connect(vm, &ObservableObject::PropertyChanged, editor, [apply](const QString& name) {
        if (name == P::LowerMinimum || name == P::LowerMaximum || name == P::UpperMinimum || name == P::UpperMaximum)
            apply();
    });
}

} // namespace

StoredFrequencyDelegate::StoredFrequencyDelegate(StoredFrequenciesViewModel* viewModel, QObject* parent)
    : QStyledItemDelegate(parent), _viewModel(viewModel)
{}

// Replaces one character by one, so the length stays the same: a tab (0x09) becomes U+2409, a line
// feed (0x0A) U+240A. The tooltip code measures this same text, so both must go through here.
QString StoredFrequencyDelegate::DisplayText(const QString& text)
{
    QString shown = text;
    for (QChar& c : shown) {
        if (c.unicode() < 0x20)
            c = QChar(0x2400 + c.unicode());
        else if (c.unicode() == 0x7F)
            c = QChar(0x2421);
        else if (c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = QChar(0x2424);
    }
    return shown;
}

// The locale is left out on purpose of a plain rendering: numbers appear without group separators.
QString StoredFrequencyDelegate::displayText(const QVariant& value, const QLocale&) const
{
    return DisplayText(value.toString());
}

void StoredFrequencyDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    // The base class fills the option from the index first; the settings below would be
    // overwritten if they came before it.
    QStyledItemDelegate::initStyleOption(option, index);
    option->state &= ~QStyle::State_HasFocus;
    option->textElideMode = Qt::ElideRight;
    option->displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    option->features &= ~QStyleOptionViewItem::WrapText;
}

QWidget* StoredFrequencyDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                               const QModelIndex& index) const
{
    StoredFrequenciesViewModel* vm = _viewModel;
    // Returning no editor means that the cell does not enter editing. The view model is null here
    // once it has been destroyed.
    if (!vm || !vm->FieldEditEnabled())
        return nullptr;
    // Has to stay ahead of the switch, because an edge editor reads its limits as soon as it is
    // made.
    if (BeginningEdit)
        BeginningEdit(index);
    switch (index.column()) {
    case Column::Frequency:
        return NumberEditor(parent, "FrequencyEditUpDown", MinimumFrequency, MaximumFrequency);
    case Column::Description: {
        auto* editor = new QLineEdit(parent);
        editor->setObjectName(QStringLiteral("DescriptionTextBox"));
        editor->setFrame(false);
        return editor;
    }
    case Column::Demodulator: {
        auto* editor = new QComboBox(parent);
        // The position in this list is the value exchanged with the model, so NFM is 3. Reordering
        // the names would change what stored entries mean.
        editor->addItems({"AM", "USB", "LSB", "NFM", "WFM", "CW", "SAM"});
        return editor;
    }
    case Column::FilterLower:
    case Column::FilterUpper: {
        const bool lower = index.column() == Column::FilterLower;
        QSpinBox* editor = NumberEditor(parent, lower ? "FilterBWLowerEditUpDown" : "FilterBWUpperEditUpDown", 0, 0);
        FollowLimits(editor, vm, lower);
        return editor;
    }
    case Column::Antenna: {
        auto* editor = new QComboBox(parent);
        StyleClass::Add(*editor, StyleClass::Dialog_ComboBox);
        // Without names the box stays empty with no current row, and a commit then writes nothing.
        if (const auto& names = StoredFrequenciesViewModel::AvailableAntennas())
            editor->addItems(*names);
        return editor;
    }
    default:
        return nullptr;
    }
}

void StoredFrequencyDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    const QVariant value = index.data(Qt::EditRole);
    if (auto* spin = qobject_cast<QSpinBox*>(editor)) {
        // A value from the file beyond the limits opens clamped; it is written only on a commit.
        const qlonglong number =
            index.column() == Column::Frequency
                ? static_cast<qlonglong>(std::min<qulonglong>(value.toULongLong(), MaximumFrequency))
                : value.toLongLong();
        // A frequency is capped while still unsigned: 2^63 cast to signed first would turn
        // negative and open as 1 instead of 2000000000. After the clamp the value fits an int.
        spin->setValue(static_cast<int>(std::clamp<qlonglong>(number, spin->minimum(), spin->maximum())));
    } else if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        line->setText(value.toString());
    } else if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        const int i = value.toInt();
        // An index outside the list shows as no choice rather than as a wrong one, and
        // setModelData leaves the stored value alone.
        combo->setCurrentIndex(i >= 0 && i < combo->count() ? i : -1);
    }
}

void StoredFrequencyDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    if (auto* spin = qobject_cast<QSpinBox*>(editor)) {
        // Takes in text that was typed but not yet turned into the box's value, so a commit does
        // not write the previous number.
        spin->interpretText();
        if (index.column() == Column::Frequency)
            model->setData(index, QVariant::fromValue<qulonglong>(static_cast<qulonglong>(spin->value())));
        else
            model->setData(index, spin->value());
    } else if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        model->setData(index, line->text());
    } else if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        // With nothing chosen (no antenna names), the stored index stays.
        if (combo->currentIndex() >= 0)
            model->setData(index, combo->currentIndex());
    }
}

bool StoredFrequencyDelegate::eventFilter(QObject* editor, QEvent* event)
{
    // A cancel is refused: the cell stays in editing until the edit is committed.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        // Returning true keeps the key from the base class, which would close the editor and drop
        // the edit.
        event->accept();
        return true;
    }
    // Accepting the override stops Escape from firing a shortcut elsewhere in the window; it then
    // comes back as the key press handled above.
    if (event->type() == QEvent::ShortcutOverride && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        event->accept();
        return true;
    }
    // The other keys and the loss of focus are left to the base class, which does the committing.
    return QStyledItemDelegate::eventFilter(editor, event);
}
