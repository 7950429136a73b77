#include "viewmodels/DockLayoutSerializer.h"

#include "models/JsonNumber.h"
#include "models/JsonReader.h"
#include "models/JsonValue.h"
#include "models/JsonWriter.h"
#include "viewmodels/Docks.h"

#include <QByteArray>
#include <memory>
#include <stdexcept>

namespace {

class LayoutError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

const QString Type(const char* type)
{
    return QString::fromLatin1(type);
}

// ---- Writing ---------------------------------------------------------------------------------

void WriteDockable(JsonWriter& writer, const IDockable& dockable);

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
    if (const auto* dock = qobject_cast<const DockBase*>(&dockable)) {
        writer.Name("Proportion");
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

// ---- Reading ---------------------------------------------------------------------------------

const JsonValue* Member(const JsonValue& object, const char* name)
{
    const JsonValue* value = object.Find(name);
    return value && !value->IsNull() ? value : nullptr;
}

QString Text(const JsonValue& object, const char* name)
{
    const JsonValue* value = Member(object, name);
    if (!value)
        return QStringLiteral("");
    if (!value->IsString())
        throw LayoutError(std::string(name) + ": expected a text");
    return JsonReader::ToQString(value->StringValue());
}

bool Flag(const JsonValue& object, const char* name, bool absent)
{
    const JsonValue* value = Member(object, name);
    if (!value)
        return absent;
    if (!value->IsBool())
        throw LayoutError(std::string(name) + ": expected true or false");
    return value->BoolValue();
}

double Number(const JsonValue& object, const char* name, double absent)
{
    const JsonValue* value = Member(object, name);
    if (!value)
        return absent;
    const auto number = value->IsNumber() ? JsonNumber::ParseDouble(value->NumberText()) : std::nullopt;
    if (!number || !std::isfinite(*number))
        throw LayoutError(std::string(name) + ": expected a number");
    return *number;
}

std::optional<int> Integer(const JsonValue& object, const char* name, int low, int high)
{
    const JsonValue* value = Member(object, name);
    if (!value)
        return std::nullopt;
    const auto number = value->IsNumber() ? JsonNumber::ParseInteger<std::int32_t>(value->NumberText()) : std::nullopt;
    if (!number || *number < low || *number > high)
        throw LayoutError(std::string(name) + ": expected a whole number from " + std::to_string(low) + " to " +
                          std::to_string(high));
    return *number;
}

DockLayoutNode ReadNode(const JsonValue& value, const std::function<bool(const QString&)>& isPaneKind);

std::vector<DockLayoutNode> ReadList(const JsonValue& object, const char* name,
                                     const std::function<bool(const QString&)>& isPaneKind)
{
    std::vector<DockLayoutNode> nodes;
    const JsonValue* list = Member(object, name);
    if (!list)
        return nodes;
    if (!list->IsArray())
        throw LayoutError(std::string(name) + ": expected a list");
    for (const JsonValue& item : list->ArrayItems())
        nodes.push_back(ReadNode(item, isPaneKind));
    return nodes;
}

DockLayoutNode ReadNode(const JsonValue& value, const std::function<bool(const QString&)>& isPaneKind)
{
    if (!value.IsObject())
        throw LayoutError("a dockable is not an object");
    DockLayoutNode node;
    node.Type = Text(value, "$type");
    const bool known = node.Type == Type(DockLayoutSerializer::RootDockType) ||
                       node.Type == Type(DockLayoutSerializer::ProportionalDockType) ||
                       node.Type == Type(DockLayoutSerializer::ToolDockType) ||
                       node.Type == Type(DockLayoutSerializer::SplitterType) || isPaneKind(node.Type);
    if (!known)
        throw LayoutError("unknown kind '" + node.Type.toStdString() + "'");
    node.Id = Text(value, "Id");
    node.Title = Text(value, "Title");
    node.CanClose = Flag(value, "CanClose", true);
    node.CanPin = Flag(value, "CanPin", true);
    node.CanFloat = Flag(value, "CanFloat", true);
    if (!node.IsDock())
        return node;

    node.Proportion = Number(value, "Proportion", std::numeric_limits<double>::quiet_NaN());
    node.IsCollapsable = Flag(value, "IsCollapsable", true);
    node.Orientation = Integer(value, "Orientation", 0, 1).value_or(0);
    node.Alignment = Integer(value, "Alignment", -1, 3).value_or(-1);
    node.GripMode = Integer(value, "GripMode", 0, 2).value_or(0);
    node.VisibleDockables = ReadList(value, "VisibleDockables", isPaneKind);
    const int last = static_cast<int>(node.VisibleDockables.size()) - 1;
    node.ActiveDockable = Integer(value, "ActiveDockable", 0, last);
    node.DefaultDockable = Integer(value, "DefaultDockable", 0, last);
    if (node.Type != Type(DockLayoutSerializer::RootDockType))
        return node;

    node.HiddenDockables = ReadList(value, "HiddenDockables", isPaneKind);
    node.HostState = Text(value, "HostState");
    if (const JsonValue* windows = Member(value, "Windows")) {
        if (!windows->IsArray())
            throw LayoutError("Windows: expected a list");
        for (const JsonValue& item : windows->ArrayItems()) {
            if (!item.IsObject() || Text(item, "$type") != Type(DockLayoutSerializer::DockWindowType))
                throw LayoutError("a window is not a dock window");
            DockLayoutNode::Window window;
            window.Id = Text(item, "Id");
            window.Title = Text(item, "Title");
            window.X = Number(item, "X", 0);
            window.Y = Number(item, "Y", 0);
            window.Width = Number(item, "Width", 0);
            window.Height = Number(item, "Height", 0);
            window.Topmost = Flag(item, "Topmost", false);
            const JsonValue* layout = Member(item, "Layout");
            if (!layout)
                throw LayoutError("a window without a layout");
            window.Layout = ReadNode(*layout, isPaneKind);
            if (window.Layout.Type != Type(DockLayoutSerializer::RootDockType))
                throw LayoutError("a window's layout is no root dock");
            node.Windows.push_back(std::move(window));
        }
    }
    return node;
}

// ---- Building --------------------------------------------------------------------------------

IDockable* BuildNode(const DockLayoutNode& node, const std::function<IDockable*(const DockLayoutNode&)>& createPane);

void ApplyCommon(IDockable& dockable, const DockLayoutNode& node)
{
    dockable.SetId(node.Id);
    dockable.SetTitle(node.Title);
    dockable.SetCanClose(node.CanClose);
    dockable.SetCanPin(node.CanPin);
    dockable.SetCanFloat(node.CanFloat);
}

DockBase* BuildDock(const DockLayoutNode& node, const std::function<IDockable*(const DockLayoutNode&)>& createPane)
{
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
    for (const DockLayoutNode& child : node.VisibleDockables)
        dock->AddVisibleDockable(BuildNode(child, createPane));
    const auto& children = dock->VisibleDockables();
    if (node.ActiveDockable)
        dock->SetActiveDockable(children.value(*node.ActiveDockable));
    if (node.DefaultDockable)
        dock->SetDefaultDockable(children.value(*node.DefaultDockable));
    if (auto* root = qobject_cast<RootDock*>(dock.get())) {
        for (const DockLayoutNode& hidden : node.HiddenDockables)
            root->AddHiddenDockable(BuildNode(hidden, createPane));
        for (const DockLayoutNode::Window& stored : node.Windows) {
            auto* window = new DockWindow(root);
            window->SetId(stored.Id);
            window->SetTitle(stored.Title);
            window->SetGeometry(stored.X, stored.Y, stored.Width, stored.Height);
            window->SetTopmost(stored.Topmost);
            window->SetLayout(qobject_cast<RootDock*>(BuildNode(stored.Layout, createPane)));
            root->AddWindow(window);
        }
        root->SetHostState(node.HostState);
    }
    return dock.release();
}

IDockable* BuildNode(const DockLayoutNode& node, const std::function<IDockable*(const DockLayoutNode&)>& createPane)
{
    if (node.IsDock())
        return BuildDock(node, createPane);
    IDockable* dockable =
        node.Type == Type(DockLayoutSerializer::SplitterType) ? new ProportionalDockSplitter() : createPane(node);
    if (!dockable)
        throw LayoutError("a pane of kind '" + node.Type.toStdString() + "' could not be made");
    ApplyCommon(*dockable, node);
    return dockable;
}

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

std::optional<DockLayoutNode> DockLayoutSerializer::Parse(const JsonValue& layout,
                                                          const std::function<bool(const QString&)>& isPaneKind,
                                                          QString* error)
{
    try {
        DockLayoutNode root = ReadNode(layout, isPaneKind);
        if (root.Type != Type(RootDockType))
            throw LayoutError("the layout is no root dock");
        return root;
    } catch (const LayoutError& failure) {
        if (error)
            *error = QString::fromStdString(failure.what());
        return std::nullopt;
    }
}

RootDock* DockLayoutSerializer::Build(const DockLayoutNode& root,
                                      const std::function<IDockable*(const DockLayoutNode&)>& createPane)
{
    // A failure deletes the partial tree: every dockable built so far belongs to it.
    try {
        return qobject_cast<RootDock*>(BuildDock(root, createPane));
    } catch (const LayoutError&) {
        return nullptr;
    }
}

void DockLayoutSerializer::DropPanes(DockLayoutNode& node, const std::function<bool(const DockLayoutNode&)>& drop)
{
    for (int index = static_cast<int>(node.VisibleDockables.size()) - 1; index >= 0; --index) {
        DockLayoutNode& child = node.VisibleDockables[static_cast<std::size_t>(index)];
        if (child.IsPane() && drop(child)) {
            node.VisibleDockables.erase(node.VisibleDockables.begin() + index);
            FixIndex(node.ActiveDockable, index);
            FixIndex(node.DefaultDockable, index);
        } else {
            DropPanes(child, drop);
        }
    }
    std::erase_if(node.HiddenDockables,
                  [&drop](const DockLayoutNode& hidden) { return hidden.IsPane() && drop(hidden); });
    for (DockLayoutNode& hidden : node.HiddenDockables)
        DropPanes(hidden, drop);
    for (DockLayoutNode::Window& window : node.Windows)
        DropPanes(window.Layout, drop);
}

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
