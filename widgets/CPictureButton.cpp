#include "CPictureButton.h"

#include "BitmapFile.h"
#include "BitmapResource.h"
#include "DrawnPictures.h"

#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>

#include <cstdlib>

namespace tanvel {

namespace {

// The face with every pixel of the transparent colour made fully transparent: built once when the
// face is set, so painting is a plain alpha blend.
QImage MaskOut(const QImage &source, const QColor &transparent)
{
    QImage image = source.convertToFormat(QImage::Format_ARGB32);
    if (image.isNull() || !transparent.isValid())
        return image;
    const QRgb key = transparent.rgb() & RGB_MASK;
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if ((line[x] & RGB_MASK) == key)
                line[x] = 0;
    }
    return image;
}

QImage Greyed(const QImage &face)
{
    QImage grey = face;
    for (int y = 0; y < grey.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(grey.scanLine(y));
        for (int x = 0; x < grey.width(); ++x) {
            // Lightened grey, so a disabled face reads as inactive on dark backgrounds too.
            const int v = (qGray(line[x]) + 255) / 2;
            line[x] = qRgba(v, v, v, qAlpha(line[x]));
        }
    }
    return grey;
}

// One-pixel lines on the outermost pixels of box: the first colour on top and left, the second on
// bottom and right.
void Bevel(QPainter &painter, const QRect &box, const QColor &topLeft, const QColor &bottomRight)
{
    painter.setPen(topLeft);
    painter.drawLine(box.topLeft(), box.topRight());
    painter.drawLine(box.topLeft(), box.bottomLeft());
    painter.setPen(bottomRight);
    painter.drawLine(box.bottomLeft(), box.bottomRight());
    painter.drawLine(box.topRight(), box.bottomRight());
}

} // namespace

CPictureButton::CPictureButton(QWidget *parent, Mode mode) : QPushButton(parent)
{
    setFlat(true);
    setCheckable(mode == Mode::CheckBox);
    // Move events without a button held mark the hover when the window becomes active under the pointer.
    setMouseTracking(true);
    const QColor back = palette().color(QPalette::Button);
    const QColor text = palette().color(QPalette::ButtonText);
    m_colors = {back, text, back, text, back, text};
}

int CPictureButton::MakeFace(int number, const QColor &transparent, Face &face, bool now)
{
    BitmapFile file(BitmapResourceName(number));
    if (file.isNull())
        return NoBitmap;
    face.number = number;
    face.transparent = transparent;
    face.size = file.size();
    face.pending = !now;
    if (now) {
        face.image = MaskOut(file.image(), transparent);
        if (face.image.isNull())
            return NoMask;
    }
    return Ok;
}

const QImage &CPictureButton::Face::Image() const
{
    if (pending) {
        pending = false;
        image = MaskOut(LoadBitmapResource(number), transparent);
    }
    return image;
}

const QImage &CPictureButton::Face::At(qreal ratio, bool greyed) const
{
    if (!IsOneToOne(ratio)) {
        if (!SameRatio(drawn_ratio, ratio)) {
            // Keyed as the 1x face is; the drawing keeps the transparent colour exact.
            const QImage source = LoadBitmapResource(number, ratio);
            drawn = IsOneToOne(source.devicePixelRatio()) ? QImage() : MaskOut(source, transparent);
            drawn_grey = {};
            drawn_ratio = ratio;
        }
        if (!drawn.isNull()) {
            if (greyed && drawn_grey.isNull())
                drawn_grey = Greyed(drawn);
            return greyed ? drawn_grey : drawn;
        }
    }
    // Most buttons are never disabled; their grey faces would only take memory.
    if (greyed && grey.isNull())
        grey = Greyed(Image());
    return greyed ? grey : Image();
}

