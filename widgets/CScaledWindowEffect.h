#pragma once

// A window drawn whole on a screen of fewer device pixels than logical ones (a scale below 1, where
// a small screen needs the program smaller). Qt places, sizes and hit-tests such a window at its
// scale, but its painter never draws smaller than one device pixel to the logical one, so a widget
// would paint at full size into the smaller window and be cut off. This effect, given to every
// window, paints the window and its children through a painter scaled to the window's ratio: the
// pictures are drawn for that ratio (PaintRatio), the text at the scaled size. At a ratio of 1 or
// more it leaves painting to Qt.

#include <QGraphicsEffect>

namespace tanvel {

class CScaledWindowEffect : public QGraphicsEffect {
    Q_OBJECT

public:
    explicit CScaledWindowEffect(QWidget *window);

    // From now on every window the program shows gets the effect, before its first paint.
    static void GiveEveryWindow();

protected:
    void draw(QPainter *painter) override;

private:
    QWidget *const m_window;
};

} // namespace tanvel
