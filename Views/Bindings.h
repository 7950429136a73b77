#pragma once

#include "Themes/Expander.h"
#include "engine/ObservableObject.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAbstractSlider>
#include <QComboBox>
#include <QHash>
#include <QLatin1StringView>
#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QSignalBlocker>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <initializer_list>
#include <type_traits>
#include <utility>

// Binds widgets to view-model properties by name. Each binding reads its value once when it is made and
// again whenever its source raises one of its names (an empty name counts as every name). Values are
// written to the widgets under a signal blocker, so that a value the view model rounded or refused never
// comes back as a user change; only the user's own changes travel back through a two-way binding.
//
// Getters are either callables without arguments or members of the source (`&ViewModel::Volume`); setters
// are members of the source or callables taking the value.
class Bindings : public QObject
{
    Q_OBJECT

public:
    // The names a binding follows: one name or several (a condition over several properties).
    class Names
    {
    public:
        Names(QLatin1StringView name) : _names{QString(name)} {}
        Names(const QString& name) : _names{name} {}
        Names(std::initializer_list<QLatin1StringView> names)
        {
            for (QLatin1StringView name : names)
                _names.append(QString(name));
        }
        const QStringList& List() const { return _names; }

    private:
        QStringList _names;
    };

    explicit Bindings(QObject* parent = nullptr) : QObject(parent) {}

    // Drops every binding and its connection to the sources.
    void Clear();
    // Runs every binding of `source` again.
    void Refresh(ObservableObject* source);
    int Count() const { return _count; }

    // A value written into a target: `apply(target, value)`, or a member setter of the target.
    template <typename Target, typename Apply, typename Source, typename Getter>
    void OneWay(Target* target, Apply apply, Source* source, const Names& names, Getter getter)
    {
        QPointer<Target> guarded(target);
        Add(source, names, [guarded, apply, source, getter] {
            if (guarded.isNull())
                return;
            const QSignalBlocker blocker(guarded.data());
            std::invoke(apply, guarded.data(), Read(source, getter));
        });
    }

    // As OneWay, but the target's own signals stay on: for templated controls, whose template follows
    // their change signals. Only for targets whose signals lead nowhere back to the source.
    template <typename Target, typename Apply, typename Source, typename Getter>
    void OneWayWithSignals(Target* target, Apply apply, Source* source, const Names& names, Getter getter)
    {
        QPointer<Target> guarded(target);
        Add(source, names, [guarded, apply, source, getter] {
            if (!guarded.isNull())
                std::invoke(apply, guarded.data(), Read(source, getter));
        });
    }

    // The widget is shown while `condition` holds.
    template <typename Source, typename Condition>
    void Visible(QWidget* widget, Source* source, const Names& names, Condition condition)
    {
        OneWay(widget, &Bindings::Show, source, names, condition);
    }
    template <typename Source, typename Condition>
    void Enabled(QWidget* widget, Source* source, const Names& names, Condition condition)
    {
        OneWay(widget, &QWidget::setEnabled, source, names, condition);
    }

    // A slider's value, both ways; the slider's whole number travels as the property's type.
    template <typename Source, typename Getter, typename Setter>
    void TwoWay(QAbstractSlider* slider, Source* source, const Names& names, Getter getter, Setter setter)
    {
        using T = ValueOf<Source, Getter>;
        OneWay(slider, &QAbstractSlider::setValue, source, names,
               [source, getter] { return static_cast<int>(Read(source, getter)); });
        Track(connect(slider, &QAbstractSlider::valueChanged, this,
                      [source = QPointer<Source>(source), setter](int value) {
                          Write(source.data(), setter, static_cast<T>(value));
                      }));
    }

    // A toggle's checked state (toggle button, switch), both ways.
    template <typename Source, typename Getter, typename Setter>
    void TwoWay(QAbstractButton* button, Source* source, const Names& names, Getter getter, Setter setter)
    {
        OneWay(button, &QAbstractButton::setChecked, source, names,
               [source, getter] { return static_cast<bool>(Read(source, getter)); });
        Track(
            connect(button, &QAbstractButton::toggled, this, [source = QPointer<Source>(source), setter](bool checked) {
                Write(source.data(), setter, checked);
            }));
    }

    // A section's open state, both ways.
    template <typename Source, typename Getter, typename Setter>
    void TwoWay(Expander* expander, Source* source, const Names& names, Getter getter, Setter setter)
    {
        OneWay(expander, &Expander::SetIsExpanded, source, names,
               [source, getter] { return static_cast<bool>(Read(source, getter)); });
        Track(connect(expander, &Expander::ExpandedChanged, this,
                      [source = QPointer<Source>(source), setter](bool open) { Write(source.data(), setter, open); }));
    }

