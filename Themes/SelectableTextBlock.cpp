/*
 * A label whose text can be selected by mouse or keyboard and copied to the clipboard. Each
 * context-menu event builds a fresh menu whose entries call Copy and SelectAll; their enabled
 * states are set at that moment and not updated later.
 */
#include "Themes/SelectableTextBlock.h"

#include "Themes/ThemeRegistry.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>

namespace {

QString Text(const char* key, const char* fallback)
{
    return ThemeRegistry::Instance().Get<QString>(QString::fromLatin1(key)).value_or(QString::fromLatin1(fallback));
}

} // namespace

SelectableTextBlock::SelectableTextBlock(const QString& text, QWidget* parent) : QLabel(text, parent)
{
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setContextMenuPolicy(Qt::DefaultContextMenu);
    QPalette colours = palette();
    if (const auto selection =
            ThemeRegistry::Instance().Colour(QStringLiteral("Brush/SelectableTextBlock.Selection.Background")))
        colours.setColor(QPalette::Highlight, *selection);
    // Selected text keeps the label's ordinary text colour; only the background behind it changes.
    colours.setColor(QPalette::HighlightedText, colours.color(QPalette::WindowText));
    setPalette(colours);
}

void SelectableTextBlock::Copy()
{
    if (CanCopy())
        QApplication::clipboard()->setText(selectedText());
}

void SelectableTextBlock::SelectAll()
{
    setSelection(0, static_cast<int>(text().size()));
}

QMenu* SelectableTextBlock::CreateContextMenu()
{
    if (!isEnabled())
        return nullptr;
    // The label is the parent, so a menu that is never shown is still deleted with it.
    auto* menu = new QMenu(this);
    QAction* copy = menu->addAction(Text("String/Common.Copy", "Copy"), this, &SelectableTextBlock::Copy);
    copy->setEnabled(CanCopy());
    QAction* all =
        menu->addAction(Text("String/Common.SelectAll", "Select All"), this, &SelectableTextBlock::SelectAll);
    all->setEnabled(!text().isEmpty());
    return menu;
}

void SelectableTextBlock::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = CreateContextMenu();
    if (menu == nullptr) {
        // Ignoring the event lets it go on to the parent widget.
        event->ignore();
        return;
    }
    // popup() returns at once, so the menu has to delete itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}
