#include <QApplication>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Orvanta"));

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Orvanta"));
    window.setCentralWidget(new QLabel(QStringLiteral("Orvanta"), &window));
    window.resize(1280, 800);
    window.show();
    return QApplication::exec();
}
