// The window arrangement stored with a layout, as the docking factory reads it to keep the receiver
// pane in sight: what reads is written back byte for byte, and after the receiver pane is docked at
// the top left the result reads again and shows it docked.

#include "fuzz/FuzzSupport.h"
#include "viewmodels/DockHostState.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes = FuzzSupport::Bytes(data, size);
    auto state = DockHostState::Read(bytes);
    if (!state)
        return 0;
    FUZZ_CHECK(state->Write() == bytes, "the state is not written back as it was read");
    const QString main = QStringLiteral("MainSP");
    state->DropPanes([&main](const QString& id) { return id == main || id.startsWith(QLatin1StringView("VRX-")); });
    state->DockAtTopLeft(main);
    const auto again = DockHostState::Read(state->Write());
    FUZZ_CHECK(again.has_value(), "the repaired state does not read");
    FUZZ_CHECK(again->ShowsDocked(main), "the repaired state does not show the receiver pane docked");
    return 0;
}
