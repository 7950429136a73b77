/*
 * Turns a live dock tree into JSON text and back. Serialise walks the live tree; Parse turns JSON
 * into plain DockLayoutNode values, dropping what it cannot use and noting it; Build makes live
 * docks and windows from those nodes, with the caller's createPane supplying the panes. Between
 * Parse and Build the nodes can be edited with DropPanes or walked with ForEachPane before any
 * live object exists. Active and default dockables are stored as positions in VisibleDockables, so
 * a step that removes entries there must also shift these indexes.
 */
#include "viewmodels/DockLayoutSerializer.h"

#include "models/JsonNumber.h"
#include "models/JsonReader.h"
#include "models/JsonValue.h"
#include "models/JsonWriter.h"
#include "viewmodels/Docks.h"

#include <QByteArray>
#include <QStringList>
#include <memory>

namespace {

const QString Type(const char* type)
{
    return QString::fromLatin1(type);
}

// ---- Writing ---------------------------------------------------------------------------------

void WriteDockable(JsonWriter& writer, const IDockable& dockable);

// The position among the visible dockables stands in for the pointer. Null is written for no
// dockable and for one that is not in the list; the reader takes null as none, so both load
// without a note.
void WriteIndex(JsonWriter& writer, const DockBase& dock, IDockable* dockable)
{
    const qsizetype index = dockable ? dock.VisibleDockables().indexOf(dockable) : -1;
    if (index < 0)
        writer.Null();
    else
        writer.Integer(index);
}

void WriteList(JsonWriter& writer, const QList<IDockable*>& dockables)
{
    writer.BeginArray();
    for (const IDockable* dockable : dockables)
        WriteDockable(writer, *dockable);
    writer.EndArray();
}

void WriteWindow(JsonWriter& writer, const DockWindow& window)
{
    writer.BeginObject();
    writer.Name("$type");
    writer.StringUtf8(DockLayoutSerializer::DockWindowType);
    writer.Name("Id");
    writer.String(window.Id());
    writer.Name("Title");
    writer.String(window.Title());
    writer.Name("X");
    writer.Double(window.X());
    writer.Name("Y");
    writer.Double(window.Y());
    writer.Name("Width");
    writer.Double(window.Width());
    writer.Name("Height");
    writer.Double(window.Height());
    writer.Name("Topmost");
    writer.Bool(window.Topmost());
    writer.Name("Layout");
    if (window.Layout())
        WriteDockable(writer, *window.Layout());
    else
        writer.Null();
    writer.EndObject();
}

void WriteDockable(JsonWriter& writer, const IDockable& dockable)
{
    writer.BeginObject();
    writer.Name("$type");
    // The class name from Qt's meta-object is the stored kind. Reader compares it with the type
    // constants and the pane kinds, so after renaming a dock or pane class, layouts saved before
    // lose those entries unless the old name is still recognised.
    writer.StringUtf8(dockable.metaObject()->className());
    writer.Name("Id");
    writer.String(dockable.Id().isNull() ? QStringLiteral("") : dockable.Id());
    writer.Name("Title");
    writer.String(dockable.Title().isNull() ? QStringLiteral("") : dockable.Title());
    writer.Name("CanClose");
    writer.Bool(dockable.CanClose());
    writer.Name("CanPin");
    writer.Bool(dockable.CanPin());
    writer.Name("CanFloat");
    writer.Bool(dockable.CanFloat());
    // A pane or splitter writes nothing beyond CanFloat. A pane's own content is not stored: its
    // node brings just the kind, id, title and flags to createPane.
    if (const auto* dock = qobject_cast<const DockBase*>(&dockable)) {
        writer.Name("Proportion");
        // JSON has no NaN, so such a proportion goes out as null. Reader::Number is given NaN as
        // the default for a null or missing value, and the proportion comes back as it was.
        if (std::isnan(dock->Proportion()))
            writer.Null();
        else
            writer.Double(dock->Proportion());
        writer.Name("IsCollapsable");
        writer.Bool(dock->IsCollapsable());
        writer.Name("ActiveDockable");
        WriteIndex(writer, *dock, dock->ActiveDockable());
        writer.Name("DefaultDockable");
        WriteIndex(writer, *dock, dock->DefaultDockable());
        if (const auto* proportional = qobject_cast<const ProportionalDock*>(dock)) {
            writer.Name("Orientation");
            writer.Integer(static_cast<std::int32_t>(proportional->DockOrientation()));
        }
        if (const auto* tool = qobject_cast<const ToolDock*>(dock)) {
            writer.Name("Alignment");
            writer.Integer(static_cast<std::int32_t>(tool->DockAlignment()));
            writer.Name("GripMode");
            writer.Integer(static_cast<std::int32_t>(tool->DockGripMode()));
        }
        writer.Name("VisibleDockables");
        WriteList(writer, dock->VisibleDockables());
        if (const auto* root = qobject_cast<const RootDock*>(dock)) {
            writer.Name("HiddenDockables");
            WriteList(writer, root->HiddenDockables());
            writer.Name("Windows");
            writer.BeginArray();
            for (const DockWindow* window : root->Windows())
                WriteWindow(writer, *window);
            writer.EndArray();
            writer.Name("HostState");
            writer.String(root->HostState().isNull() ? QStringLiteral("") : root->HostState());
        }
    }
    writer.EndObject();
}

// ---- Reading ----------------------------------------------------------------------------------

// Reads a stored tree as far as it reads: a value of the wrong kind is dropped for its default, an
// entry that is no dockable or of an unknown kind is dropped with what it holds, and each drop is
// noted in words for the user.
class Reader
{
public:
    // Both arguments are kept by reference or pointer and must outlive the Reader. dropped may be
    // null, and then nothing is noted.
    Reader(const std::function<bool(const QString&)>& isPaneKind, QStringList* dropped)
        : _isPaneKind(isPaneKind), _dropped(dropped)
    {}

