#pragma once

// Tabs of the panes as a user works them: a pane behind others shows (and has its view) only once
// its tab is clicked.

#include <QStringList>

class App;

namespace Driver {

// Clicks the tab of each pane in `ids` in turn, then the tabs that were in front before, so that the
// panes have their views and the window shows as it did. Counts a failed check for a pane that does
// not come to the front.
void VisitTabs(App& app, const QStringList& ids);
// Clicks the tab of the pane `id` (if it has one) and leaves it in front; true when the pane shows.
bool BringToFront(App& app, const QString& id);

} // namespace Driver
