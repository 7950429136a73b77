/*
 * Drives the stand-alone message box through its public calls. Show opens a box without blocking
 * and returns a future that finishes with the result once the box is answered, closed or
 * destroyed. The tests find the open box among the top-level widgets, inspect or press it, and
 * wait for the future before going on. That order matters, because the search takes the first
 * visible box and a leftover one could be picked up by the next step. SplitLink and the icon
 * lookups are also tested directly.
 */
#include "Controls/MessageBox.h"
#include "Controls/IconFont.h"
#include "support/TestEvents.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

using Buttons = MessageBox::MessageBoxButtons;
using Icon = MessageBox::MessageBoxIcon;
using Result = MessageBox::MessageBoxResult;

namespace {

// Returns the first visible box, or null when none is open. Boxes with an owner are found too,
// since a window counts as top level even when it has a parent. It relies on Show having made the
// box visible before it returns.
MessageBox* OpenBox()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<MessageBox*>(widget);
        if (box != nullptr && box->isVisible())
            return box;
    }
    return nullptr;
}

// Lists the button texts in the order in which the box's button area holds them, so a comparison
// checks the order as well as the set.
QStringList Captions(const MessageBox& box)
{
    QStringList captions;
    for (const QPushButton* button : box.Buttons->findChildren<QPushButton*>())
        captions << button->text();
    return captions;
}

// Gives null when no button has this exact caption, so callers must check before they click.
QPushButton* ButtonOf(const MessageBox& box, const QString& caption)
{
    for (QPushButton* button : box.Buttons->findChildren<QPushButton*>()) {
        if (button->text() == caption)
            return button;
    }
    return nullptr;
}

// Tests must assert this before they read the result: QFuture::result blocks until the future is
// finished, and blocking the thread that runs the box would keep it from ever finishing.
bool WaitClosed(const QFuture<Result>& future)
{
    return TestEvents::WaitFor([&future] { return future.isFinished(); }, 3000);
}

} // namespace

TEST(MessageBox, SplitsAtTheFirstWebAddressWord)
{
    const struct
    {
        const char* Text;
        const char* Before;
        const char* Link; // "" for none
        const char* After;
    } cases[] = {
        {"No address in here", "No address in here", "", ""},
        {"Visit www.example.org now", "Visit ", "www.example.org", "now"},
        {"Visit www.example.org", "Visit ", "www.example.org", ""},
        {"Visit www.example.org ", "Visit ", "www.example.org", ""},
        {"Visit WWW.example.org now", "Visit WWW.example.org now", "", ""},
        {"Visit Www.example.org now", "Visit Www.example.org now", "", ""},
        {"New firmware.\nGet it from www.example.org/fw today.", "New firmware.\nGet it from ", "www.example.org/fw",
         "today."},
        {"Two www.a.org and www.b.org", "Two ", "www.a.org", "and www.b.org"},
        {"Spaces  www.a.org  twice", "Spaces  ", "www.a.org", " twice"},
        // The position is that of the first occurrence, also inside an earlier word.
        {"xwww.a.org www.a.org end", "x", "www.a.org", "www.a.org end"},
        // A word that makes no address is no link.
        {"Bad www.exa<mple>.org here", "Bad www.exa<mple>.org here", "", ""},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.Text);
        const MessageBox::LinkedText parts = MessageBox::SplitLink(QString::fromUtf8(test.Text));
        EXPECT_EQ(parts.TextBeforeURL, QString::fromUtf8(test.Before));
        EXPECT_EQ(parts.LinkText, QString::fromUtf8(test.Link));
        EXPECT_EQ(parts.TextAfterURL, QString::fromUtf8(test.After));
        EXPECT_EQ(parts.HasLink(), *test.Link != '\0');
        if (parts.HasLink()) {
            EXPECT_EQ(parts.URL, QUrl(QStringLiteral("https://") + QString::fromUtf8(test.Link)));
        }
    }
}

