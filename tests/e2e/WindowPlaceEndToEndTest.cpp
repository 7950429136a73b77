// Where the main window goes when it is restored from maximised, and where it is stored when it quits
// maximised, in the real window under a window manager.

#include "WindowManagerFixture.h"

#include "models/WindowConfigModel.h"

using namespace EndToEndFixture;

using WindowPlace = UnderWindowManager;

// Quitting maximised stores the place of the normal window's frame, so that it opens where it was.
TEST_F(WindowPlace, RestoredFromMaximisedTheWindowLiesOnTheScreenWithItsFrame)
{
    const auto storesTheRestoredPlace = [this](const QByteArray& played, const char* name) {
        static const QRegularExpression place(QStringLiteral("restored frame at (-?\\d+),(-?\\d+)"));
        const auto match = place.match(QString::fromLatin1(played));
        ASSERT_TRUE(match.hasMatch()) << name << ": " << played.constData();
        const auto window = WindowConfigModel::FromJson(QString::fromUtf8(settings.Read("ApplicationWindow.json")));
        ASSERT_TRUE(window) << name;
        EXPECT_EQ(std::make_pair(static_cast<int>(window->X), static_cast<int>(window->Y)),
                  std::make_pair(match.captured(1).toInt(), match.captured(2).toInt()))
            << name;
    };
    storesTheRestoredPlace(Play("unmaximise"), "first-start");
    // Stored geometries: as large as the screen, a pixel in, and off every screen.
    const std::pair<const char*, const char*> stored[] = {
        {"screen-sized", R"({"X": 0, "Y": 0, "Width": 1920, "Height": 1080, "WindowState": 2})"},
        {"a-pixel-in", R"({"X": 1, "Y": 1, "Width": 1920, "Height": 1080, "WindowState": 2})"},
        {"off-the-screen", R"({"X": 3000, "Y": 2000, "Width": 1600, "Height": 900, "WindowState": 2})"},
        {"above-the-screen", R"({"X": 200, "Y": -600, "Width": 1600, "Height": 900, "WindowState": 2})"}};
    for (const auto& [name, geometry] : stored) {
        settings.Write("ApplicationWindow.json", geometry);
        storesTheRestoredPlace(Play("unmaximise", {QLatin1String(name)}), name);
    }
}
