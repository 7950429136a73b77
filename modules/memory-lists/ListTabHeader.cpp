/*
 * Draws one tab and runs the renaming of its list in place. The label and the line edit share one
 * spot, and one of them is hidden while the other shows. A double click on the label opens the
 * editor; the event filter then watches the editor's keys and focus to commit or drop the new
 * title. The header doesn't change the list itself: presses, deletions and new titles leave as
 * signals.
 */
#include "modules/memory-lists/ListTabHeader.h"

#include "Controls/IconFont.h"
#include "Controls/StyleClass.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

namespace {

const QColor TabBorder(0x70, 0x70, 0x70);

QPushButton* IconButton(const char* name, const char* icon, const QColor& colour, QWidget* parent)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(QLatin1String(name));
    StyleClass::Add(*button, StyleClass::ToolBar_Button);
    button->setIcon(IconFont::Icon(QString::fromLatin1(icon), colour, 18));
    button->setIconSize(QSize(18, 18));
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

} // namespace

ListTabHeader::ListTabHeader(ListPtr list, QWidget* parent) : QWidget(parent), _list(std::move(list))
{
    setObjectName(QStringLiteral("ListTabHeader"));
    // A click on a header can take the focus, which ends a rename open in another header through
    // its FocusOut.
    setFocusPolicy(Qt::ClickFocus);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 0, 4, 2);
    layout->setSpacing(0);

    // Each part is made in its place: a part shown while loose would be a window of its own.
    _addButton = IconButton("AddListButton", "fa-thin fa-plus", QColor(0xD3, 0xD3, 0xD3), this);
    _addButton->setVisible(_list->IsAdder);
    connect(_addButton, &QPushButton::clicked, this, &ListTabHeader::AddClicked);

    _label = new QLabel(this);
    _label->setObjectName(QStringLiteral("ListLabel"));
    _label->setTextFormat(Qt::PlainText);
    _label->setText(_list->Title);
    _label->setMinimumWidth(30);
    _label->setAlignment(Qt::AlignCenter);
    _label->setVisible(!_list->IsAdder);
    _label->installEventFilter(this);

    _editor = new QLineEdit(this);
    _editor->setObjectName(QStringLiteral("ListTextBox"));
    _editor->setVisible(false);
    _editor->installEventFilter(this);

    _closeButton = IconButton("DeleteListButton", "fa-thin fa-square-xmark", QColor(0xA0, 0xA0, 0xA0), this);
    _closeButton->setVisible(false);
    // The id is read from the shared list at the click, not when the header is made.
    connect(_closeButton, &QPushButton::clicked, this, [this] { emit DeleteClicked(_list->Id); });

    layout->addWidget(_addButton);
    layout->addWidget(_label);
    layout->addWidget(_editor);
    layout->addSpacing(_list->IsAdder ? 0 : 20);
    layout->addWidget(_closeButton);
}

void ListTabHeader::SetSelected(bool selected)
{
    if (selected == _selected)
        return;
    _selected = selected;
    update();
}

void ListTabHeader::SetFieldEditEnabled(bool enabled)
{
    _closeButton->setVisible(enabled && _list->IsCloseable);
}

bool ListTabHeader::IsRenaming() const
{
    // isHidden tells whether the editor itself was hidden, so the answer holds even while the
    // whole header is off the screen.
    return !_editor->isHidden();
}

void ListTabHeader::BeginRename()
{
    // The shown text is tested too, so a list titled "+" cannot be renamed here either.
    if (_list->IsAdder || _label->text() == QLatin1String("+"))
        return;
    _previousListName = _label->text();
    _editor->setText(_previousListName);
    _label->hide();
    _editor->show();
    _editor->selectAll();
    _editor->setFocus(Qt::OtherFocusReason);
}

void ListTabHeader::EndRename()
{
    _editor->hide();
    _label->show();
    setFocus(Qt::OtherFocusReason);
}

void ListTabHeader::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && !_list->IsAdder)
        emit Pressed();
    QWidget::mousePressEvent(event);
}

void ListTabHeader::paintEvent(QPaintEvent*)
{
    if (!_selected)
        return;
    // The selected tab: a border on its left, right and bottom edges, none on top.
    QPainter painter(this);
    painter.setPen(TabBorder);
    const QRect r = rect().adjusted(0, 0, -1, -1);
    painter.drawLine(r.topLeft(), r.bottomLeft());
    painter.drawLine(r.bottomLeft(), r.bottomRight());
    painter.drawLine(r.bottomRight(), r.topRight());
}

bool ListTabHeader::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == _label && event->type() == QEvent::MouseButtonDblClick &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        BeginRename();
        return true;
    }
    // A hidden editor is let through: EndRename hides it while it has the focus, and the FocusOut
    // that follows must not end the rename a second time.
    if (watched != _editor || _editor->isHidden())
        return false;
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Tab && key != Qt::Key_Escape)
            return false;
        const QString title = _editor->text();
        EndRename();
        // Escape or an empty title emits nothing, and the label keeps the old title.
        if (key != Qt::Key_Escape && !title.isEmpty()) {
            // Receivers run while the label still shows the old title; it is set once they have
            // returned.
            emit RenameCommitted(title);
            _label->setText(title);
        }
        // Swallowed, so that Tab does not move the focus on as well.
        return true;
    }
    // Losing the focus drops what was typed, as Escape does.
    if (event->type() == QEvent::FocusOut)
        EndRename();
    return false;
}
