// Tool panes docked beside the receiver pane, and the layouts that stored them, under a window
// manager with the X server's pointer.
#include "WindowManagerFixture.h"

#include <QFileInfo>

using namespace EndToEndFixture;

namespace {

using Docking = UnderWindowManager;

} // namespace

TEST_F(Docking, AToolPaneFloatedAndDroppedOnPrimarySPDocksBesideItAndTheReceiverPanesStayInSight)
{
    // One pane after the other in one settings folder: each start finds the layout the last one stored.
    for (const char* pane : {"Diversity", "Profiles"}) {
        SCOPED_TRACE(pane);
        Play("dock-beside-receiver", {pane});
        Play("receiver-pane-shows");
    }
}

TEST_F(Docking, TheLayoutStoredAfterTheReceiverPaneWasLostShowsItAgain)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(settings.Document("DockWindow.json")).path()));
    ASSERT_TRUE(QFile::copy(QStringLiteral(ORVANTA_TEST_FIXTURES "/layouts/receiver-pane-lost.json"),
                            settings.Document("DockWindow.json")));
    Play("receiver-pane-shows");
}
