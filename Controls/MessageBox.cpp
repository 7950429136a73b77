/*
 * Builds a frameless message window and answers through a future instead of blocking the caller.
 * Show creates the box, fills in text, icon and buttons, and shares a CallState with the box's
 * signal handlers. A button stores its result there and closes the box; the finished or destroyed
 * signal then completes the promise. The text may first pass through SplitLink to find one link,
 * and FitText then fixes the label's size, which the window follows. The box deletes itself on
 * closing, so callers hold the future and not the window.
 */
#include "Controls/MessageBox.h"

#include "Controls/IconFont.h"
#include "Controls/StackPanel.h"
#include "Controls/StyleClass.h"
#include "Controls/TextLinks.h"

#include <QDesktopServices>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPromise>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

// The answer of one Show call. The signal handlers hold it by shared pointer, so the promise
// outlives Show, which returns while the box is still open. Pending is the result to deliver if
// the box closed now: first the button set's default, then the button clicked.
struct MessageBox::CallState
{
    MessageBoxResult Pending = MessageBoxResult::Ok;
    QPromise<MessageBoxResult> Promise;
    bool Completed = false;

    void Complete()
    {
        // A normal close reaches this twice, from finished and then from destroyed when the box is
        // deleted; the first call settles the result.
        if (Completed)
            return;
        Completed = true;
        Promise.addResult(Pending);
        Promise.finish();
    }
};

namespace {

QFont PixelFont(const QFont& base, int pixelSize)
{
    QFont font = base;
    font.setPixelSize(pixelSize);
    return font;
}

void SetForeground(QLabel& label, const QBrush& brush)
{
    QPalette palette = label.palette();
    palette.setBrush(QPalette::WindowText, brush);
    label.setPalette(palette);
}

} // namespace

MessageBox::MessageBox(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    // Show creates the box with new and nobody deletes it, so closing has to.
    setAttribute(Qt::WA_DeleteOnClose);
    setSizeGripEnabled(false);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    // Ties the window to its layout's size hint: it follows the size FitText gives the text, and
    // the user cannot resize it.
    root->setSizeConstraint(QLayout::SetFixedSize);

    // A stack panel of the dialog content class, so that the theme gives it its padding.
    auto* content = new StackPanel(Qt::Vertical, this);
    StyleClass::Add(*content, StyleClass::Dialog_ContentPanel_WithHeader);
    QBoxLayout* contentLayout = content->Layout();

    Title = new QLabel(content);
    Title->setObjectName(QStringLiteral("Title"));
    Title->setTextFormat(Qt::PlainText);
    Title->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    Title->setFont(PixelFont(font(), 16));
    Title->setContentsMargins(0, 0, 0, 25);
    // Mouse presses on the title pass through to the widget beneath it.
    Title->setAttribute(Qt::WA_TransparentForMouseEvents);
    contentLayout->addWidget(Title);

    auto* grid = new QGridLayout();
    // Spare width goes to the icon's column, while the text's column keeps the width FitText
    // chose.
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 0);
    MessageIcon = new QLabel(content);
    MessageIcon->setObjectName(QStringLiteral("MessageIcon"));
    IconFont::Apply(*MessageIcon, QStringLiteral("fa-solid fa-xmark"), 36);
    SetForeground(*MessageIcon, QBrush(QColor(0xFF, 0x00, 0x00)));
    MessageIcon->setContentsMargins(0, 0, 40, 0);
    grid->addWidget(MessageIcon, 0, 0, Qt::AlignVCenter);
    Text = new QLabel(content);
    Text->setObjectName(QStringLiteral("Text"));
    Text->setTextFormat(Qt::PlainText);
    Text->setAlignment(Qt::AlignCenter);
    Text->setFont(PixelFont(font(), 14));
    grid->addWidget(Text, 0, 1, Qt::AlignCenter);
    contentLayout->addLayout(grid);
    root->addWidget(content);

    auto* buttonsPanel = new QFrame(this);
    StyleClass::Add(*buttonsPanel, StyleClass::Dialog_ControlButtonsPanel);
    auto* panelLayout = new QVBoxLayout(buttonsPanel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    // A stack panel of the strip's class: the theme lays its buttons out in a centred row.
    auto* buttons = new StackPanel(Qt::Horizontal, buttonsPanel);
    Buttons = buttons;
    Buttons->setObjectName(QStringLiteral("Buttons"));
    StyleClass::Add(*Buttons, StyleClass::Dialog_ControlButtonsPanel);
    Buttons->setStyleSheet(QStringLiteral("QPushButton { margin: 0px 5px; padding: 10px; font-size: 14px; }"));
    panelLayout->addWidget(Buttons);
    root->addWidget(buttonsPanel);
}

