#pragma once

// A multi-line text box whose background is an embedded bitmap, drawn at the box's top-left corner
// in its own size and kept in place while black text scrolls over it.

#include <QImage>
#include <QPlainTextEdit>

namespace tanvel {

class CBitmapEdit : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit CBitmapEdit(QWidget *parent = nullptr);

    // A number without a bitmap leaves the box without a background.
    void SetBackground(int number);
    int GetBackground() const { return m_resource; }

    // The bottom of the last line that the box shows whole, in the viewport's coordinates; the
    // viewport's height when every line shown fits.
    int WholeLinesBottom() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void DrawBitmap(QPainter &painter) const;

    int m_resource = 0;
    QImage m_bitmap{};
};

} // namespace tanvel
