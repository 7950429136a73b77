#include "app/DockHost.h"
#include "AppTestSupport.h"
#include "app/DesktopLayoutProvider.h"
#include "app/PaneDockWidget.h"
#include "app/ViewLocator.h"
#include "viewmodels/MainRadioTestSupport.h"

#include "viewmodels/DockFactory.h"
#include "viewmodels/Docks.h"
#include "viewmodels/Tool.h"

#include "support/WaitUntil.h"

#include <QAbstractButton>
#include <QDeadlineTimer>
#include <QTest>
#include <cstdlib>
#include <functional>

namespace {

// A receiver pane that a close takes out of the layout, as a virtual receiver's does.
class TestPane : public Tool
{
    Q_OBJECT
public:
    TestPane(const QString& id, DockFactory* factory = nullptr) : _factory(factory)
    {
        SetId(id);
        SetTitle(id);
    }
    bool OnClose() override
    {
        ++Closes;
        if (_factory)
            _factory->RemoveDockable(this, true);
        return true;
    }
    int Closes = 0;

private:
    DockFactory* _factory;
};

// The default tree around a receiver dock holding "MainSP", shown in a host of 1600 × 900.
class DockHostTest : public ::testing::Test
{
protected:
    DockHostTest()
    {
        root = factory.CreateRootDock();
        factory.InitLayout(root);
        paneDock = factory.CreateToolDock();
        paneDock->AddVisibleDockable(main = new TestPane("MainSP"));
        receiverArea = factory.CreateProportionalDock();
        receiverArea->SetOrientation(ProportionalDock::Orientation::Vertical);
        receiverArea->AddVisibleDockable(paneDock);
        QList<IDockable*> hidden;
        root->AddVisibleDockable(provider.CreateLayout(factory, receiverArea, hidden));
        for (IDockable* pane : hidden)
            root->AddHiddenDockable(pane);
    }
    ~DockHostTest() override
    {
        host.reset();
        delete root;
    }

    void Show()
    {
        host = std::make_unique<DockHost>(views);
        host->resize(1600, 900);
        host->SetLayout(root, &factory);
        host->show();
        Settle();
    }
    // The proportions are applied after queued layout passes; on a loaded machine they take a while,
    // so wait until the panes stop moving.
    void Settle() { SettleDocks(*host); }
    // Runs the event loop until `done` holds (the window system's events and the queued passes).
    static bool Until(const std::function<bool()>& done) { return QTest::qWaitFor(done, TestWait::Scaled(5000)); }
    QRect Place(const char* id) const
    {
        PaneDockWidget* widget = host->DockWidgetOf(id);
        return widget ? widget->geometry() : QRect();
    }

    PaneServices services;
    DesktopLayoutProvider provider{&services.modules};
    DockFactory factory;
    RootDock* root = nullptr;
    ToolDock* paneDock = nullptr;
    ProportionalDock* receiverArea = nullptr;
    TestPane* main = nullptr;
    ViewLocator views;
    std::unique_ptr<DockHost> host;
};

} // namespace

