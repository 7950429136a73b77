// Writes or reads one settings document through the engine, for tests that span two processes.
// Usage: EngineDocumentWriter set|get <document> [text]
#include "engine/Tessaro.h"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    if (argc < 3)
        return 2;
    try {
        Tessaro root;
        root.Start();
        const bool set = std::strcmp(argv[1], "set") == 0;
        const QString document = QString::fromUtf8(argv[2]);
        const QString text = argc > 3 ? QString::fromUtf8(argv[3]) : QString();
        if (document == QStringLiteral("global")) {
            if (set)
                return root.SetGlobalSettingsConfig(text) ? 0 : 1;
            std::fputs(root.GetGlobalSettingsConfig().toUtf8().constData(), stdout);
        } else if (document == QStringLiteral("dock")) {
            if (set)
                return root.SetDockWindowConfig(text, QStringLiteral("0")) ? 0 : 1;
            std::fputs(root.GetDockWindowConfig().toUtf8().constData(), stdout);
        } else {
            if (set)
                return root.SetDeviceStateConfig(document, text) ? 0 : 1;
            std::fputs(root.GetDeviceStateConfig(document).toUtf8().constData(), stdout);
        }
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 3;
    }
}