    // None when the entry is dropped.
    std::optional<DockLayoutNode> Node(const JsonValue& value, const QString& where);
    std::optional<DockLayoutNode::Window> Window(const JsonValue& value, const QString& where);

private:
    void Drop(const QString& what)
    {
        if (_dropped)
            _dropped->append(what);
    }
    const JsonValue* Member(const JsonValue& object, const char* name) const;
    QString Text(const JsonValue& object, const char* name, const QString& where);
    bool Flag(const JsonValue& object, const char* name, bool absent, const QString& where);
    double Number(const JsonValue& object, const char* name, double absent, const QString& where);
    std::optional<int> Integer(const JsonValue& object, const char* name, int low, int high, const QString& where);
    // The dockables of a list, with the place each stored entry has among them (-1: dropped).
    std::vector<DockLayoutNode> List(const JsonValue& object, const char* name, const QString& where,
                                     std::vector<int>* places = nullptr);
    // An index into the stored list, moved to the kept list; none when it named a dropped entry.
    std::optional<int> Index(const JsonValue& object, const char* name, const std::vector<int>& places,
                             const QString& where);

    const std::function<bool(const QString&)>& _isPaneKind;
    QStringList* _dropped;
};

// How a note names a dockable: by its id, else by its kind.
QString Naming(const QString& type, const QString& id)
{
    if (!id.isEmpty())
        return QStringLiteral("\"%1\"").arg(id);
    return type.isEmpty() ? QStringLiteral("a dockable") : QStringLiteral("a %1").arg(type);
}

// Null counts as missing, which lets the getters below return their default for it without a note.
const JsonValue* Reader::Member(const JsonValue& object, const char* name) const
{
    const JsonValue* value = object.Find(name);
    return value && !value->IsNull() ? value : nullptr;
}

QString Reader::Text(const JsonValue& object, const char* name, const QString& where)
{
    const JsonValue* value = Member(object, name);
    if (!value)
        return QStringLiteral("");
    if (!value->IsString()) {
        Drop(QStringLiteral("\"%1\" of %2 (not a text)").arg(QLatin1String(name), where));
        return QStringLiteral("");
    }
    return JsonReader::ToQString(value->StringValue());
}

bool Reader::Flag(const JsonValue& object, const char* name, bool absent, const QString& where)
{
    const JsonValue* value = Member(object, name);
    if (!value)
        return absent;
    if (!value->IsBool()) {
        Drop(QStringLiteral("\"%1\" of %2 (not true or false)").arg(QLatin1String(name), where));
        return absent;
    }
    return value->BoolValue();
}

double Reader::Number(const JsonValue& object, const char* name, double absent, const QString& where)
{
    const JsonValue* value = Member(object, name);
    if (!value)
        return absent;
    // The finite check keeps infinity and NaN out of geometry and proportions even if the text
    // parses to them.
    const auto number = value->IsNumber() ? JsonNumber::ParseDouble(value->NumberText()) : std::nullopt;
    if (!number || !std::isfinite(*number)) {
        Drop(QStringLiteral("\"%1\" of %2 (not a number)").arg(QLatin1String(name), where));
        return absent;
    }
    return *number;
}

// A value out of range is dropped, not clamped, and the note names the limits. The casts to enums
// in BuildDock rely on these ranges, so a new enum value needs its limit raised in Node as well.
std::optional<int> Reader::Integer(const JsonValue& object, const char* name, int low, int high, const QString& where)
{
    const JsonValue* value = Member(object, name);
    if (!value)
        return std::nullopt;
    const auto number = value->IsNumber() ? JsonNumber::ParseInteger<std::int32_t>(value->NumberText()) : std::nullopt;
    if (!number || *number < low || *number > high) {
        Drop(QStringLiteral("\"%1\" of %2 (not a whole number from %3 to %4)")
                 .arg(QLatin1String(name), where)
                 .arg(low)
                 .arg(high));
        return std::nullopt;
    }
    return *number;
}

// places gets one element for each stored entry, while the result holds only the kept ones. For
// the stored list [A, bad, C] the result is [A, C] and places is [0, -1, 1], which Index uses to
// translate.
std::vector<DockLayoutNode> Reader::List(const JsonValue& object, const char* name, const QString& where,
                                         std::vector<int>* places)
{
    std::vector<DockLayoutNode> nodes;
    const JsonValue* list = Member(object, name);
    if (!list)
        return nodes;
    if (!list->IsArray()) {
        Drop(QStringLiteral("\"%1\" of %2 (not a list)").arg(QLatin1String(name), where));
        return nodes;
    }
    for (const JsonValue& item : list->ArrayItems()) {
        auto node = Node(item, QStringLiteral("an entry of \"%1\" of %2").arg(QLatin1String(name), where));
        // Taken before the push, so the size is the index the node is about to get.
        if (places)
            places->push_back(node ? static_cast<int>(nodes.size()) : -1);
        if (node)
            nodes.push_back(std::move(*node));
    }
    return nodes;
}

std::optional<int> Reader::Index(const JsonValue& object, const char* name, const std::vector<int>& places,
                                 const QString& where)
{
    // The upper limit is the last stored position. With places [0, -1, 1] a stored 2 becomes 1,
    // while a stored 1 gives none without a second note, as List has already reported that entry.
    // An empty list makes the limit -1, so any number is refused.
    const auto index = Integer(object, name, 0, static_cast<int>(places.size()) - 1, where);
    if (!index || places[static_cast<std::size_t>(*index)] < 0)
        return std::nullopt;
    return places[static_cast<std::size_t>(*index)];
}

// Settles the kind first and stops there if it is unknown, so nothing below the entry is read and
// its children go with it under a single note. For a known kind, members that do not read fall
// back one by one to their defaults.
std::optional<DockLayoutNode> Reader::Node(const JsonValue& value, const QString& where)
{
    if (!value.IsObject()) {
        Drop(where + QStringLiteral(" (not a dockable)"));
        return std::nullopt;
    }
    DockLayoutNode node;
    const JsonValue* type = value.Find("$type");
    // Kind and id are read straight from the object, not through Text, because a note needs a name
    // for the dockable before it can be written. An Id of the wrong kind is then reported once, by
    // Text below.
    node.Type = type && type->IsString() ? JsonReader::ToQString(type->StringValue()) : QString();
    const JsonValue* id = value.Find("Id");
    const QString storedId = id && id->IsString() ? JsonReader::ToQString(id->StringValue()) : QString();
    // An empty kind is ruled out before _isPaneKind is asked, so the callback is never given an
    // empty name.
    const bool known = node.Type == Type(DockLayoutSerializer::RootDockType) ||
                       node.Type == Type(DockLayoutSerializer::ProportionalDockType) ||
                       node.Type == Type(DockLayoutSerializer::ToolDockType) ||
                       node.Type == Type(DockLayoutSerializer::SplitterType) ||
                       (!node.Type.isEmpty() && _isPaneKind(node.Type));
    if (!known) {
        Drop(node.Type.isEmpty()
                 ? QStringLiteral("%1, of no kind").arg(Naming(node.Type, storedId))
                 : QStringLiteral("%1, of the unknown kind \"%2\"").arg(Naming(QString(), storedId), node.Type));
        return std::nullopt;
    }
    const QString self = Naming(node.Type, storedId);
    node.Id = Text(value, "Id", self);
    node.Title = Text(value, "Title", self);
    node.CanClose = Flag(value, "CanClose", true, self);
    node.CanPin = Flag(value, "CanPin", true, self);
    node.CanFloat = Flag(value, "CanFloat", true, self);
    // Panes and splitters end here: dock members stored on them are ignored, without a note.
    if (!node.IsDock())
        return node;

    node.Proportion = Number(value, "Proportion", std::numeric_limits<double>::quiet_NaN(), self);
    node.IsCollapsable = Flag(value, "IsCollapsable", true, self);
    node.Orientation = Integer(value, "Orientation", 0, 1, self).value_or(0);
    node.Alignment = Integer(value, "Alignment", -1, 3, self).value_or(-1);
    node.GripMode = Integer(value, "GripMode", 0, 2, self).value_or(0);
    std::vector<int> places;
    // The list comes before the two indexes, which need the finished places to be translated.
    node.VisibleDockables = List(value, "VisibleDockables", self, &places);
    node.ActiveDockable = Index(value, "ActiveDockable", places, self);
    node.DefaultDockable = Index(value, "DefaultDockable", places, self);
    if (node.Type != Type(DockLayoutSerializer::RootDockType))
        return node;

    // No places are asked for, as no stored index refers to the hidden dockables.
    node.HiddenDockables = List(value, "HiddenDockables", self);
    node.HostState = Text(value, "HostState", self);
    if (const JsonValue* windows = Member(value, "Windows")) {
        if (!windows->IsArray()) {
            Drop(QStringLiteral("\"Windows\" of %1 (not a list)").arg(self));
        } else {
            for (const JsonValue& item : windows->ArrayItems()) {
                if (auto window = Window(item, self))
                    node.Windows.push_back(std::move(*window));
            }
        }
    }
    return node;
}

// The layout goes back through Node, so a floating window holds a full tree with drops of its own.
// The window is kept only when that tree comes out as a root dock. If Node refuses the layout
// there are two notes, one for the layout and one for the window.
std::optional<DockLayoutNode::Window> Reader::Window(const JsonValue& item, const QString& where)
{
    const QString self = QStringLiteral("a floating window of %1").arg(where);
    const JsonValue* type = item.IsObject() ? item.Find("$type") : nullptr;
    if (!type || !type->IsString() ||
        JsonReader::ToQString(type->StringValue()) != Type(DockLayoutSerializer::DockWindowType)) {
        Drop(self + QStringLiteral(" (not a dock window)"));
        return std::nullopt;
    }
    DockLayoutNode::Window window;
    window.Id = Text(item, "Id", self);
    window.Title = Text(item, "Title", self);
    window.X = Number(item, "X", 0, self);
    window.Y = Number(item, "Y", 0, self);
    window.Width = Number(item, "Width", 0, self);
    window.Height = Number(item, "Height", 0, self);
    window.Topmost = Flag(item, "Topmost", false, self);
    const JsonValue* layout = Member(item, "Layout");
    auto tree = layout ? Node(*layout, self) : std::nullopt;
    if (!tree || tree->Type != Type(DockLayoutSerializer::RootDockType)) {
        Drop(self + QStringLiteral(" (no layout of its own)"));
        return std::nullopt;
    }
    window.Layout = std::move(*tree);
    return window;
}

// ---- Building --------------------------------------------------------------------------------

using PaneMaker = std::function<IDockable*(const DockLayoutNode&)>;

// Null for a pane that cannot be made, which is left out and noted.
IDockable* BuildNode(const DockLayoutNode& node, const PaneMaker& createPane, QStringList* dropped);

void ApplyCommon(IDockable& dockable, const DockLayoutNode& node)
{
    dockable.SetId(node.Id);
    dockable.SetTitle(node.Title);
    dockable.SetCanClose(node.CanClose);
    dockable.SetCanPin(node.CanPin);
    dockable.SetCanFloat(node.CanFloat);
}

DockBase* BuildDock(const DockLayoutNode& node, const PaneMaker& createPane, QStringList* dropped)
{
    // Holds the dock while the tree below it is built; release then hands the bare pointer to the
    // caller, who has to take the dock over.
    std::unique_ptr<DockBase> dock;
    if (node.Type == Type(DockLayoutSerializer::RootDockType)) {
        dock = std::make_unique<RootDock>();
    } else if (node.Type == Type(DockLayoutSerializer::ProportionalDockType)) {
        auto proportional = std::make_unique<ProportionalDock>();
        proportional->SetOrientation(static_cast<ProportionalDock::Orientation>(node.Orientation));
        dock = std::move(proportional);
    } else {
        auto tool = std::make_unique<ToolDock>();
        tool->SetAlignment(static_cast<ToolDock::Alignment>(node.Alignment));
        tool->SetGripMode(static_cast<ToolDock::GripMode>(node.GripMode));
        dock = std::move(tool);
    }
    ApplyCommon(*dock, node);
    dock->SetProportion(node.Proportion);
    dock->SetIsCollapsable(node.IsCollapsable);
    // Runs parallel to node.VisibleDockables and keeps a null for a pane that could not be made,
    // so the stored indexes still fit. With [A, unmade, C] an active index of 2 finds C, while 1
    // gives null and no dockable is made active.
    std::vector<IDockable*> children;
    for (const DockLayoutNode& child : node.VisibleDockables) {
        children.push_back(BuildNode(child, createPane, dropped));
        dock->AddVisibleDockable(children.back());
    }
    const auto child = [&children](const std::optional<int>& index) {
        return index && *index < static_cast<int>(children.size()) ? children[static_cast<std::size_t>(*index)]
                                                                   : nullptr;
    };
    // Set once all children are built, since an index may name the last of them.
    dock->SetActiveDockable(child(node.ActiveDockable));
    dock->SetDefaultDockable(child(node.DefaultDockable));
    if (auto* root = qobject_cast<RootDock*>(dock.get())) {
        for (const DockLayoutNode& hidden : node.HiddenDockables) {
            if (IDockable* built = BuildNode(hidden, createPane, dropped))
                root->AddHiddenDockable(built);
        }
        for (const DockLayoutNode::Window& stored : node.Windows) {
            auto* window = new DockWindow(root);
            window->SetId(stored.Id);
            window->SetTitle(stored.Title);
            window->SetGeometry(stored.X, stored.Y, stored.Width, stored.Height);
            window->SetTopmost(stored.Topmost);
            window->SetLayout(qobject_cast<RootDock*>(BuildNode(stored.Layout, createPane, dropped)));
            root->AddWindow(window);
        }
        root->SetHostState(node.HostState);
    }
    return dock.release();
}

// Sends docks to BuildDock and makes splitters and panes itself. The two functions call each
// other, which builds the tree depth first, with a dock's children made before its indexes are
// applied.
IDockable* BuildNode(const DockLayoutNode& node, const PaneMaker& createPane, QStringList* dropped)
{
    if (node.IsDock())
        return BuildDock(node, createPane, dropped);
    IDockable* dockable =
        node.Type == Type(DockLayoutSerializer::SplitterType) ? new ProportionalDockSplitter() : createPane(node);
    if (!dockable) {
        if (dropped)
            dropped->append(QStringLiteral("%1, a pane of the kind \"%2\" that the program does not make")
                                .arg(Naming(QString(), node.Id), node.Type));
        return nullptr;
    }
    ApplyCommon(*dockable, node);
    return dockable;
}

// Keeps an index on the same entry after the one at the removed position is taken out: with index
// 3, removing 1 gives 2, removing 5 leaves 3, and removing 3 itself clears it.
void FixIndex(std::optional<int>& index, int removed)
{
    if (!index)
        return;
    if (*index == removed)
        index.reset();
    else if (*index > removed)
        --*index;
}

} // namespace