TEST_F(DockHostTest, ShowsEachPaneAsADockWidgetNamedAfterItInTheTreesPlaces)
{
    Show();
    EXPECT_EQ(host->centralWidget(), nullptr);
    EXPECT_TRUE(host->isDockNestingEnabled());
    EXPECT_EQ(host->DockWidgets().size(), 12);
    for (const char* id : {"MainSP", "AuxSP", "AudioSP", "WFMMPX", "RDS", "Diversity", "Frequencies", "IqPlayback",
                           "Recording", "Profiles", "AGC", "TimedRecordings"}) {
        PaneDockWidget* widget = host->DockWidgetOf(id);
        ASSERT_NE(widget, nullptr) << id;
        EXPECT_EQ(widget->isHidden(), QLatin1StringView(id) == QLatin1StringView("TimedRecordings")) << id;
    }
    EXPECT_EQ(host->DockWidgetOf("AuxSP")->windowTitle(), "Aux SP");
    EXPECT_FALSE(host->DockWidgetOf("AuxSP")->features().testFlag(QDockWidget::DockWidgetClosable));
    EXPECT_TRUE(host->DockWidgetOf("AuxSP")->features().testFlag(QDockWidget::DockWidgetFloatable));
    EXPECT_TRUE(host->DockWidgetOf("TimedRecordings")->features().testFlag(QDockWidget::DockWidgetClosable));

    // The receiver top left above Frequencies (a fifth of the height); on the right, a quarter of
    // the width, the spectra above the controls, half and half; the first tab of each in front.
    const QRect receiver = Place("MainSP"), frequencies = Place("Frequencies"), aux = Place("AuxSP"),
                recording = Place("Recording");
    EXPECT_LT(receiver.bottom(), frequencies.top());
    EXPECT_NEAR(frequencies.height() / 900.0, 0.2, 0.05);
    EXPECT_LT(receiver.right(), aux.left());
    EXPECT_NEAR(aux.width() / 1600.0, 0.25, 0.04);
    EXPECT_LT(aux.bottom(), recording.top());
    EXPECT_NEAR(aux.height(), recording.height(), 60);
    const auto tabs = host->tabifiedDockWidgets(host->DockWidgetOf("AuxSP"));
    EXPECT_EQ(tabs.size(), 3);
    EXPECT_TRUE(host->DockWidgetOf("AuxSP")->isVisible());
    EXPECT_TRUE(host->DockWidgetOf("AudioSP")->visibleRegion().isEmpty()) << "behind Aux SP";
    EXPECT_EQ(host->tabifiedDockWidgets(host->DockWidgetOf("Recording")).size(), 4);
    EXPECT_FALSE(host->DockWidgetOf("Recording")->visibleRegion().isEmpty());
    EXPECT_TRUE(host->DockWidgetOf("Profiles")->visibleRegion().isEmpty());
    EXPECT_EQ(host->createPopupMenu(), nullptr);
}

TEST_F(DockHostTest, TheStoredArrangementComesBackOverTheTree)
{
    Show();
    PaneDockWidget* aux = host->DockWidgetOf("AuxSP");
    aux->setFloating(true);
    aux->setGeometry(100, 120, 400, 300);
    ASSERT_TRUE(Until([aux] { return aux->isVisible() && aux->geometry() == QRect(100, 120, 400, 300); }));
    host->StoreState();
    EXPECT_FALSE(root->HostState().isEmpty());

    Show();
    aux = host->DockWidgetOf("AuxSP");
    EXPECT_TRUE(aux->isFloating());
    EXPECT_TRUE(aux->isVisible());
    EXPECT_EQ(aux->geometry().topLeft(), QPoint(100, 120));

    // An arrangement that does not read leaves the tree's, which holds the floating pane as a window.
    root->SetHostState(QStringLiteral("bm90IGEgc3RhdGU="));
    Show();
    EXPECT_TRUE(host->DockWidgetOf("AuxSP")->isFloating());
    EXPECT_FALSE(host->DockWidgetOf("AudioSP")->isFloating());
}

