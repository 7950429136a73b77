// A floating pane across a restart, under a window manager.
#include "WindowManagerFixture.h"
#include "support/WaitUntil.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace EndToEndFixture;

namespace {

using FloatingPane = UnderWindowManager;

// The ids of the panes of a stored dock (visible dockables, depth first).
QStringList PaneIds(const QJsonObject& dock)
{
    QStringList ids;
    const QJsonArray children = dock["VisibleDockables"].toArray();
    if (!dock.contains("VisibleDockables"))
        return {dock["Id"].toString()};
    for (const QJsonValue& child : children)
        ids += PaneIds(child.toObject());
    return ids;
}

// The stored layout's floating windows, checked to hold Aux SP alone at its place.
void ExpectAuxFloatsInTheDocument(const QByteArray& document)
{
    const QJsonObject layout = QJsonDocument::fromJson(document).object()["Layout"].toObject();
    const QJsonArray windows = layout["Windows"].toArray();
    ASSERT_EQ(windows.size(), 1) << document.constData();
    const QJsonObject window = windows.at(0).toObject();
    EXPECT_EQ(window["$type"].toString(), "DockWindow");
    EXPECT_EQ(window["X"].toDouble(), 150);
    EXPECT_EQ(window["Y"].toDouble(), 120);
    EXPECT_EQ(window["Width"].toDouble(), 420);
    EXPECT_EQ(window["Height"].toDouble(), 300);
    EXPECT_TRUE(window["Topmost"].toBool());
    EXPECT_EQ(PaneIds(window["Layout"].toObject()), QStringList{"AuxSP"});
    EXPECT_FALSE(PaneIds(layout).contains("AuxSP"));
}

} // namespace

TEST_F(FloatingPane, AFloatedPaneComesBackAboveTheMainWindowWhereItWasAndIsStoredAsAWindow)
{
    Play("float-pane");
    ExpectAuxFloatsInTheDocument(settings.Read("DockWindow.json"));

    // The real program: the pane shows over the main window, at its place.
    QProcess program;
    program.setProcessEnvironment(display.Environment(settings.ConfigPath()));
    program.start(Program("orvanta"), {});
    ASSERT_TRUE(program.waitForStarted(Generous));
    const auto window = display.WaitForWindow(QStringLiteral("Orvanta ("), Generous);
    const auto pane = display.WaitForWindowAt(QStringLiteral("Aux SP"), QRect(150, 120, 420, 300), Generous);
    ASSERT_TRUE(window && pane);
    EXPECT_TRUE(TestWait::WaitUntil([&] { return Above(*pane, *window); })) << "the pane lies under the main window";
    const auto placed = display.WaitForWindow(QStringLiteral("Aux SP"), Generous);
    ASSERT_TRUE(placed);
    EXPECT_EQ(placed->Geometry, QRect(150, 120, 420, 300));
    program.terminate();
    const Ended ended = Finish(program);
    EXPECT_EQ(ended.code, 0) << ended.output.constData();
    ExpectAuxFloatsInTheDocument(settings.Read("DockWindow.json"));

    // Docked again, it is stored in the docks once more, and no window is left.
    Play("floating-pane-restored");
    const QJsonObject layout = QJsonDocument::fromJson(settings.Read("DockWindow.json")).object()["Layout"].toObject();
    EXPECT_TRUE(layout["Windows"].toArray().isEmpty());
    EXPECT_TRUE(PaneIds(layout).contains("AuxSP"));
}
