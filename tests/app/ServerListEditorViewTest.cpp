/*
 * Drives the server list editor as a user would, by typing, clicking and closing, and checks the
 * outcome in the widgets, the view model and a real engine. The fixture gives each test a
 * temporary settings folder and an engine; Open then builds a fresh editor over that engine, so
 * what one editor saved is there for the next. Open must run before the other helpers, which reach
 * through the current view. Message boxes are looked up as children of the editor after the action
 * that raises them. The last test also puts the program's theme and font on the application while
 * it measures the layout.
 */
#include "app/ServerListEditorView.h"

#include "Controls/MessageBox.h"
#include "Styles/Theme.h"
#include "Themes/ToggleSwitch.h"
#include "engine/CryptoSha256.h"
#include "engine/TessaroNativeBackendImpl.h"

#include <QFocusEvent>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

// The editor over the real engine, in a settings folder of its own.
class ServerListEditorViewTest : public ::testing::Test
{
protected:
    ServerListEditorViewTest()
    {
        // Set before the engine is made, so that the engine starts with the temporary folder in
        // its environment. The 1 overwrites the value left by the test before.
        setenv("XDG_CONFIG_HOME", _config.path().toUtf8().constData(), 1);
        engine = std::make_unique<TessaroNativeBackendImpl>();
    }
    // The view goes first because its view model holds a raw pointer to the engine. If the window
    // has already deleted itself, the QPointer is null and the delete does nothing.
    ~ServerListEditorViewTest() override { delete view; }

    // Replaces any earlier editor but keeps the engine, so a second call shows what was saved,
    // while unsaved edits are gone with the old view model.
    ServerListEditorView& Open()
    {
        delete view;
        view = new ServerListEditorView(new ServerListEditorViewModel(engine.get()), nullptr);
        view->show();
        return *view;
    }
    // Finds the view model among the view's children, so it needs an open editor and must be asked
    // again after each Open.
    ServerListEditorViewModel& Model() const { return *view->findChild<ServerListEditorViewModel*>(); }
    // A user's typing into a field.
    static void Type(QLineEdit* field, const QString& text)
    {
        // With everything selected, the first key replaces the old text. An empty text sends no
        // key and so leaves the field as it was.
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, text);
    }
    static void LeaveField(QLineEdit* field)
    {
        // The event is sent straight to the field, so the field's leaving code runs without
        // another widget having to take the focus.
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QCoreApplication::sendEvent(field, &out);
    }
    // The message box open over the editor, or null.
    MessageBox* Box() const
    {
        // A closed box can remain a child until the event loop deletes it, so hidden ones are
        // passed over.
        for (MessageBox* box : view->findChildren<MessageBox*>()) {
            if (box->isVisible())
                return box;
        }
        return nullptr;
    }
    static void Answer(MessageBox* box, const char* button)
    {
        for (QPushButton* candidate : box->Buttons->findChildren<QPushButton*>()) {
            if (candidate->text() == QLatin1String(button))
                candidate->click();
        }
    }
    void AddNamedServer(const QString& name, const QString& host)
    {
        // Adding also selects the new entry, so the typing that follows goes into that server.
        view->AddButton()->click();
        Type(view->DisplayNameTextBox(), name);
        Type(view->IPHostnameTextBox(), host);
    }

    // Members are destroyed in reverse order, so the engine is gone before its settings folder is
    // removed.
    QTemporaryDir _config;
    std::unique_ptr<TessaroNativeBackendImpl> engine;
    // The window deletes itself when it closes.
    QPointer<ServerListEditorView> view;
};

} // namespace

TEST_F(ServerListEditorViewTest, TheAddressFieldTellsAnIpAddressFromAHostNameAnywhereInTheText)
{
    Open();
    view->AddButton()->click();
    const struct
    {
        const char* typed;
        const char* ipAddress;
        const char* hostName;
    } cases[] = {
        {"192.168.1.20", "192.168.1.20", ""},   {"server.local", "", "server.local"},
        {"host-10.0.0.1", "host-10.0.0.1", ""}, {"1.2.3", "", "1.2.3"},
        {"999.1.1.1x", "999.1.1.1x", ""},
    };
    for (const auto& c : cases) {
        Type(view->IPHostnameTextBox(), QString::fromLatin1(c.typed));
        // Both properties are checked because setting one must empty the other: "server.local"
        // follows an address, which must not linger.
        EXPECT_EQ(Model().IpAddress(), c.ipAddress) << c.typed;
        EXPECT_EQ(Model().HostName(), c.hostName) << c.typed;
        EXPECT_EQ(view->IPHostnameTextBox()->text(), c.typed) << "the field keeps what was typed";
    }
}

