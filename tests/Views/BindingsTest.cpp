#include "Views/Bindings.h"

#include <QComboBox>
#include <QLabel>
#include <QSignalSpy>
#include <QSlider>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

// A view model that stores what it is given after its own rule: the level in steps of 5.
class Levels : public ObservableObject
{
public:
    int Level() const { return _level; }
    void SetLevel(int value)
    {
        ++Writes;
        SetField(_level, value / 5 * 5, QStringLiteral("Level"));
    }
    QStringList Items() const { return _items; }
    void SetItems(const QStringList& items) { SetField(_items, items, QStringLiteral("Items")); }
    int Index() const { return _index; }
    void SetIndex(int value)
    {
        ++IndexWrites;
        SetField(_index, value, QStringLiteral("Index"));
    }
    bool Ready() const { return _ready; }
    void SetReady(bool value) { SetField(_ready, value, QStringLiteral("Ready")); }
    void RaiseAll() { emit PropertyChanged(QString()); }

    int Writes = 0;
    int IndexWrites = 0;

private:
    int _level = 20;
    QStringList _items{"A", "B", "C"};
    int _index = 1;
    bool _ready = false;
};

constexpr QLatin1StringView Level("Level");
constexpr QLatin1StringView Items("Items");
constexpr QLatin1StringView Index("Index");
constexpr QLatin1StringView Ready("Ready");

} // namespace

TEST(Bindings, ReadOnceThenFollowTheirNames)
{
    Levels source;
    QLabel label;
    Bindings bindings;
    bindings.OneWay(&label, &QLabel::setText, &source, {Level, Ready},
                    [&source] { return QStringLiteral("%1 %2").arg(source.Level()).arg(source.Ready()); });
    EXPECT_EQ(label.text(), "20 0");
    source.SetLevel(31);
    EXPECT_EQ(label.text(), "30 0");
    source.SetReady(true);
    EXPECT_EQ(label.text(), "30 1");

    // The empty name counts as every name; Clear drops the binding.
    label.setText(QString());
    source.RaiseAll();
    EXPECT_EQ(label.text(), "30 1");
    bindings.Clear();
    source.SetLevel(50);
    EXPECT_EQ(label.text(), "30 1");
    EXPECT_EQ(bindings.Count(), 0);
}

TEST(Bindings, AValueTheSourceRoundedNeverLoopsBack)
{
    Levels source;
    QSlider slider;
    slider.setRange(0, 100);
    Bindings bindings;
    bindings.TwoWay(&slider, &source, Level, &Levels::Level, &Levels::SetLevel);
    EXPECT_EQ(slider.value(), 20);
    EXPECT_EQ(source.Writes, 0);

    // The user moves to 33: one write, and the slider shows the stored 30 without writing it again.
    QSignalSpy moved(&slider, &QSlider::valueChanged);
    slider.setValue(33);
    EXPECT_EQ(source.Writes, 1);
    EXPECT_EQ(source.Level(), 30);
    EXPECT_EQ(slider.value(), 30);
    EXPECT_EQ(moved.size(), 1);

    // A change from the source moves the slider silently.
    source.SetLevel(75);
    EXPECT_EQ(slider.value(), 75);
    EXPECT_EQ(source.Writes, 2);
    EXPECT_EQ(moved.size(), 1);
}

TEST(Bindings, RebuildingAListNeverWritesAnIndex)
{
    Levels source;
    QComboBox combo;
    Bindings bindings;
    bindings.SelectedIndex(&combo, &source, Items, &Levels::Items, Index, &Levels::Index, &Levels::SetIndex);
    EXPECT_EQ(combo.count(), 3);
    EXPECT_EQ(combo.currentIndex(), 1);

    source.SetItems({"Refreshing..."});
    EXPECT_EQ(combo.count(), 1);
    EXPECT_EQ(combo.currentIndex(), -1);
    source.SetItems({"X", "Y"});
    EXPECT_EQ(combo.currentIndex(), 1);
    EXPECT_EQ(source.IndexWrites, 0);

    combo.setCurrentIndex(0);
    EXPECT_EQ(source.IndexWrites, 1);
    EXPECT_EQ(source.Index(), 0);
}

TEST(Bindings, AlsoOnRunsTheLastBindingOnAWidgetSignal)
{
    Levels source;
    source.SetReady(true);
    QLabel label;
    QSlider other;
    Bindings bindings;
    bindings.OneWay(&label, &QLabel::setText, &source, Ready,
                    [&] { return QString::number(source.Ready() && other.value() > 5); });
    bindings.AlsoOn(&other, &QSlider::valueChanged);
    EXPECT_EQ(label.text(), "0");
    other.setValue(9);
    EXPECT_EQ(label.text(), "1");
}

// Asked to show, a widget that is not hidden is left as it is (it shows with its parent, and is not
// polished before that); one hidden, or made under a parent already shown, is shown.
TEST(Bindings, VisibleShowsOnlyWhatIsHidden)
{
    Levels source;
    source.SetReady(true);
    QWidget parent;
    auto* child = new QLabel(&parent);
    Bindings bindings;
    bindings.Visible(child, &source, Ready, &Levels::Ready);
    EXPECT_FALSE(child->isHidden());
    EXPECT_FALSE(child->testAttribute(Qt::WA_WState_Polished));
    source.SetReady(false);
    EXPECT_TRUE(child->isHidden());
    source.SetReady(true);
    EXPECT_FALSE(child->isHidden());
    parent.show();
    EXPECT_TRUE(child->isVisible());

    auto* late = new QLabel(&parent);
    EXPECT_TRUE(late->isHidden());
    bindings.Visible(late, &source, Ready, &Levels::Ready);
    EXPECT_TRUE(late->isVisible());
}
