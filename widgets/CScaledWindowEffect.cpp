#include "CScaledWindowEffect.h"

#include <QApplication>
#include <QPaintEngine>
#include <QPainter>
#include <QWidget>

#include <algorithm>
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
    // The ratio of what is painted on: the window's backing store, or a picture of it (grab()); a
    // picture at 1x of a part of the window, as a transparent control takes of what lies behind it,
    // is painted as Qt paints it. At ratios of 1 and above Qt's painter scales by itself.
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatio() : 1;
    const qreal painted = std::hypot(painter->deviceTransform().m11(), painter->deviceTransform().m12());
    if (ratio >= 1 || std::abs(painted - ratio) < 1e-3) {
        drawSource(painter);
        return;
    }
    // Qt rounds the window's size in device pixels (350 at 0.75 is 263) and then its logical size
    // back from them (351): scaled by the ratio alone, a window of a fixed size would leave its last
    // column or row bare. Its size as made is scaled to fill the device's pixels, stretched by a
    // fraction of a pixel at most.
    const bool fixed = m_window->minimumSize() == m_window->maximumSize();
    const QSizeF logicalSize = fixed ? m_window->minimumSize() : m_window->size();
    const QSizeF deviceSize(painter->device()->width(), painter->device()->height());
    const auto fill = [ratio](qreal device, qreal logical) {
        const qreal s = logical > 0 ? device / logical : ratio;
        return std::abs(s - ratio) * logical <= 2 ? s : ratio; // a larger device: the ratio alone
    };
    const qreal sx = fill(deviceSize.width(), logicalSize.width());
    const qreal sy = fill(deviceSize.height(), logicalSize.height());
    // Only the part being repainted: the engine clips to it, in device pixels.
    const QRegion device = painter->paintEngine() ? painter->paintEngine()->systemClip() : QRegion();
    QRegion logical = device.isEmpty() ? QRegion(m_window->rect()) : LogicalRegion(device, std::min(sx, sy) / painted);
    logical &= m_window->rect();
    if (logical.isEmpty())
        return;
    painter->save();
    painter->scale(sx / painted, sy / painted);
    // render() puts the region's corner at the offset given: where it is in the window.
    m_window->render(painter, logical.boundingRect().topLeft(), logical,
                     QWidget::DrawWindowBackground | QWidget::DrawChildren);
    painter->restore();
}

} // namespace tanvel