TEST_F(ServerListEditorViewTest, ThePortIsClampedWhenTheFieldIsLeft)
{
    Open();
    view->AddButton()->click();
    // The order counts, since each case starts from the port the one before left: "abc" never
    // reads as a number and so keeps the 5000 of " 5000 ".
    const struct
    {
        const char* typed;
        int port;
    } cases[] = {{"80", 1024},
                 {"70000", 65535},
                 {" 5000 ", 5000},
                 {"abc", 5000},
                 // Typed key by key: "50" was the last text that read.
                 {"50a1", 1024}};
    for (const auto& c : cases) {
        Type(view->PortTextBox(), QString::fromLatin1(c.typed));
        LeaveField(view->PortTextBox());
        EXPECT_EQ(Model().Port(), c.port) << c.typed;
        EXPECT_EQ(view->PortTextBox()->text(), QString::number(c.port)) << c.typed;
    }
}

TEST_F(ServerListEditorViewTest, ANewServerIsUnnamedWithTheFocusInItsNameAndCannotBeSavedEmpty)
{
    Open();
    EXPECT_EQ(view->windowTitle(), "Remote Devices");
    EXPECT_EQ(view->size(), QSize(550, 640));
    EXPECT_FALSE(view->EditPanel()->isVisible()) << "nothing selected";
    EXPECT_FALSE(view->DeleteButton()->isEnabled());
    EXPECT_FALSE(view->SaveButton()->isEnabled());

    view->AddButton()->click();
    // Retried while events run, as the focus may reach the name field only after the click has
    // returned.
    QTRY_COMPARE(view->focusWidget(), view->DisplayNameTextBox());
    ASSERT_EQ(view->ServerList()->count(), 1);
    EXPECT_EQ(view->ServerList()->item(0)->text(), "Unnamed Server");
    EXPECT_TRUE(view->EditPanel()->isVisible());
    EXPECT_TRUE(view->SaveButton()->isEnabled());
    EXPECT_FALSE(view->UserTextBox()->isEnabled()) << "only for a network receiver";
    view->NZephSwitch()->click();
    EXPECT_TRUE(view->UserTextBox()->isEnabled());
    EXPECT_TRUE(view->PasswordTextBox()->isEnabled());

    view->SaveButton()->click();
    // The click returns while the box is still open, so the test can look it up and answer it in
    // plain sequence.
    MessageBox* box = Box();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->Title->text(), "Empty Server Fields");
    EXPECT_EQ(box->Text->text(),
              "At least one server field is empty. All server entries must be complete before saving.");
    Answer(box, "Ok");
    // The refused save must leave both sides alone: nothing reaches the engine, and the edit still
    // counts as unsaved.
    EXPECT_TRUE(engine->GetConfigServerList().isEmpty());
    EXPECT_TRUE(Model().Modified());

    // A name is plain text in the list.
    Type(view->DisplayNameTextBox(), QStringLiteral("<b>Attic</b>"));
    // The list entry follows the typing at once, with no save in between.
    EXPECT_EQ(view->ServerList()->item(0)->text(), "<b>Attic</b>");
}