int CPictureButton::SetBitmaps(int first, const QColor &firstTransparent, int second,
                               const QColor &secondTransparent)
{
    Face newFirst;
    Face newSecond;
    // With two faces the first shows only under the pointer (or checked): it is made when first
    // painted, as most buttons of a page are never pointed at.
    int result = MakeFace(first, firstTransparent, newFirst, second == 0);
    if (result == Ok && second != 0)
        result = MakeFace(second, secondTransparent, newSecond, true);
    if (result == Ok) {
        m_first = std::move(newFirst);
        m_second = std::move(newSecond);
    } else {
        m_first = {};
        m_second = {};
    }
    updateGeometry();
    update();
    return result;
}

int CPictureButton::SetColor(int index, const QColor &colour, bool repaint)
{
    if (index < 0 || index >= kColorCount)
        return BadColorIndex;
    m_colors[static_cast<size_t>(index)] = colour;
    if (repaint)
        update();
    return Ok;
}

QColor CPictureButton::GetColor(int index) const
{
    if (index < 0 || index >= kColorCount)
        return {};
    return m_colors[static_cast<size_t>(index)];
}

void CPictureButton::SetDrawBorder(bool on, bool repaint)
{
    m_draw_border = on;
    if (repaint)
        update();
}

void CPictureButton::SetDrawTransparent(bool repaint)
{
    m_transparent = true;
    m_background = {};
    if (repaint)
        update();
}

int CPictureButton::SetPictureFaces(int first, int second, const QColor &transparent)
{
    SetDrawBorder(false);
    SetDrawTransparent();
    return SetBitmaps(first, transparent, second, transparent);
}

void CPictureButton::SetTooltipText(const QString &text)
{
    setToolTip(text);
}

QSize CPictureButton::sizeHint() const
{
    if (m_first.IsNull())
        return QPushButton::sizeHint();
    return m_first.size.expandedTo(m_second.size);
}

const CPictureButton::Face *CPictureButton::ChooseFace(bool first) const
{
    if (m_first.IsNull())
        return nullptr;
    if (first || m_second.IsNull())
        return &m_first;
    return &m_second;
}

void CPictureButton::SetHovered(bool on)
{
    if (m_hovered == on)
        return;
    m_hovered = on;
    update();
}

void CPictureButton::CaptureBackground()
{
    QWidget *parent = parentWidget();
    if (parent == nullptr || size().isEmpty())
        return;
    QImage shot(size(), QImage::Format_ARGB32_Premultiplied);
    shot.fill(Qt::transparent);
    // The parent's own painting only: leaving the children out keeps the button from painting
    // itself into its own background.
    parent->render(&shot, QPoint(), QRegion(geometry()), QWidget::DrawWindowBackground);
    m_background = shot;
}

void CPictureButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const bool checkBox = isCheckable();
    const bool pressed = checkBox ? isChecked() : isDown();
    const bool lit = m_hovered || pressed;
    const bool flat = isFlat();
    QRect r = rect();

    if (!flat && (hasFocus() || isDefault())) {
        painter.setPen(Qt::black);
        painter.drawRect(r.adjusted(0, 0, -1, -1));
        r.adjust(1, 1, -1, -1);
    }

    if (m_transparent) {
        if (m_background.isNull())
            CaptureBackground();
        painter.drawImage(r, m_background, r);
    } else {
        painter.fillRect(r, m_colors[lit ? BackIn : BackOut]);
    }

    const QPalette &pal = palette();
    if (!flat && pressed) {
        painter.setPen(pal.color(QPalette::Dark));
        painter.drawRect(r.adjusted(0, 0, -1, -1));
    } else if (!flat) {
        // Raised: highlight and 3-D light outside and inside on top and left, dark shadow and
        // shadow on bottom and right.
        Bevel(painter, r, pal.color(QPalette::Light), pal.color(QPalette::Shadow));
        Bevel(painter, r.adjusted(1, 1, -1, -1), pal.color(QPalette::Midlight), pal.color(QPalette::Dark));
    } else if (m_draw_border && lit) {
        // Thin: sunken while pressed, raised while only hovered.
        if (pressed)
            Bevel(painter, r, pal.color(QPalette::Dark), pal.color(QPalette::Light));
        else
            Bevel(painter, r, pal.color(QPalette::Light), pal.color(QPalette::Dark));
    }

    // A pushed (not checked) button moves its contents one pixel right and down.
    const QPoint shift = pressed && !checkBox ? QPoint(1, 1) : QPoint(0, 0);
    QRect captionRect = r;
    QRect faceRect;
    if (const Face *face = ChooseFace(checkBox ? isChecked() : lit)) {
        // Placed by the 1x face's size, which is the face's size in logical pixels at any ratio.
        const QSize size = face->size;
        QPoint at;
        if (text().isEmpty()) {
            at = QPoint(r.x() + (r.width() - size.width()) / 2, r.y() + (r.height() - size.height()) / 2);
        } else {
            at = QPoint(r.x() + 3, r.y() + (r.height() - size.height()) / 2);
            captionRect.setLeft(at.x() + size.width());
        }
        painter.drawImage(at + shift, face->At(PaintRatio(painter), !isEnabled()));
        faceRect = QRect(at + shift, size);
    }

    if (!text().isEmpty()) {
        constexpr int flags = Qt::AlignCenter | Qt::TextWordWrap;
        captionRect.translate(shift);
        painter.setFont(font());
        if (isEnabled()) {
            painter.setPen(m_colors[lit ? TextIn : TextOut]);
        } else {
            painter.setPen(pal.color(QPalette::Light));
            painter.drawText(captionRect.translated(1, 1), flags, text());
            painter.setPen(pal.color(QPalette::Dark));
        }
        painter.drawText(captionRect, flags, text());
    }

    if (flat && hasFocus() && window()->testAttribute(Qt::WA_KeyboardFocusChange)) {
        if (!faceRect.isEmpty())
            DrawFocusMark(painter, faceRect);
    } else if (!flat && hasFocus()) {
        QPen dotted(pal.color(QPalette::ButtonText));
        dotted.setStyle(Qt::DotLine);
        painter.setPen(dotted);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(r.adjusted(3, 3, -4, -4));
    }
}

void CPictureButton::DrawFocusMark(QPainter &painter, const QRect &face)
{
    // A bright gold ring just inside the face's rim, in the program's colours; round faces get a
    // round one.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(FocusColor(), 2));
    painter.setBrush(Qt::NoBrush);
    const QRectF ring = QRectF(face).adjusted(3, 3, -3, -3);
    if (std::abs(face.width() - face.height()) <= 2)
        painter.drawEllipse(ring);
    else
        painter.drawRoundedRect(ring, 6, 6);
    painter.restore();
}

void CPictureButton::enterEvent(QEnterEvent *event)
{
    QPushButton::enterEvent(event);
    if (isActiveWindow())
        SetHovered(true);
}

void CPictureButton::leaveEvent(QEvent *event)
{
    QPushButton::leaveEvent(event);
    SetHovered(false);
}

void CPictureButton::mouseMoveEvent(QMouseEvent *event)
{
    const bool over = rect().contains(event->position().toPoint());
    if (over != m_hovered && (!over || isActiveWindow()))
        SetHovered(over);
    QPushButton::mouseMoveEvent(event);
}

void CPictureButton::mousePressEvent(QMouseEvent *event)
{
    // Working with the mouse again: focus marks wait for the next Tab.
    if (window()->testAttribute(Qt::WA_KeyboardFocusChange)) {
        window()->setAttribute(Qt::WA_KeyboardFocusChange, false);
        window()->update();
    }
    QPushButton::mousePressEvent(event);
}

void CPictureButton::focusOutEvent(QFocusEvent *event)
{
    QPushButton::focusOutEvent(event);
    SetHovered(false);
}

// The captured background belongs to the old place and size.
void CPictureButton::moveEvent(QMoveEvent *event)
{
    QPushButton::moveEvent(event);
    m_background = {};
}

void CPictureButton::resizeEvent(QResizeEvent *event)
{
    QPushButton::resizeEvent(event);
    m_background = {};
}

} // namespace tanvel