// A long text wraps within the box, a link in it too; a short one keeps to one line. Every line shows
// whole: the text's place is as high as its lines at its width.
TEST(MessageBox, ALongTextWrapsAndShowsWhole)
{
    // A path has no spaces to break at, which makes it a harder case for wrapping than ordinary
    // words.
    const QString path = QStringLiteral("/home/someone/.config/Orvanta/frequencies.json");
    const struct
    {
        QString Text;
        bool Wraps;
    } cases[] = {
        {QStringLiteral("The memory lists in \"%1\" could not be read (not a JSON document). They start empty; the "
                        "file is kept beside them as \"frequencies.json.corrupt-<time>\" when the lists are next "
                        "saved.")
             .arg(path),
         true},
        {QStringLiteral("New firmware is out for this receiver. Get it from www.example.org/firmware and install it "
                        "before you open the receiver again, or some of its settings will not reach it."),
         true},
        {QStringLiteral("Saved."), false},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.Text.toStdString());
        const QFuture<Result> future = MessageBox::Show(nullptr, "Title", test.Text, Buttons::Ok, Icon::Error);
        MessageBox* box = OpenBox();
        ASSERT_NE(box, nullptr);
        QLabel* text = box->Text;
        // The height of one line in the label's own font is the measure, so the check does not
        // depend on the font of the machine.
        const int line = text->fontMetrics().height();
        EXPECT_LE(text->width(), MessageBox::MaximumTextWidth);
        // Two line heights mark a wrapped text. With a line of 16 pixels, a height of 32 or more
        // counts as wrapped and anything below as a single line.
        EXPECT_EQ(text->height() >= 2 * line, test.Wraps) << text->height();
        // The label must be at least as high as its text needs at the width it really got;
        // otherwise the last lines would be cut off.
        EXPECT_GE(text->height(), text->heightForWidth(text->width()));
        EXPECT_LE(box->width(), MessageBox::MaximumTextWidth + 250);
        // Maps the label's corner into the box's coordinates first, because a widget's own
        // position is relative to its direct parent and could not be compared with the box's
        // rectangle.
        EXPECT_TRUE(box->rect().contains(QRect(text->mapTo(box, QPoint()), text->size())));
        // Closed and waited for in every round, so that OpenBox finds the new box next time.
        box->close();
        ASSERT_TRUE(WaitClosed(future));
    }
}

TEST(MessageBox, ClosedWithoutAButtonGivesTheSetsDefault)
{
    // Closed is the answer when the box goes away without a button press: Cancel where the set has
    // it, No for a plain yes or no question, otherwise Ok. The value cast from 9 gives a box with
    // no buttons that still answers Ok.
    const struct
    {
        Buttons Set;
        QStringList Captions;
        Result Closed;
    } cases[] = {
        {Buttons::Ok, {"Ok"}, Result::Ok},           {Buttons::OkCancel, {"Ok", "Cancel"}, Result::Cancel},
        {Buttons::YesNo, {"Yes", "No"}, Result::No}, {Buttons::YesNoCancel, {"Yes", "No", "Cancel"}, Result::Cancel},
        {Buttons::Dismiss, {"Dismiss"}, Result::Ok}, {static_cast<Buttons>(9), {}, Result::Ok},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(static_cast<int>(test.Set));
        const QFuture<Result> future = MessageBox::Show(nullptr, "Title", "Text", test.Set, Icon::None);
        // Show must return while the question is still open, so callers have to wait on the future
        // for the answer.
        EXPECT_FALSE(future.isFinished());
        MessageBox* box = OpenBox();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(Captions(*box), test.Captions);
        // No button may be a default or auto-default one, since Enter would press such a button
        // and answer the question by accident.
        for (QPushButton* button : box->Buttons->findChildren<QPushButton*>())
            EXPECT_FALSE(button->isDefault() || button->autoDefault());
        box->close();
        ASSERT_TRUE(WaitClosed(future));
        EXPECT_EQ(future.result(), test.Closed);
    }
}

TEST(MessageBox, ButtonsAnswerWithTheirResult)
{
    // Dismiss has no result of its own and reports Ok, so callers cannot tell the two apart.
    const struct
    {
        Buttons Set;
        const char* Caption;
        Result Pressed;
    } cases[] = {
        {Buttons::Dismiss, "Dismiss", Result::Ok},     {Buttons::YesNo, "Yes", Result::Yes},
        {Buttons::YesNoCancel, "No", Result::No},      {Buttons::OkCancel, "Ok", Result::Ok},
        {Buttons::OkCancel, "Cancel", Result::Cancel},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.Caption);
        const QFuture<Result> future = MessageBox::Show(nullptr, "Title", "Text", test.Set, Icon::Information);
        MessageBox* box = OpenBox();
        ASSERT_NE(box, nullptr);
        QPushButton* button = ButtonOf(*box, QString::fromUtf8(test.Caption));
        // Stops before the click would go through a null pointer if the caption is missing.
        ASSERT_NE(button, nullptr);
        // The click alone has to finish the future; nothing else in this loop closes the box.
        button->click();
        ASSERT_TRUE(WaitClosed(future));
        EXPECT_EQ(future.result(), test.Pressed);
    }
}