TEST_F(DockHostTest, APaneBehindOthersMakesItsViewWhenItFirstComesToTheFront)
{
    const auto made = [this](const char* id) { return host->DockWidgetOf(id)->widget() != nullptr; };
    Show();
    for (const char* id : {"MainSP", "AuxSP", "Frequencies", "Recording"})
        EXPECT_TRUE(made(id)) << id << " shows";
    for (const char* id : {"AudioSP", "WFMMPX", "RDS", "Diversity", "IqPlayback", "Profiles", "AGC", "TimedRecordings"})
        EXPECT_FALSE(made(id)) << id << " is behind another or closed";

    // Its tab brought to the front, a floated pane, a closed one opened.
    for (const char* id : {"Profiles", "RDS"})
        host->DockWidgetOf(id)->raise();
    host->DockWidgetOf("Diversity")->setFloating(true);
    host->DockWidgetOf("TimedRecordings")->show();
    for (const char* id : {"Profiles", "RDS", "Diversity", "TimedRecordings"}) {
        PaneDockWidget* widget = host->DockWidgetOf(id);
        EXPECT_TRUE(QTest::qWaitFor([widget] { return widget->widget() && widget->widget()->isVisible(); },
                                    TestWait::Scaled(5000)))
            << id;
    }
    EXPECT_FALSE(made("AudioSP"));
    // The tab that comes to the front when the one in front floats away.
    host->DockWidgetOf("RDS")->setFloating(true);
    Until([&] {
        for (const char* id : {"AuxSP", "AudioSP", "WFMMPX"})
            if (!host->DockWidgetOf(id)->visibleRegion().isEmpty())
                return true;
        return false;
    });
    int inFront = 0;
    for (const char* id : {"AuxSP", "AudioSP", "WFMMPX"}) {
        if (host->DockWidgetOf(id)->visibleRegion().isEmpty())
            continue;
        ++inFront;
        EXPECT_TRUE(made(id)) << id << " came to the front";
    }
    EXPECT_EQ(inFront, 1);

    // A stored arrangement with another tab in front and a floating pane makes their views before the
    // window shows (the tabs in front before the arrangement was restored may make theirs too).
    host->StoreState();
    host.reset();
    host = std::make_unique<DockHost>(views);
    host->SetLayout(root, &factory);
    EXPECT_TRUE(made("RDS"));
    EXPECT_TRUE(made("Profiles"));
    EXPECT_FALSE(made("AudioSP"));
    EXPECT_FALSE(made("AGC"));
}

TEST_F(DockHostTest, PanesAddedAndRemovedLaterComeAndGo)
{
    Show();
    // A pane in a tool dock of its own at the bottom of the receiver area.
    auto* vrx = new TestPane("VRX-MainSP-VRX0", &factory);
    vrx->SetCanClose(true);
    ToolDock* dock = factory.CreateToolDock();
    dock->AddVisibleDockable(vrx);
    factory.AddDockable(receiverArea, factory.CreateProportionalDockSplitter());
    factory.AddDockable(receiverArea, dock);
    EXPECT_TRUE(Until([&] {
        PaneDockWidget* shown = host->DockWidgetOf("VRX-MainSP-VRX0");
        return shown && shown->isVisible() && Place("MainSP").bottom() < Place("VRX-MainSP-VRX0").top() &&
               Place("VRX-MainSP-VRX0").bottom() < Place("Frequencies").top();
    }));
    PaneDockWidget* widget = host->DockWidgetOf("VRX-MainSP-VRX0");
    ASSERT_NE(widget, nullptr);
    EXPECT_TRUE(widget->isVisible());
    EXPECT_LT(Place("MainSP").bottom(), Place("VRX-MainSP-VRX0").top());
    EXPECT_LT(Place("VRX-MainSP-VRX0").bottom(), Place("Frequencies").top());

    // Closing asks the pane, which leaves the layout: its dock widget goes.
    widget->close();
    EXPECT_EQ(vrx->Closes, 1);
    EXPECT_TRUE(Until([&] { return host->DockWidgetOf("VRX-MainSP-VRX0") == nullptr; }));
    delete vrx;

    // A pane that cannot be closed stays.
    host->DockWidgetOf("AuxSP")->close();
    EXPECT_TRUE(host->DockWidgetOf("AuxSP")->isVisible());
}