TEST_F(ServerListEditorViewTest, TheConnectionTestReportsAnAnsweringAndARefusingServer)
{
    QTcpServer answering;
    ASSERT_TRUE(answering.listen(QHostAddress::LocalHost));
    // Listening and closing again yields a port number on which nothing answers, so the connection
    // is refused.
    QTcpServer gone;
    ASSERT_TRUE(gone.listen(QHostAddress::LocalHost));
    const quint16 refusedPort = gone.serverPort();
    gone.close();
    EXPECT_TRUE(ServerListEditorView::IsServerAvailable("127.0.0.1", answering.serverPort(), 5000));
    EXPECT_FALSE(ServerListEditorView::IsServerAvailable("127.0.0.1", refusedPort, 5000));
    EXPECT_FALSE(ServerListEditorView::IsServerAvailable("", 5000, 5000));

    Open();
    const struct
    {
        quint16 port;
        const char* title;
        const char* text;
    } cases[] = {
        {answering.serverPort(), "Test Server Connection", "Connection to server is successful"},
        {refusedPort, "Could Not Connect To Server", "Check the details and that the server is available"},
    };
    AddNamedServer(QStringLiteral("Local"), QStringLiteral("127.0.0.1"));
    // Both cases use the same server entry and change only its port.
    for (const auto& c : cases) {
        Type(view->PortTextBox(), QString::number(c.port));
        LeaveField(view->PortTextBox());
        ASSERT_TRUE(view->TestServerButton()->isEnabled());
        view->TestServerButton()->click();
        MessageBox* box = Box();
        ASSERT_NE(box, nullptr) << c.title;
        EXPECT_EQ(box->Title->text(), c.title);
        EXPECT_EQ(box->Text->text(), c.text);
        Answer(box, "Ok");
        // Box returns the first visible box, so the old one must be gone before the next case asks
        // for its own.
        QTRY_VERIFY(view->findChildren<MessageBox*>().isEmpty());
    }
}

TEST_F(ServerListEditorViewTest, ClosingWithUnsavedChangesAsksAndNoKeepsTheEditorOpen)
{
    Open();
    view->CloseButton()->click();
    EXPECT_FALSE(view->isVisible()) << "nothing changed: closes at once";

    // The first editor has closed, so a new one is needed for the part with changes.
    Open();
    view->AddButton()->click();
    // The Close button, the window manager's close and Escape all ask.
    for (const auto& close : std::initializer_list<std::function<void()>>{
             [this] { view->CloseButton()->click(); }, [this] { view->close(); },
             [this] { QTest::keyClick(view.data(), Qt::Key_Escape); }}) {
        close();
        MessageBox* box = Box();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->Title->text(), "Unsaved Changes");
        EXPECT_EQ(box->Text->text(), "Are you sure you want to close the editor and lose any changes?");
        box->close(); // no button: No
        QTRY_VERIFY(view->findChildren<MessageBox*>().isEmpty());
        EXPECT_TRUE(view->isVisible());
    }
    view->CloseButton()->click();
    Answer(Box(), "No");
    QTRY_VERIFY(view->findChildren<MessageBox*>().isEmpty());
    EXPECT_TRUE(view->isVisible());
    view->CloseButton()->click();
    Answer(Box(), "Yes");
    // The window deletes itself on closing, so the pointer is tested before it is used; either a
    // null pointer or a hidden window will do.
    QTRY_VERIFY(!view || !view->isVisible());
    EXPECT_TRUE(engine->GetConfigServerList().isEmpty()) << "closed without saving";
}

