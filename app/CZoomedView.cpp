#include "CZoomedView.h"

#include <QCloseEvent>
#include <QDialog>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>

#include <cmath>

namespace tanvel {

CZoomedView::CZoomedView(QDialog &window, double zoom) : m_window(window), m_scene(new QGraphicsScene(this))
{
    setScene(m_scene);
    // At the scene's corner; placed once, so showing the dialog does not centre it anew.
    window.move(0, 0);
    m_scene->addWidget(&window);
    m_scene->setSceneRect(QRectF(QPointF(0, 0), window.size()));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
    scale(zoom, zoom);
    setFixedSize(static_cast<int>(std::ceil(window.width() * zoom)), static_cast<int>(std::ceil(window.height() * zoom)));
    setWindowTitle(window.windowTitle());
    setWindowIcon(window.windowIcon());
    // The main window hidden (its exit) ends the program's window on the screen too.
    connect(&window, &QDialog::finished, this, &QWidget::hide);
}

CZoomedView::~CZoomedView()
{
    // The main window belongs to the program, not to the scene.
    if (QGraphicsProxyWidget *proxy = m_window.graphicsProxyWidget())
        proxy->setWidget(nullptr);
}

void CZoomedView::closeEvent(QCloseEvent *event)
{
    // The window manager's close goes to the main window, which asks before it ends.
    event->ignore();
    m_window.close();
}

} // namespace tanvel
