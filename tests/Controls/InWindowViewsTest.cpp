/*
 * Exercises the message box and login box that are split into a view model and a view. The view
 * models hold the texts, announce changes through PropertyChanged and raise request signals when
 * their commands run. The views show those values, follow later changes and pass button clicks and
 * typed text back. Signal spies record what was raised, so the tests can check the number and
 * order of signals as well as the final state.
 */
#include "Controls/LoginBoxView.h"
#include "Controls/LoginBoxViewModel.h"
#include "Controls/MessageBoxView.h"
#include "Controls/MessageBoxViewModel.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Takes the first argument of each recorded signal, which for PropertyChanged is the property
// name. Order and repeats are kept, so comparing the list also catches a wrong order or a signal
// sent twice.
QStringList Names(const QSignalSpy& spy)
{
    QStringList names;
    for (const QList<QVariant>& call : spy)
        names << call.at(0).toString();
    return names;
}

} // namespace

TEST(MessageBoxViewModel, FindsTheMarkedLink)
{
    // Before, Link and After are the three parts expected from Text. Without an accepted link the
    // whole text, markers included, must stay in Before. The rows also fix that whitespace around
    // the link is kept, that a full stop directly after the closing marker prevents the link, and
    // that a second marked link remains plain text in After.
    const struct
    {
        const char* Text;
        const char* Before;
        const char* Link; // "" for none
        const char* After;
    } cases[] = {
        {"Device not found.", "Device not found.", "", ""},
        {"See <link>https://example.org/help</link> for more", "See ", "https://example.org/help", " for more"},
        {"See\t<link>https://example.org</link>\r\nnext", "See\t", "https://example.org", "\r\nnext"},
        {"See <link>https://example.org</link>", "See ", "https://example.org", ""},
        {"Empty <link></link> markers", "Empty <link></link> markers", "", ""},
        {"Full stop <link>https://example.org</link>.", "Full stop <link>https://example.org</link>.", "", ""},
        {"First <link>http://a.example</link> second <link>http://b.example</link>", "First ", "http://a.example",
         " second <link>http://b.example</link>"},
        // Only web addresses become links.
        {"Bad <link>not-an-address</link> here", "Bad <link>not-an-address</link> here", "", ""},
        {"Script <link>javascript:alert(1)</link>", "Script <link>javascript:alert(1)</link>", "", ""},
        {"File <link>file:///etc/passwd</link>", "File <link>file:///etc/passwd</link>", "", ""},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.Text);
        MessageBoxViewModel viewModel("Open Failed", QString::fromUtf8(test.Text), "Dismiss");
        EXPECT_EQ(viewModel.TextBeforeUrl(), QString::fromUtf8(test.Before));
        EXPECT_EQ(viewModel.UrlText(), QString::fromUtf8(test.Link));
        EXPECT_EQ(viewModel.TextAfterUrl(), QString::fromUtf8(test.After));
        // An empty Link in the table means that the address must be invalid too, not just that its
        // text is empty.
        EXPECT_EQ(viewModel.Url().isValid(), *test.Link != '\0');
        if (*test.Link != '\0') {
            EXPECT_EQ(viewModel.Url(), QUrl(QString::fromUtf8(test.Link)));
        }
    }
}

TEST(MessageBoxViewModel, AnnouncesThePartsOnlyForANewText)
{
    MessageBoxViewModel viewModel("Disconnect", "Lost <link>https://example.org</link> now", "Dismiss");
    EXPECT_EQ(viewModel.MessageBoxTitle(), "Disconnect");
    EXPECT_EQ(viewModel.MessageBoxOkText(), "Dismiss");
    EXPECT_EQ(viewModel.MessageBoxText(), "Lost <link>https://example.org</link> now");

    // Attached after construction, so the initial values are not counted.
    QSignalSpy spy(&viewModel, &ObservableObject::PropertyChanged);
    // Setting the same text again and setting an empty text must both stay silent.
    viewModel.SetMessageBoxText("Lost <link>https://example.org</link> now");
    viewModel.SetMessageBoxText("");
    EXPECT_TRUE(spy.isEmpty());
    // The empty text leaves the parts as they were.
    EXPECT_EQ(viewModel.UrlText(), "https://example.org");

    viewModel.UpdateMessageBox("Disconnect", "Plain words", "Close");
    // The title is still "Disconnect", so it is missing from the list, while the button text
    // changes from "Dismiss" to "Close". The order matters: the parts of the text are announced
    // before the button text.
    EXPECT_EQ(Names(spy), QStringList({"TextBeforeUrl", "TextAfterUrl", "UrlText", "Url", "MessageBoxOkText"}));
    EXPECT_EQ(viewModel.TextBeforeUrl(), "Plain words");
    // A new text without a link must clear the old address, or the view would go on offering it.
    EXPECT_TRUE(viewModel.UrlText().isEmpty());
    EXPECT_FALSE(viewModel.Url().isValid());

    QSignalSpy closed(&viewModel, &MessageBoxViewModel::CloseRequested);
    viewModel.MessageBoxOkCommand()->Execute();
    EXPECT_EQ(closed.size(), 1);
}