TEST_F(ServerListEditorViewTest, TheEngineKeepsOnlyTheDigestOfAPassword)
{
    Open();
    AddNamedServer(QStringLiteral("Shack"), QStringLiteral("shack.local"));
    view->NZephSwitch()->click();
    Type(view->UserTextBox(), QStringLiteral("op"));
    Type(view->PasswordTextBox(), QStringLiteral("secret"));
    EXPECT_EQ(view->PasswordTextBox()->echoMode(), QLineEdit::Password);
    view->SaveButton()->click();
    EXPECT_FALSE(view->SaveButton()->isEnabled());
    const QString digest = CryptoSha256::Sha256(QStringLiteral("secret"));
    ASSERT_EQ(engine->GetConfigServerList().size(), 1);
    EXPECT_EQ(engine->GetConfigServerList().at(0).password, digest);

    // Opened again: the stored digest stays unless another password is typed; a cleared one goes.
    const struct
    {
        // The cases build on each other through the engine: the untouched field keeps the digest
        // of "secret", "other" replaces it, and the empty text then removes that one.
        const char* typed; // null: the field is left as it is
        QString stored;
    } cases[] = {{nullptr, digest}, {"other", CryptoSha256::Sha256(QStringLiteral("other"))}, {"", QString()}};
    for (const auto& c : cases) {
        // No entry is clicked after this, so the test relies on the editor opening with the stored
        // server selected.
        Open();
        EXPECT_NE(view->PasswordTextBox()->text(), "secret");
        if (c.typed) {
            view->PasswordTextBox()->setFocus();
            view->PasswordTextBox()->selectAll();
            // Delete empties the field even when there is nothing to type afterwards, which Type
            // with an empty text would not do.
            QTest::keyClick(view->PasswordTextBox(), Qt::Key_Delete);
            QTest::keyClicks(view->PasswordTextBox(), QString::fromLatin1(c.typed));
        } else {
            // Save is enabled only once something has changed, so another field is edited to save
            // with the password untouched.
            Type(view->UserTextBox(), QStringLiteral("op2"));
        }
        view->SaveButton()->click();
        ASSERT_EQ(engine->GetConfigServerList().size(), 1);
        EXPECT_EQ(engine->GetConfigServerList().at(0).password, c.stored) << (c.typed ? c.typed : "untouched");
    }
}

namespace {

// The program's look and text font for one test, put back afterwards.
class ProgramLook
{
public:
    // The initializers copy the current look before the body changes it. Because the destructor
    // puts it back, a test that stops at a failed ASSERT restores it too.
    ProgramLook() : _font(QApplication::font()), _palette(QApplication::palette()), _sheet(qApp->styleSheet())
    {
        Theme::Apply(*qApp);
        // Starts from the font in force after the theme is applied and changes only the family, so
        // its size and weight stay.
        QFont font = QApplication::font();
        font.setFamily(QStringLiteral("Inter"));
        QApplication::setFont(font);
    }
    ~ProgramLook()
    {
        qApp->setStyleSheet(_sheet);
        QApplication::setPalette(_palette);
        QApplication::setFont(_font);
    }

private:
    QFont _font;
    QPalette _palette;
    QString _sheet;
};

} // namespace

// In the program's font every label of the editor keeps the height of its text (the "nZeph-ST" label
// was cut at its bottom), and the connection test stays above the window's button strip.
TEST_F(ServerListEditorViewTest, EveryLabelShowsWholeInTheProgramsFont)
{
    // Without the font Qt would substitute another, and the heights measured would say nothing
    // about the program's own.
    if (!QFontDatabase::families().contains(QStringLiteral("Inter")))
        GTEST_SKIP() << "the program's font is not installed (scripts/setup.sh installs it)";
    // Made before the editor, so that the widgets are built and laid out with this look.
    ProgramLook look;
    ServerListEditorView& editor = Open();
    // A selected server shows the edit panel, and the switch turned on brings in the network
    // receiver's state, so their labels are measured too.
    Model().AddServer();
    Model().SetNZeph(true);
    // Lets pending layout and style work finish before sizes are read.
    QApplication::processEvents();
    // Counts the labels measured, so that the loop cannot pass by finding none.
    int checked = 0;
    for (QLabel* label : editor.findChildren<QLabel*>()) {
        if (!label->isVisible() || label->text().isEmpty())
            continue;
        EXPECT_GE(label->height(), label->sizeHint().height()) << label->text().toStdString();
        ++checked;
    }
    EXPECT_GE(checked, 6);
    auto* test = editor.findChild<QPushButton*>(QStringLiteral("TestServerButton"));
    auto* save = editor.findChild<QPushButton*>(QStringLiteral("SaveButton"));
    ASSERT_TRUE(test && save);
    // The strip is the Save button's grandparent, so a change in how the buttons are nested must
    // be followed here.
    const QWidget* strip = save->parentWidget()->parentWidget();
    // Compares the test button's bottom edge with the strip's top in editor coordinates: a button
    // at 500 that is 30 high ends at 530, so the strip may start at 530 or lower.
    EXPECT_LE(test->mapTo(&editor, QPoint(0, test->height())).y(), strip->mapTo(&editor, QPoint()).y());
}
