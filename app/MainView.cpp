/*
 * Puts the dock host into a layout and lays the overlay over it as a sibling outside that layout,
 * which is why the overlay's geometry is set by hand. Refresh is the one path from the view model
 * to the screen: a property name comes in, and the matching part is read again. The constructor
 * runs it once for each of the three properties it knows.
 */
#include "app/MainView.h"

#include "app/DockHost.h"
#include "app/ViewLocator.h"
#include "viewmodels/MainWindowPropertyNames.h"
#include "viewmodels/MainWindowViewModel.h"

#include <QPainter>
#include <QVBoxLayout>

namespace {

// Near black at 90 %, over the whole docking area; it takes every press, so nothing under it does.
class OverlayPanel : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setOpacity(0.9);
        painter.fillRect(rect(), QColor(0xFF111111u));
    }
};

} // namespace

// `views` is kept as a reference and used whenever the overlay content changes, so it must outlive
// this view.
MainView::MainView(MainWindowViewModel* viewModel, const ViewLocator& views, QWidget* parent)
    : QWidget(parent), _viewModel(viewModel), _views(views)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(DockMargin, DockMargin, DockMargin, DockMargin);
    _host = new DockHost(views, this);
    layout->addWidget(_host);

    // Made after the host, so it starts above it in the stacking order.
    _overlay = new OverlayPanel(this);
    // Presses that the overlay ignores would otherwise travel on to this widget, its parent.
    _overlay->setAttribute(Qt::WA_NoMousePropagation);
    auto* overlayLayout = new QVBoxLayout(_overlay);
    overlayLayout->setContentsMargins(0, 0, 0, 0);
    _overlay->hide();

    if (_viewModel) {
        connect(_viewModel, &MainWindowViewModel::PropertyChanged, this, &MainView::Refresh);
        Refresh(MainWindowProperty::Layout);
        Refresh(MainWindowProperty::OverlayViewModel);
        Refresh(MainWindowProperty::OverlayViewModelVisible);
    }
}

void MainView::Refresh(const QString& name)
{
    if (!_viewModel)
        return;
    if (name == MainWindowProperty::Layout) {
        _host->SetLayout(_viewModel->Layout(), _viewModel->DockFactory());
    } else if (name == MainWindowProperty::OverlayViewModel) {
        // Deleting the old view also takes it out of the overlay's layout. The pointer is cleared
        // at once, since there may be no new content to replace it.
        delete _overlayContent;
        _overlayContent = nullptr;
        if (ViewModelBase* content = _viewModel->OverlayViewModel()) {
            _overlayContent = _views.Build(content, _overlay);
            _overlay->layout()->addWidget(_overlayContent);
        }
    } else if (name == MainWindowProperty::OverlayViewModelVisible) {
        _overlay->setVisible(_viewModel->OverlayViewModelVisible());
        // isVisible() is also false while the window itself is not yet shown; resizeEvent then
        // supplies the geometry.
        if (_overlay->isVisible()) {
            _overlay->setGeometry(rect());
            _overlay->raise();
            // Moves the keyboard to the overlay, as covering a pane does not take the focus from
            // it.
            if (_overlayContent)
                _overlayContent->setFocus();
        }
    }
}

void MainView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    _overlay->setGeometry(rect());
}
