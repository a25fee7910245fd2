#include "CScaledWindowEffect.h"

#include <QApplication>
#include <QPaintEngine>
#include <QPainter>
#include <QWidget>

#include <cmath>

namespace tanvel {

namespace {

// Gives the effect to each window as it is polished, which happens before its first show.
class WindowWatcher : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject *object, QEvent *event) override
    {
        if (event->type() == QEvent::Polish && object->isWidgetType()) {
            auto *widget = static_cast<QWidget *>(object);
            if (widget->isWindow() && widget->graphicsEffect() == nullptr)
                widget->setGraphicsEffect(new CScaledWindowEffect(widget));
        }
        return false;
    }
};

// The logical pixels behind a region of device pixels at `ratio`, a pixel more all round so that
// edges drawn across a device pixel are drawn whole.
QRegion LogicalRegion(const QRegion &device, qreal ratio)
{
    QRegion logical;
    for (const QRect &r : device)
        logical += QRect(QPoint(int(std::floor(r.left() / ratio)) - 1, int(std::floor(r.top() / ratio)) - 1),
                         QPoint(int(std::ceil((r.right() + 1) / ratio)) + 1, int(std::ceil((r.bottom() + 1) / ratio)) + 1));
    return logical;
}

} // namespace

CScaledWindowEffect::CScaledWindowEffect(QWidget *window) : QGraphicsEffect(window), m_window(window) {}

void CScaledWindowEffect::GiveEveryWindow()
{
    static WindowWatcher *const watcher = [] {
        auto *w = new WindowWatcher(qApp);
        qApp->installEventFilter(w);
        return w;
    }();
    Q_UNUSED(watcher);
}

void CScaledWindowEffect::draw(QPainter *painter)
{
    const qreal ratio = m_window->devicePixelRatioF();
    // What Qt's painter does already: at ratios of 1 and above it scales by itself.
    const qreal painted = std::hypot(painter->deviceTransform().m11(), painter->deviceTransform().m12());
    if (ratio >= 1 || std::abs(painted - ratio) < 1e-3) {
        drawSource(painter);
        return;
    }
    // Only the part being repainted: the engine clips to it, in device pixels.
    const QRegion device = painter->paintEngine() ? painter->paintEngine()->systemClip() : QRegion();
    QRegion logical = device.isEmpty() ? QRegion(m_window->rect()) : LogicalRegion(device, ratio / painted);
    logical &= m_window->rect();
    if (logical.isEmpty())
        return;
    painter->save();
    painter->scale(ratio / painted, ratio / painted);
    // render() puts the region's corner at the offset given: where it is in the window.
    m_window->render(painter, logical.boundingRect().topLeft(), logical,
                     QWidget::DrawWindowBackground | QWidget::DrawChildren);
    painter->restore();
}

} // namespace tanvel
