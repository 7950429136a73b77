// Where the main window goes when it is restored from maximised, in the real window under a window
// manager.

#include "WindowManagerFixture.h"

using namespace EndToEndFixture;

using WindowPlace = UnderWindowManager;

// Fails still: the window manager brings the window back where it was first placed or stored.
TEST_F(WindowPlace, DISABLED_RestoredFromMaximisedTheWindowLiesOnTheScreenWithItsFrame)
{
    Play("unmaximise");
    // Stored geometries: as large as the screen, a pixel in, and off every screen.
    const std::pair<const char*, const char*> stored[] = {
        {"screen-sized", R"({"X": 0, "Y": 0, "Width": 1920, "Height": 1080, "WindowState": 2})"},
        {"a-pixel-in", R"({"X": 1, "Y": 1, "Width": 1920, "Height": 1080, "WindowState": 2})"},
        {"off-the-screen", R"({"X": 3000, "Y": 2000, "Width": 1600, "Height": 900, "WindowState": 2})"},
        {"above-the-screen", R"({"X": 200, "Y": -600, "Width": 1600, "Height": 900, "WindowState": 2})"}};
    for (const auto& [name, geometry] : stored) {
        settings.Write("ApplicationWindow.json", geometry);
        Play("unmaximise", {QLatin1String(name)});
    }
}