bool DockLayoutNode::IsDock() const
{
    return Type == QLatin1StringView(DockLayoutSerializer::RootDockType) ||
           Type == QLatin1StringView(DockLayoutSerializer::ProportionalDockType) ||
           Type == QLatin1StringView(DockLayoutSerializer::ToolDockType);
}

// Anything that is no dock and no splitter counts as a pane, an unknown or empty kind included.
// Parse refuses such kinds, so for the nodes it returns the answer does mean a pane.
bool DockLayoutNode::IsPane() const
{
    return !IsDock() && Type != QLatin1StringView(DockLayoutSerializer::SplitterType);
}

QString DockLayoutSerializer::Serialise(const RootDock& root)
{
    JsonWriter writer;
    WriteDockable(writer, root);
    return QString::fromStdString(writer.TakeText());
}

// The root is held to a stricter rule than the entries in it: a layout that is no root dock fails
// as a whole with a text in error, while trouble further down ends up as notes in dropped and the
// rest is returned. Both pointers may be null, and error is left untouched on success.
std::optional<DockLayoutNode> DockLayoutSerializer::Parse(const JsonValue& layout,
                                                          const std::function<bool(const QString&)>& isPaneKind,
                                                          QString* error, QStringList* dropped)
{
    const auto fail = [error](const char* why) -> std::optional<DockLayoutNode> {
        if (error)
            *error = QString::fromLatin1(why);
        return std::nullopt;
    };
    const JsonValue* type = layout.IsObject() ? layout.Find("$type") : nullptr;
    if (!type || !type->IsString() || JsonReader::ToQString(type->StringValue()) != Type(RootDockType))
        return fail("the layout is no root dock");
    Reader reader(isPaneKind, dropped);
    auto root = reader.Node(layout, QStringLiteral("the layout"));
    if (!root)
        return fail("the layout is no root dock");
    return root;
}