    // A list's items and selected index, both ways for the index. The items are rebuilt only when their
    // texts change, and rebuilding them never writes an index back: the bound index is shown again.
    template <typename Source, typename ItemsGetter, typename Getter, typename Setter>
    void SelectedIndex(QComboBox* combo, Source* source, const Names& itemNames, ItemsGetter items,
                       const Names& indexNames, Getter getter, Setter setter)
    {
        QStringList names = itemNames.List();
        names.append(indexNames.List());
        Add(source, names, [guarded = QPointer<QComboBox>(combo), source, items, getter] {
            if (guarded.isNull())
                return;
            const QSignalBlocker blocker(guarded.data());
            SetItems(*guarded, Read(source, items));
            guarded->setCurrentIndex(static_cast<int>(Read(source, getter)));
        });
        using T = ValueOf<Source, Getter>;
        Track(connect(combo, &QComboBox::currentIndexChanged, this,
                      [source = QPointer<Source>(source), setter](int index) {
                          Write(source.data(), setter, static_cast<T>(index));
                      }));
    }

    // As SelectedIndex, with the selected item's text bound instead of its index.
    template <typename Source, typename ItemsGetter, typename Getter, typename Setter>
    void SelectedItem(QComboBox* combo, Source* source, const Names& itemNames, ItemsGetter items,
                      const Names& itemName, Getter getter, Setter setter)
    {
        QStringList names = itemNames.List();
        names.append(itemName.List());
        Add(source, names, [guarded = QPointer<QComboBox>(combo), source, items, getter] {
            if (guarded.isNull())
                return;
            const QSignalBlocker blocker(guarded.data());
            SetItems(*guarded, Read(source, items));
            guarded->setCurrentIndex(guarded->findText(Read(source, getter)));
        });
        Track(connect(combo, &QComboBox::currentIndexChanged, this,
                      [combo, source = QPointer<Source>(source), setter](int index) {
                          Write(source.data(), setter, index < 0 ? QString() : combo->itemText(index));
                      }));
    }

    // Runs the binding made last again whenever `sender` emits `signal` (a condition that also reads a
    // widget's state, such as whether a pop-up is open).
    template <typename Sender, typename Signal> void AlsoOn(Sender* sender, Signal signal)
    {
        if (_last)
            Track(connect(sender, signal, this, [apply = _last] { apply(); }));
    }

    // A connection that goes with the bindings (a button running a command, an edited value).
    template <typename Sender, typename Signal, typename Slot> void On(Sender* sender, Signal signal, Slot slot)
    {
        Track(connect(sender, signal, this, std::move(slot)));
    }

    // `changing` before the model's rows are inserted, removed or reset, `changed` after: for a view that
    // tells the selection changes a change of rows makes from the user's. Bound before the view's
    // selection model exists, so that they run before it follows the rows.
    template <typename Changing, typename Changed>
    void RowChanges(QAbstractItemModel* model, Changing changing, Changed changed)
    {
        On(model, &QAbstractItemModel::rowsAboutToBeInserted, changing);
        On(model, &QAbstractItemModel::rowsInserted, changed);
        On(model, &QAbstractItemModel::rowsAboutToBeRemoved, changing);
        On(model, &QAbstractItemModel::rowsRemoved, changed);
        On(model, &QAbstractItemModel::modelAboutToBeReset, changing);
        On(model, &QAbstractItemModel::modelReset, changed);
    }

    // As RowChanges, with the view's flag set while the rows change and cleared before `changed` runs.
    template <typename Changed> void RowChanges(QAbstractItemModel* model, bool& changing, Changed changed)
    {
        RowChanges(
            model, [&changing] { changing = true; },
            [&changing, changed] {
                changing = false;
                changed();
            });
    }

    // Replaces the items when their texts differ; the current index is the caller's to set.
    static void SetItems(QComboBox& combo, const QStringList& items);

private:
    using Apply = std::function<void()>;

    // setVisible, but for a widget asked to show that is not hidden: it shows already, or will with its
    // parent, and asking it again before the window shows would polish it and lay it out early.
    static void Show(QWidget* widget, bool visible);

    template <typename Source, typename Getter> static decltype(auto) Read(Source* source, const Getter& getter)
    {
        if constexpr (std::is_invocable_v<const Getter&>)
            return std::invoke(getter);
        else
            return std::invoke(getter, source);
    }
    template <typename Source, typename Setter, typename Value>
    static void Write(Source* source, const Setter& setter, Value&& value)
    {
        if (source == nullptr)
            return;
        if constexpr (std::is_member_function_pointer_v<Setter>)
            std::invoke(setter, source, std::forward<Value>(value));
        else
            std::invoke(setter, std::forward<Value>(value));
    }

    template <typename Source, typename Getter>
    using ValueOf = std::remove_cvref_t<decltype(Read(std::declval<Source*>(), std::declval<const Getter&>()))>;

    void Add(ObservableObject* source, const Names& names, Apply apply) { Add(source, names.List(), std::move(apply)); }
    void Add(ObservableObject* source, const QStringList& names, Apply apply);
    void Track(QMetaObject::Connection connection) { _widgetConnections.append(connection); }
    void Dispatch(ObservableObject* source, const QString& name);

    struct SourceBindings
    {
        QPointer<ObservableObject> Source;
        QMetaObject::Connection Connection;
        QList<Apply> All;
        QHash<QString, QList<qsizetype>> ByName;
    };
    QList<SourceBindings> _sources;
    QList<QMetaObject::Connection> _widgetConnections;
    Apply _last;
    int _count = 0;
};
