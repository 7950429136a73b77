// The stored docking layout as the docking factory reads it: the document, the tree, the build of
// its docks and panes. A layout that builds is stored again as a text that builds the same tree;
// one that does not leaves nothing behind.

#include "fuzz/FuzzSupport.h"
#include "models/DockWindowConfigModel.h"
#include "models/JsonReader.h"
#include "viewmodels/DockLayoutSerializer.h"
#include "viewmodels/Docks.h"
#include "viewmodels/Tool.h"

#include <memory>

namespace {

// The pane kinds this program makes; any other kind fails the build, as an unknown pane does.
IDockable* CreatePane(const DockLayoutNode& pane)
{
    if (pane.Type != QLatin1StringView("Tool") && !pane.Type.endsWith(QLatin1StringView("ViewModel")))
        return nullptr;
    return new Tool;
}

std::optional<QString> BuildAndStore(const JsonValue& layout, QString* error = nullptr)
{
    auto tree = DockLayoutSerializer::Parse(
        layout, [](const QString& kind) { return !kind.isEmpty(); }, error);
    if (!tree)
        return std::nullopt;
    DockLayoutSerializer::DropPanes(*tree, [](const DockLayoutNode& pane) { return pane.Id.startsWith('v'); });
    int panes = 0;
    DockLayoutSerializer::ForEachPane(*tree, [&panes](const DockLayoutNode&) { ++panes; });
    const std::unique_ptr<RootDock> root(DockLayoutSerializer::Build(*tree, CreatePane));
    if (!root)
        return std::nullopt;
    return DockLayoutSerializer::Serialise(*root);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto document = DockWindowConfigModel::FromJson(FuzzSupport::Utf8Text(data, size));
    if (!document || !document->HasUsableLayout() || !document->Layout->IsObject())
        return 0;
    const auto stored = BuildAndStore(*document->Layout);
    if (!stored)
        return 0;
    QString error;
    const auto layout = JsonReader::Parse(*stored, &error);
    FUZZ_CHECK(layout.has_value(), "the stored layout is no JSON text: " + error.toStdString());
    const auto again = BuildAndStore(*layout, &error);
    FUZZ_CHECK(again.has_value(),
               "the stored layout does not build: " + error.toStdString() + "\n" + stored->toStdString());
    FUZZ_CHECK(*again == *stored, "the layout changes as it is stored again:\n" + stored->toStdString());
    return 0;
}
