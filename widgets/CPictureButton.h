#pragma once

// The program's skinned push button: two faces from embedded bitmaps (the first while the pointer is
// over the button or it is pressed, the second otherwise), each with a colour that is not drawn, a
// caption beside or over the face, background and caption colours by state, and an optional
// transparent mode in which the parent window's background shows under it. A flat button with faces
// that the keyboard has moved the focus to wears a gold ring inside its face. Without faces, with
// transparent drawing and caption colours, it serves the pages as a text label.

#include <QColor>
#include <QImage>
#include <QPushButton>
#include <QString>

#include <array>

namespace tanvel {

class CPictureButton : public QPushButton {
    Q_OBJECT

public:
    // Check-box mode is fixed at creation: each click toggles the checked state.
    enum class Mode { Push, CheckBox };

    // Slots of SetColor. "In" is while the pointer is over the button or it is pressed.
    enum ColorIndex : int {
        BackIn = 0,
        TextIn = 1,
        BackOut = 2,
        TextOut = 3,
        BackFocus = 4, // kept for the focused state, not used in drawing
        TextFocus = 5,
    };
    static constexpr int kColorCount = 6;

    // Results of SetBitmaps and SetColor; callers may compare with the plain numbers.
    enum Result : int {
        Ok = 0,
        NoBitmap = 1,      // a bitmap could not be loaded, so its size is unknown
        NoMask = 2,        // the face without its transparent colour could not be built
        BadColorIndex = 3,
    };

    explicit CPictureButton(QWidget *parent = nullptr, Mode mode = Mode::Push);

    // Loads both faces from the embedded bitmaps; second == 0 means no second face. An invalid
    // colour leaves every pixel of its face drawn. On failure both faces are cleared.
    int SetBitmaps(int first, const QColor &firstTransparent, int second, const QColor &secondTransparent);
    // index 0..5 (ColorIndex); anything else returns BadColorIndex and changes nothing.
    int SetColor(int index, const QColor &colour, bool repaint = true);
    QColor GetColor(int index) const;
    // In flat mode, a thin border while the pointer is over the button or it is pressed.
    void SetDrawBorder(bool on, bool repaint = true);
    // Turns transparent drawing on; the parent's background is captured again at the next paint.
    void SetDrawTransparent(bool repaint = true);
    void SetTooltipText(const QString &text);
    // The look of the program's picture buttons: no border, drawn over the parent's background,
    // the two faces with the given colour transparent. Returns what SetBitmaps returns.
    int SetPictureFaces(int first, int second, const QColor &transparent = Qt::white);

    bool IsHovered() const { return m_hovered; }
    bool IsDrawTransparent() const { return m_transparent; }
    bool IsDrawBorder() const { return m_draw_border; }

    QSize sizeHint() const override;

    // The mark of a flat button with faces that has the keyboard focus (reached with Tab).
    static QColor FocusColor() { return QColor(255, 226, 140); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    struct Face {
        int number = 0;
        QColor transparent{};
        QSize size;                   // the 1x face's size: the face's size in logical pixels
        mutable bool pending = false; // image not made yet: Image() makes it
        mutable QImage image;         // ARGB, the transparent colour cleared to alpha 0
        mutable QImage grey; // the same, greyed, made when a disabled button first paints it
        // The face drawn at the ratio of the last paint that was not 1x (null when none could be
        // drawn), and its grey.
        mutable qreal drawn_ratio = 1;
        mutable QImage drawn;
        mutable QImage drawn_grey;
        bool IsNull() const { return size.isEmpty(); }
        const QImage &Image() const;
        // The face (greyed or not) to paint at `ratio`.
        const QImage &At(qreal ratio, bool greyed) const;
    };

    // Reads the face's size; the face itself now, or when first painted.
    static int MakeFace(int number, const QColor &transparent, Face &face, bool now);
    const Face *ChooseFace(bool first) const;
    void SetHovered(bool on);
    void CaptureBackground();
    static void DrawFocusMark(QPainter &painter, const QRect &face);

    std::array<QColor, kColorCount> m_colors{};
    Face m_first{};
    Face m_second{};
    QImage m_background{}; // the parent's background under the button, in transparent mode
    bool m_draw_border = true;
    bool m_transparent = false;
    bool m_hovered = false;
};

} // namespace tanvel