TEST(MessageBox, ModalToItsOwnerOrOnTopWithout)
{
    QWidget owner;
    owner.show();
    const QFuture<Result> owned = MessageBox::Show(&owner, "Title", "Text", Buttons::Ok, Icon::Error);
    MessageBox* box = OpenBox();
    ASSERT_NE(box, nullptr);
    // Window and application modality both pass; what counts is that the owner is blocked while
    // the box is open.
    EXPECT_TRUE(box->isModal() || box->windowModality() != Qt::NonModal);
    EXPECT_EQ(box->parentWidget(), &owner);
    EXPECT_TRUE(box->windowFlags() & Qt::FramelessWindowHint);
    box->close();
    ASSERT_TRUE(WaitClosed(owned));

    const QFuture<Result> alone = MessageBox::Show(nullptr, "Title", "Text", Buttons::Ok, Icon::Error);
    box = OpenBox();
    ASSERT_NE(box, nullptr);
    // Without an owner there is no window to block, so the box is not modal and stays on top
    // instead, where it cannot be lost behind other windows.
    EXPECT_EQ(box->windowModality(), Qt::NonModal);
    EXPECT_TRUE(box->windowFlags() & Qt::WindowStaysOnTopHint);
    box->close();
    ASSERT_TRUE(WaitClosed(alone));

    // A box that goes with its owner still answers.
    auto* doomed = new QWidget();
    // Created on the heap so that it can be deleted while its box is still open.
    doomed->show();
    const QFuture<Result> orphan = MessageBox::Show(doomed, "Title", "Text", Buttons::YesNo, Icon::None);
    // Deleting the owner destroys the box, which is its child. The future must still finish, with
    // the same answer as closing a YesNo box, or a waiting caller would hang. No pointer to the
    // box is kept here, as it would dangle.
    delete doomed;
    ASSERT_TRUE(WaitClosed(orphan));
    EXPECT_EQ(orphan.result(), Result::No);
}

TEST(MessageBox, IconsAndTextsAreShownAsText)
{
    EXPECT_EQ(MessageBox::GetMessageIconText(Icon::Information), "fa-solid fa-info");
    EXPECT_EQ(MessageBox::GetMessageIconText(Icon::Warning), "fa-solid fa-triangle-exclamation");
    EXPECT_EQ(MessageBox::GetMessageIconText(Icon::Error), "fa-solid fa-xmark");
    EXPECT_EQ(MessageBox::GetMessageIconText(Icon::None), "");
    EXPECT_EQ(MessageBox::GetMessageIconColour(Icon::Information).color(), QColor(0x00, 0x00, 0xFF));
    EXPECT_EQ(MessageBox::GetMessageIconColour(Icon::Warning).color(), QColor(0xFF, 0xFF, 0x00));
    EXPECT_EQ(MessageBox::GetMessageIconColour(Icon::Error).color(), QColor(0xFF, 0x00, 0x00));
    // None has neither an icon name nor a colour of its own, which is why the box opened with it
    // further down falls back on what it already shows.
    EXPECT_EQ(MessageBox::GetMessageIconColour(Icon::None).style(), Qt::NoBrush);

    const QString xmark = IconFont::Find("fa-solid fa-xmark").Text();
    // An empty glyph text would make the comparison with the box's icon below pass for two empty
    // strings.
    ASSERT_FALSE(xmark.isEmpty());

    // No icon keeps the red cross; markup in the texts stays text.
    QFuture<Result> future =
        MessageBox::Show(nullptr, "<i>Title</i>", "<b>bold</b> <a href=\"x\">here</a>", Buttons::Ok, Icon::None);
    MessageBox* box = OpenBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->MessageIcon->text(), xmark);
    // A label draws its text in the WindowText colour of its palette, so this is the colour the
    // icon really gets.
    EXPECT_EQ(box->MessageIcon->palette().color(QPalette::WindowText), QColor(0xFF, 0x00, 0x00));
    EXPECT_EQ(box->Title->textFormat(), Qt::PlainText);
    EXPECT_EQ(box->Text->textFormat(), Qt::PlainText);
    EXPECT_EQ(box->Text->text(), "<b>bold</b> <a href=\"x\">here</a>");
    box->close();
    ASSERT_TRUE(WaitClosed(future));

    // With a link only the checked address is a link; the rest is escaped.
    future = MessageBox::Show(nullptr, "Title", "<b>New</b> at www.example.org now", Buttons::Ok, Icon::Warning);
    box = OpenBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->MessageIcon->text(), IconFont::Find("fa-solid fa-triangle-exclamation").Text());
    EXPECT_EQ(box->Text->textFormat(), Qt::RichText);
    EXPECT_TRUE(box->Text->text().contains("&lt;b&gt;New&lt;/b&gt;"));
    EXPECT_TRUE(box->Text->text().contains("<a href=\"https://www.example.org\">www.example.org</a>"));
    // Checks the other side of the escaping: no raw tag from the message may remain in the rich
    // text, where it would act as formatting.
    EXPECT_FALSE(box->Text->text().contains("<b>"));
    box->close();
    ASSERT_TRUE(WaitClosed(future));
}