MessageBox::LinkedText MessageBox::SplitLink(const QString& text)
{
    LinkedText result;
    result.TextBeforeURL = text;

    // Each separator is exactly one character, which the step over it after the link relies on.
    const QStringList words = text.split(QRegularExpression(QStringLiteral("[ \\n]")));
    qsizetype index = -1;
    for (qsizetype i = 0; i < words.size(); ++i) {
        if (words[i].startsWith(QLatin1String("www."))) {
            index = i;
            break;
        }
    }
    if (index < 0)
        return result;

    const QString& word = words[index];
    // Only an address that reads back as a web address becomes a link; anything else stays text.
    const QUrl url = TextLinks::WebAddress(QStringLiteral("https://") + word);
    if (!url.isValid())
        return result;

    // In the example above position is 4 and the word has 15 characters, so the after-text starts
    // at 4 + 15 + 1 = 20, past the space. When the link is the last word, the after-text stays
    // empty.
    const qsizetype position = text.indexOf(word);
    result.TextBeforeURL = text.left(position);
    result.LinkText = word;
    result.URL = url;
    if (index + 1 < words.size())
        result.TextAfterURL = text.mid(position + word.size() + 1);
    return result;
}

void MessageBox::keyPressEvent(QKeyEvent* event)
{
    // No key answers the box: Escape does not close it.
    if (event->key() == Qt::Key_Escape) {
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}

QString MessageBox::GetMessageIconText(MessageBoxIcon icon)
{
    switch (icon) {
    case MessageBoxIcon::Information:
        return QStringLiteral("fa-solid fa-info");
    case MessageBoxIcon::Warning:
        return QStringLiteral("fa-solid fa-triangle-exclamation");
    case MessageBoxIcon::Error:
        return QStringLiteral("fa-solid fa-xmark");
    // None has no icon name; an empty name makes IconFont draw nothing.
    default:
        return {};
    }
}

QBrush MessageBox::GetMessageIconColour(MessageBoxIcon icon)
{
    switch (icon) {
    case MessageBoxIcon::Information:
        return QBrush(QColor(0x00, 0x00, 0xFF));
    case MessageBoxIcon::Warning:
        return QBrush(QColor(0xFF, 0xFF, 0x00));
    case MessageBoxIcon::Error:
        return QBrush(QColor(0xFF, 0x00, 0x00));
    default:
        return QBrush();
    }
}

// Plain text is the path for anything without a link, so markup in such a text is shown as typed.
// Rich text is used just for the line that LinkedHtml builds.
void MessageBox::SetText(const QString& text, bool linkAddress)
{
    const LinkedText parts = linkAddress ? SplitLink(text) : LinkedText{text, {}, {}, {}};
    if (!parts.HasLink()) {
        Text->setTextFormat(Qt::PlainText);
        Text->setText(text);
        FitText(text);
        return;
    }
    const QUrl url = parts.URL;
    Text->setTextFormat(Qt::RichText);
    // The separator after the link was dropped from the after-text; the line puts one back.
    Text->setText(
        TextLinks::LinkedHtml(parts.TextBeforeURL, parts.LinkText, url, QStringLiteral(" ") + parts.TextAfterURL));
    Text->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    connect(Text, &QLabel::linkActivated, this, [url] { QDesktopServices::openUrl(url); });
    // The original text is measured for its words, not the HTML now in the label.
    FitText(text);
}

// Needs the label's font and text already set, since it measures both. A one-line width of 300
// stays 300; one of 900 with a widest word of 120 becomes 480; if that widest word is 600, the
// width becomes 601, so the word is not cut.
void MessageBox::FitText(const QString& text)
{
    // Wrapping is off for this measurement, as a wrapping label's size hint gives an already
    // folded width.
    Text->setWordWrap(false);
    const int oneLine = Text->sizeHint().width();
    const QFontMetrics metrics(Text->font());
    int widestWord = 0;
    for (const QString& word : text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
        widestWord = std::max(widestWord, metrics.horizontalAdvance(word));
    int width = std::min(oneLine, std::max(MaximumTextWidth, widestWord + 1));
    // The icon, its margin and the panel's padding take the rest of the box.
    if (const QScreen* screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen())
        width = std::min(width, screen->availableGeometry().width() - 200);
    // A screen of 200 pixels or less would otherwise leave a zero or negative width.
    width = std::max(width, 1);
    Text->setWordWrap(true);
    // The height depends on the final width, so it is asked for last.
    Text->setFixedSize(width, Text->heightForWidth(width));
}

QFuture<MessageBox::MessageBoxResult> MessageBox::Show(QWidget* parent, const QString& title, const QString& text,
                                                       MessageBoxButtons buttons, MessageBoxIcon icon, bool linkAddress)
{
    auto state = std::make_shared<CallState>();
    auto* box = new MessageBox(parent);

    box->SetText(text, linkAddress);
    box->Title->setText(title);
    if (icon != MessageBoxIcon::None) {
        IconFont::Apply(*box->MessageIcon, GetMessageIconText(icon), 36);
        SetForeground(*box->MessageIcon, GetMessageIconColour(icon));
    }

    state->Pending = MessageBoxResult::Ok;
    // isDefault names the result for a box closed without a click; it does not make a Qt default
    // button. The last default added wins: OkCancel and YesNoCancel end with Cancel, YesNo with
    // No. Auto-default is switched off because a QDialog would otherwise let Enter press one of
    // the buttons.
    auto addButton = [box, state](const QString& caption, MessageBoxResult result, bool isDefault) {
        auto* button = new QPushButton(caption, box->Buttons);
        button->setAutoDefault(false);
        button->setDefault(false);
        box->Buttons->layout()->addWidget(button);
        if (isDefault)
            state->Pending = result;
        QObject::connect(button, &QPushButton::clicked, box, [box, state, result] {
            // Stored before close, because closing emits finished, which delivers Pending.
            state->Pending = result;
            box->close();
        });
    };
    switch (buttons) {
    case MessageBoxButtons::Ok:
        addButton(QStringLiteral("Ok"), MessageBoxResult::Ok, true);
        break;
    case MessageBoxButtons::OkCancel:
        addButton(QStringLiteral("Ok"), MessageBoxResult::Ok, true);
        addButton(QStringLiteral("Cancel"), MessageBoxResult::Cancel, true);
        break;
    case MessageBoxButtons::YesNo:
        addButton(QStringLiteral("Yes"), MessageBoxResult::Yes, false);
        addButton(QStringLiteral("No"), MessageBoxResult::No, true);
        break;
    case MessageBoxButtons::YesNoCancel:
        addButton(QStringLiteral("Yes"), MessageBoxResult::Yes, false);
        addButton(QStringLiteral("No"), MessageBoxResult::No, true);
        addButton(QStringLiteral("Cancel"), MessageBoxResult::Cancel, true);
        break;
    case MessageBoxButtons::Dismiss:
        addButton(QStringLiteral("Dismiss"), MessageBoxResult::Ok, true);
        break;
    }

    // The promise is started and its future taken before the box is shown, so an early close
    // already finds both ready.
    state->Promise.start();
    QFuture<MessageBoxResult> future = state->Promise.future();
    connect(box, &QDialog::finished, box, [state] { state->Complete(); });
    // A window that goes with its owner still answers.
    connect(box, &QObject::destroyed, [state] { state->Complete(); });

    if (parent != nullptr) {
        // open makes the box modal to the parent's window and returns at once, without the nested
        // event loop of exec.
        box->open();
    } else {
        // Set before show, since changing a window flag hides a window that is already visible.
        box->setWindowFlag(Qt::WindowStaysOnTopHint);
        box->show();
    }
    return future;
}
