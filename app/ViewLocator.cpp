/*
 * Maps a view model's class name to a registered factory and calls it. Register and Build both
 * pass names through ViewName, so the two sides meet on the same key; each failure ends in a label
 * instead of a null.
 */
#include "app/ViewLocator.h"

#include "viewmodels/IDockable.h"

#include <QLabel>
#include <exception>

namespace {

QWidget* TextInstead(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

} // namespace

QString ViewLocator::ViewName(const QString& viewModelClassName)
{
    // "ScheduledEventsViewModel" becomes "ScheduledEventsView"; a name without "ViewModel" stays
    // as it is.
    QString name = viewModelClassName;
    return name.replace(QStringLiteral("ViewModel"), QStringLiteral("View"), Qt::CaseSensitive);
}

void ViewLocator::Register(const QString& viewModelClassName, Factory factory)
{
    _factories.insert(ViewName(viewModelClassName), std::move(factory));
}

bool ViewLocator::Match(const QObject* data)
{
    return qobject_cast<const IDockable*>(data) != nullptr;
}

QWidget* ViewLocator::Build(QObject* data, QWidget* parent) const
{
    if (!data)
        return TextInstead(QString::fromLatin1(InvalidDataTypeText), parent);
    // This is the object's own class: a view registered for its base class is not found.
    const QString viewName = ViewName(QString::fromLatin1(data->metaObject()->className()));
    if (viewName.isEmpty())
        return TextInstead(QString::fromLatin1(InvalidDataTypeText), parent);
    const auto found = _factories.constFind(viewName);
    // An empty function counts as not registered, since calling it would throw.
    if (found == _factories.constEnd() || !*found)
        return TextInstead(QString::fromLatin1(NotFoundText) + viewName, parent);
    QWidget* view = nullptr;
    try {
        view = (*found)(data, parent);
    } catch (const std::exception&) {
        // A factory that throws ends like one that returns null.
        view = nullptr;
    }
    if (!view)
        return TextInstead(QString::fromLatin1(CreateInstanceFailedText) + viewName, parent);
    return view;
}