TEST_F(DockHostTest, AFloatingPaneIsStoredAsAWindowOfTheTreeAndDockedAgainInADock)
{
    Show();
    PaneDockWidget* aux = host->DockWidgetOf("AuxSP");
    IDockable* pane = aux->Pane();
    auto* tabs = qobject_cast<ToolDock*>(pane->parent());
    ASSERT_NE(tabs, nullptr);
    aux->setFloating(true);
    aux->setGeometry(100, 120, 400, 300);
    ASSERT_TRUE(Until([aux] { return aux->isVisible() && aux->geometry() == QRect(100, 120, 400, 300); }));
    host->StoreState();
    ASSERT_EQ(root->Windows().size(), 1);
    DockWindow* window = root->Windows().first();
    EXPECT_EQ(QRectF(window->X(), window->Y(), window->Width(), window->Height()), QRectF(100, 120, 400, 300));
    EXPECT_EQ(window->Id(), "AuxSP");
    EXPECT_EQ(window->Title(), "Aux SP");
    ASSERT_NE(window->Layout(), nullptr);
    auto* floatingDock = qobject_cast<ToolDock*>(window->Layout()->ActiveDockable());
    ASSERT_NE(floatingDock, nullptr);
    EXPECT_EQ(floatingDock->VisibleDockables(), QList<IDockable*>{pane});
    EXPECT_EQ(floatingDock->ActiveDockable(), pane);
    EXPECT_FALSE(tabs->VisibleDockables().contains(pane));
    EXPECT_EQ(tabs->ActiveDockable(), tabs->VisibleDockables().value(0)) << "another tab is in front";
    // Still the same widget, shown where it was; moving it again moves the stored window.
    EXPECT_EQ(host->DockWidgetOf("AuxSP"), aux);
    aux->setGeometry(200, 220, 400, 300);
    ASSERT_TRUE(Until([aux] { return aux->geometry() == QRect(200, 220, 400, 300); }));
    host->StoreState();
    ASSERT_EQ(root->Windows().size(), 1);
    EXPECT_EQ(QPointF(window->X(), window->Y()), QPointF(200, 220));

    // Shown again from the tree alone, without the arrangement: the window's place.
    root->SetHostState(QString());
    Show();
    aux = host->DockWidgetOf("AuxSP");
    ASSERT_NE(aux, nullptr);
    EXPECT_TRUE(aux->isFloating());
    EXPECT_TRUE(aux->isVisible());
    EXPECT_EQ(aux->geometry(), QRect(200, 220, 400, 300));

    // Docked again among its old tabs, it goes back into their dock and the window goes.
    aux->setFloating(false);
    host->tabifyDockWidget(host->DockWidgetOf("AudioSP"), aux);
    ASSERT_TRUE(Until(
        [&] { return !aux->isFloating() && host->tabifiedDockWidgets(aux).contains(host->DockWidgetOf("AudioSP")); }));
    host->StoreState();
    EXPECT_TRUE(root->Windows().isEmpty());
    EXPECT_EQ(pane->parent(), host->DockWidgetOf("AudioSP")->Pane()->parent());
}

TEST_F(DockHostTest, APaneFloatedByItsButtonOpensOffItsPlace)
{
    Show();
    PaneDockWidget* aux = host->DockWidgetOf("AuxSP");
    const QPoint docked = aux->mapToGlobal(QPoint(0, 0));
    auto* button = aux->findChild<QAbstractButton*>(QStringLiteral("qt_dockwidget_floatbutton"));
    ASSERT_NE(button, nullptr);
    button->click();
    ASSERT_TRUE(aux->isFloating());
    const QPoint floated = aux->geometry().topLeft();
    EXPECT_GE(std::abs(floated.x() - docked.x()), 20) << floated.x() << " from " << docked.x();
    EXPECT_GE(std::abs(floated.y() - docked.y()), 20) << floated.y() << " from " << docked.y();
    // Floated again after it docked, it steps aside once more.
    button->click();
    ASSERT_FALSE(aux->isFloating());
    Settle();
    const QPoint dockedAgain = aux->mapToGlobal(QPoint(0, 0));
    button->click();
    EXPECT_GE((aux->geometry().topLeft() - dockedAgain).manhattanLength(), 40);
}

#include "DockHostTest.moc"
