#include <QApplication>
#include <gmock/gmock.h>

int main(int argc, char** argv)
{
    // Widgets are tested without a display unless a caller chose a platform (Xvfb runs use xcb).
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
