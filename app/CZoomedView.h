#pragma once

// The main window shown smaller than its own size, on a screen too small for it even at one device
// pixel to the logical pixel. Qt paints widgets no finer than that ratio, so a smaller window is the
// main window set into a graphics scene and shown through a view zoomed out to fit. The view stands
// for the main window on the screen: it carries its caption and icon, and closing it asks the main
// window to close. Dialogs the pages open stay windows of their own, at full size.

#include <QGraphicsView>

class QDialog;
class QGraphicsScene;

namespace tanvel {

class CZoomedView : public QGraphicsView {
    Q_OBJECT

public:
    // Takes `window` (not yet shown, without a parent) into the view at `zoom` (below 1).
    CZoomedView(QDialog &window, double zoom);
    ~CZoomedView() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QDialog &m_window;
    QGraphicsScene *const m_scene;
};

} // namespace tanvel
