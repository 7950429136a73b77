#pragma once

#include <QBrush>
#include <QPointer>
#include <QWidget>
#include <functional>

// A control whose whole look comes from a template: a recipe that builds a fresh tree of widgets for one
// control instance, bound to the control's properties. Without a template the control shows nothing and
// reacts to nothing. Named elements of the tree ("Root", ...) belong to that instance alone.
class TemplatedControl : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QBrush Background READ Background WRITE SetBackground NOTIFY BackgroundChanged)
    Q_PROPERTY(QBrush Foreground READ Foreground WRITE SetForeground NOTIFY ForegroundChanged)
    Q_PROPERTY(QBrush BorderBrush READ BorderBrush WRITE SetBorderBrush NOTIFY BorderBrushChanged)

public:
    // Builds the tree of one instance; the control takes ownership of the returned root.
    using ControlTemplate = std::function<QWidget*(TemplatedControl& control)>;

    explicit TemplatedControl(QWidget* parent = nullptr);

    QBrush Background() const { return _background; }
    void SetBackground(const QBrush& brush);
    QBrush Foreground() const { return _foreground; }
    void SetForeground(const QBrush& brush);
    QBrush BorderBrush() const { return _borderBrush; }
    void SetBorderBrush(const QBrush& brush);

    // A new template replaces the tree at once when one was built, else on first polish.
    void SetTemplate(ControlTemplate controlTemplate);
    bool HasTemplate() const { return static_cast<bool>(_template); }
    // Builds the tree now if it is not built yet.
    void ApplyTemplate();
    QWidget* TemplateRoot() const { return _root; }

    // An element of this instance's tree by name, the root included.
    template <typename T = QWidget> T* FindTemplateChild(const QString& name) const
    {
        if (!_root)
            return nullptr;
        if (_root->objectName() == name)
            return qobject_cast<T*>(_root.data());
        return _root->findChild<T*>(name);
    }

signals:
    void BackgroundChanged();
    void ForegroundChanged();
    void BorderBrushChanged();
    void TemplateApplied();

protected:
    bool event(QEvent* event) override;

private:
    void BuildTree();

    QBrush _background;
    QBrush _foreground;
    QBrush _borderBrush;
    ControlTemplate _template;
    QPointer<QWidget> _root;
    bool _applied = false;
};