// Expects the node of a root dock, which is what Parse returns. createPane is called for each pane
// node reached and may answer null, which BuildNode then notes in dropped.
RootDock* DockLayoutSerializer::Build(const DockLayoutNode& root,
                                      const std::function<IDockable*(const DockLayoutNode&)>& createPane,
                                      QStringList* dropped)
{
    return qobject_cast<RootDock*>(BuildDock(root, createPane, dropped));
}

// Takes out panes at any depth, among hidden dockables and in floating windows too. drop is never
// asked about docks and splitters, so a dock whose panes all go stays in the tree, empty.
void DockLayoutSerializer::DropPanes(DockLayoutNode& node, const std::function<bool(const DockLayoutNode&)>& drop)
{
    // Counts positions instead of using an iterator, as FixIndex needs them. The position moves on
    // only when the child stays, because after an erase the next child sits in the same place.
    for (int index = 0; index < static_cast<int>(node.VisibleDockables.size());) {
        DockLayoutNode& child = node.VisibleDockables[static_cast<std::size_t>(index)];
        if (child.IsPane() && drop(child)) {
            node.VisibleDockables.erase(node.VisibleDockables.begin() + index);
            FixIndex(node.ActiveDockable, index);
            FixIndex(node.DefaultDockable, index);
            continue;
        }
        DropPanes(child, drop);
        ++index;
    }
    // No indexes to repair here, since ActiveDockable and DefaultDockable refer to the visible
    // list alone.
    for (auto hidden = node.HiddenDockables.begin(); hidden != node.HiddenDockables.end();) {
        if (hidden->IsPane() && drop(*hidden)) {
            hidden = node.HiddenDockables.erase(hidden);
        } else {
            DropPanes(*hidden, drop);
            ++hidden;
        }
    }
    for (DockLayoutNode::Window& window : node.Windows)
        DropPanes(window.Layout, drop);
}

// Goes through the visible dockables first, then the hidden ones, then the floating windows, each
// depth first. DropPanes covers the same three places, so a new place for panes in the node would
// have to be added to both.
void DockLayoutSerializer::ForEachPane(const DockLayoutNode& node,
                                       const std::function<void(const DockLayoutNode&)>& visit)
{
    if (node.IsPane()) {
        visit(node);
        return;
    }
    for (const DockLayoutNode& child : node.VisibleDockables)
        ForEachPane(child, visit);
    for (const DockLayoutNode& hidden : node.HiddenDockables)
        ForEachPane(hidden, visit);
    for (const DockLayoutNode::Window& window : node.Windows)
        ForEachPane(window.Layout, visit);
}
