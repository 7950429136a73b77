#pragma once

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <string>

// Follows every style change a widget receives after its polish while it lives: each is a second
// polish against the application style sheet (a widget polished and then moved is polished again).
class Repolishes : public QObject
{
public:
    Repolishes() { qApp->installEventFilter(this); }
    ~Repolishes() override { qApp->removeEventFilter(this); }

    // The widgets inside `root`'s window part polished more than once, as "Class#name".
    QStringList Within(const QWidget& root) const
    {
        QStringList found;
        for (const QPointer<QWidget>& widget : _seen)
            if (widget && (widget == &root || root.isAncestorOf(widget)))
                found.append(QString::fromLatin1(widget->metaObject()->className()) + QLatin1Char('#') +
                             widget->objectName());
        return found;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::StyleChange && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->testAttribute(Qt::WA_WState_Polished))
            _seen.append(static_cast<QWidget*>(watched));
        return false;
    }

private:
    QList<QPointer<QWidget>> _seen;
};

// The widgets polished again while `make` builds a pane inside a window, the window is shown and then
// `start` starts the pane's source, joined by commas.
inline std::string RepolishedWhileShown(const std::function<QWidget*(QWidget* window)>& make,
                                        const std::function<void()>& start)
{
    Repolishes repolishes;
    QWidget window;
    window.resize(600, 500);
    QWidget* pane = make(&window);
    window.show();
    QCoreApplication::processEvents();
    start();
    QCoreApplication::processEvents();
    return repolishes.Within(*pane).join(QStringLiteral(", ")).toStdString();
}
