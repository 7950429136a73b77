/*
 * Gives the docking tests a complete layout made of empty panes. CreateLayout builds from the
 * inside out: panes go into tool docks, docks and splitters into a left and a right column, and
 * the columns into the returned root, while one pane is handed back as hidden. CreatePane answers
 * later requests by kind, and the two counters let a test see how often either was asked.
 */
#pragma once

#include "engine/ILayoutProvider.h"
#include "viewmodels/DockFactory.h"
#include "viewmodels/Tool.h"

#include <QStringList>

// A tool pane with nothing behind it: stands in for the feature modules' panes.
class TestToolPane : public Tool
{
    Q_OBJECT

public:
    using Tool::Tool;
};

// Places eleven tool panes around the receiver area as the program's layout does (ids and titles
// of the real panes) and makes them again, by kind, for a restored layout.
class TestLayoutProvider : public ILayoutProvider
{
public:
    DockBase* CreateLayout(DockFactory& factory, DockBase* defaultContents, QList<IDockable*>& hiddenDockables) override
    {
        ++LayoutsMade;
        // Makes a pane and, if the factory has a locator, registers it under its id. The entry
        // holds a bare pointer and returns this same pane at every call, so it must not be used
        // once the pane is deleted.
        const auto pane = [&factory](const char* id, const char* title) {
            auto* tool = new TestToolPane();
            tool->SetTitle(QString::fromLatin1(title));
            tool->SetId(QString::fromLatin1(id));
            if (DockableLocator* locator = factory.GetDockableLocator())
                locator->Set(tool->Id(), [tool] { return static_cast<IDockable*>(tool); });
            return tool;
        };
        // The first pane becomes both the active and the default one, so the list must not be
        // empty.
        const auto toolDock = [&factory](double proportion, ToolDock::Alignment alignment,
                                         std::initializer_list<IDockable*> panes) {
            ToolDock* dock = factory.CreateToolDock();
            dock->SetProportion(proportion);
            dock->SetAlignment(alignment);
            for (IDockable* p : panes)
                dock->AddVisibleDockable(p);
            dock->SetActiveDockable(*panes.begin());
            dock->SetDefaultDockable(*panes.begin());
            return dock;
        };
        // Also builds the horizontal root, despite its name; children keep the order of the list,
        // splitters included.
        const auto column = [&factory](ProportionalDock::Orientation orientation,
                                       std::initializer_list<IDockable*> children) {
            ProportionalDock* dock = factory.CreateProportionalDock();
            dock->SetOrientation(orientation);
            for (IDockable* child : children)
                dock->AddVisibleDockable(child);
            return dock;
        };
        using A = ToolDock::Alignment;
        using O = ProportionalDock::Orientation;
        // The lower right dock gets no proportion of its own, beside the 0.5 of the dock above it.
        const double unset = DockBase::UnsetProportion;
        IDockable* aux = pane("AuxSP", "Aux SP");
        IDockable* recording = pane("Recording", "Recording");
        // The caller's contents stand above the Frequencies dock, which asks for 0.2 of the
        // column.
        ProportionalDock* left = column(O::Vertical, {defaultContents, factory.CreateProportionalDockSplitter(),
                                                      toolDock(0.2, A::Left, {pane("Frequencies", "Frequencies")})});
        left->SetIsCollapsable(false);
        ProportionalDock* right = column(
            O::Vertical,
            {toolDock(0.5, A::Right, {aux, pane("AudioSP", "Audio SP"), pane("WFMMPX", "MPX SP"), pane("RDS", "RDS")}),
             factory.CreateProportionalDockSplitter(),
             toolDock(unset, A::Right,
                      {recording, pane("Diversity", "Diversity"), pane("IqPlayback", "IQ Playback"), pane("AGC", "AGC"),
                       pane("Profiles", "Profiles")})});
        right->SetProportion(0.25);
        ProportionalDock* root = column(O::Horizontal, {left, factory.CreateProportionalDockSplitter(), right});
        root->SetIsCollapsable(false);
        root->SetActiveDockable(left);
        root->SetDefaultDockable(left);
        // Made without the helper above, so this pane is not registered with the locator. It is in
        // no dock and reaches the caller through hiddenDockables, whose earlier contents are
        // replaced.
        auto* timed = new TestToolPane();
        timed->SetTitle(QStringLiteral("Timed Recordings"));
        timed->SetId(QStringLiteral("TimedRecordings"));
        hiddenDockables = {timed};
        return root;
    }

    // Knows one kind, the class name of the test pane, and returns null for others. The pane comes
    // without title or id, and a refused request is counted as well.
    IDockable* CreatePane(const QString& kind) override
    {
        ++PanesMade;
        return kind == QLatin1StringView("TestToolPane") ? new TestToolPane() : nullptr;
    }

    int PanesMade = 0;
    int LayoutsMade = 0;
};
