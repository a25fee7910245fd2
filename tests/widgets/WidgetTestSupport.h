#pragma once

// Shared pieces of the widget tests: a window painted in one colour that stands in for a page and
// its background bitmap, and pixel reading as "#rrggbb" so a failing comparison names the colours.

#include "ShowActive.h"

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include <functional>
#include <string>
#include <utility>

namespace widgettest {

using tanvel::ShowActive;

constexpr QRgb kBackdropColor = 0xff405060;

class Backdrop : public QWidget {
public:
    explicit Backdrop(QRgb colour = kBackdropColor, QSize size = QSize(200, 120)) : m_colour(colour)
    {
        resize(size);
    }
    void SetColour(QRgb colour)
    {
        m_colour = colour;
        update();
    }
    // Called at each paint.
    void SetPainted(std::function<void()> painted) { m_painted = std::move(painted); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter(this).fillRect(rect(), QColor::fromRgb(m_colour));
        if (m_painted)
            m_painted();
    }

private:
    QRgb m_colour;
    std::function<void()> m_painted;
};

inline std::string Rgb(QRgb colour)
{
    return QColor::fromRgb(colour).name().toStdString();
}

// What the widget and its children paint, as a flat RGB image.
inline QImage Shot(QWidget *widget)
{
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

inline std::string At(const QImage &image, int x, int y)
{
    return Rgb(image.pixel(x, y));
}

inline std::string At(const QImage &image, QPoint p)
{
    return At(image, p.x(), p.y());
}

// What is on screen now, as the window system holds it after pending paints: unlike grab(), this
// keeps pixels that a missed repaint left behind.
inline QImage OnScreen(QWidget *window, const QRect &area)
{
    QCoreApplication::processEvents();
    return window->screen()
        ->grabWindow(window->winId(), area.x(), area.y(), area.width(), area.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

} // namespace widgettest