TEST(MessageBoxView, ShowsTheMessageAsTextAndClosesByItsButton)
{
    // Without a link the box uses plain text format, so tags in a message appear as typed.
    MessageBoxViewModel viewModel("Open <i>Failed</i>", "Server said <b>no</b>", "Dismiss");
    MessageBoxView view(&viewModel);
    EXPECT_EQ(view.TitleBlock()->text(), "Open <i>Failed</i>");
    EXPECT_EQ(view.TitleBlock()->textFormat(), Qt::PlainText);
    EXPECT_EQ(view.TextBlock()->textFormat(), Qt::PlainText);
    EXPECT_EQ(view.TextBlock()->text(), "Server said <b>no</b>");
    EXPECT_EQ(view.OkButton()->text(), "Dismiss");

    // A link switches the text to rich format, where the surrounding words must be escaped: "<b>"
    // becomes "&lt;b&gt;". The "&" in the address is escaped as well, giving "b=1&amp;c=2" inside
    // href.
    viewModel.UpdateMessageBox("Open Failed", "<b>See</b> <link>https://example.org/a?b=1&c=2</link> now", "OK");
    // The view was built before the update, so these values can reach it only through the change
    // signals.
    EXPECT_EQ(view.TitleBlock()->text(), "Open Failed");
    EXPECT_EQ(view.OkButton()->text(), "OK");
    EXPECT_EQ(view.TextBlock()->textFormat(), Qt::RichText);
    EXPECT_TRUE(view.TextBlock()->text().contains("&lt;b&gt;See&lt;/b&gt; "));
    EXPECT_TRUE(view.TextBlock()->text().contains("<a href=\"https://example.org/a?b=1&amp;c=2\">"));

    QSignalSpy closed(&viewModel, &MessageBoxViewModel::CloseRequested);
    // The click has to travel from the button through the view model's command to the signal.
    view.OkButton()->click();
    EXPECT_EQ(closed.size(), 1);
}

TEST(LoginBoxViewModel, NotifiesChangesAndRaisesItsEvents)
{
    LoginBoxViewModel viewModel;
    EXPECT_TRUE(viewModel.LoginUsername().isEmpty());
    EXPECT_TRUE(viewModel.LoginPassword().isEmpty());
    EXPECT_FALSE(viewModel.AuthenticationFailure());

    QSignalSpy spy(&viewModel, &ObservableObject::PropertyChanged);
    viewModel.SetLoginUsername("admin");
    // The repeated calls must add nothing: five calls give three names in the list below.
    viewModel.SetLoginUsername("admin");
    viewModel.SetLoginPassword("secret");
    viewModel.SetAuthenticationFailure(true);
    viewModel.SetAuthenticationFailure(true);
    EXPECT_EQ(Names(spy), QStringList({"LoginUsername", "LoginPassword", "AuthenticationFailure"}));
    // The password leaves as typed.
    EXPECT_EQ(viewModel.LoginPassword(), "secret");

    QSignalSpy login(&viewModel, &LoginBoxViewModel::LoginRequested);
    QSignalSpy close(&viewModel, &LoginBoxViewModel::CloseRequested);
    // A second view model with nothing filled in shows that the OK command raises LoginRequested
    // even for an empty username and password. Whoever handles the signal has to deal with empty
    // values.
    LoginBoxViewModel empty;
    QSignalSpy emptyLogin(&empty, &LoginBoxViewModel::LoginRequested);
    empty.LoginBoxOkCommand()->Execute();
    EXPECT_EQ(emptyLogin.size(), 1);
    viewModel.LoginBoxCloseCommand()->Execute();
    // Closing must not count as a login, and the command run on the other view model must not
    // reach this one.
    EXPECT_EQ(login.size(), 0);
    EXPECT_EQ(close.size(), 1);
}

TEST(LoginBoxView, TextsBindingsAndButtons)
{
    LoginBoxViewModel viewModel;
    LoginBoxView view(&viewModel);
    // The view must be shown first, because isVisible is false for a child of a hidden window and
    // the failure text could then not be seen to appear.
    view.show();
    EXPECT_EQ(view.HeaderBlock()->text(), "Login");
    EXPECT_EQ(view.FailureBlock()->text(), "Username or password incorrect.");
    EXPECT_EQ(view.OkButton()->text(), "Ok");
    EXPECT_EQ(view.CancelButton()->text(), "Cancel");
    EXPECT_EQ(view.UsernameBox()->placeholderText(), "Username");
    EXPECT_EQ(view.PasswordBox()->placeholderText(), "Password");
    EXPECT_EQ(view.PasswordBox()->echoMode(), QLineEdit::Password);

    EXPECT_FALSE(view.FailureBlock()->isVisible());
    viewModel.SetAuthenticationFailure(true);
    EXPECT_TRUE(view.FailureBlock()->isVisible());

    // Typing real keys tests the way from the boxes to the view model; the space in the password
    // must survive. SetLoginUsername below tests the opposite way.
    QTest::keyClicks(view.UsernameBox(), "admin");
    QTest::keyClicks(view.PasswordBox(), "pa ss");
    EXPECT_EQ(viewModel.LoginUsername(), "admin");
    EXPECT_EQ(viewModel.LoginPassword(), "pa ss");
    viewModel.SetLoginUsername("other");
    EXPECT_EQ(view.UsernameBox()->text(), "other");

    QSignalSpy login(&viewModel, &LoginBoxViewModel::LoginRequested);
    QSignalSpy close(&viewModel, &LoginBoxViewModel::CloseRequested);
    view.OkButton()->click();
    // Return in the password box acts like the OK button, so one click and one key press make the
    // two login requests expected below.
    QTest::keyClick(view.PasswordBox(), Qt::Key_Return);
    view.CancelButton()->click();
    EXPECT_EQ(login.size(), 2);
    EXPECT_EQ(close.size(), 1);
}
