/*
 * Draws picture-button faces at any scale as opaque images with a key colour outside the shape.
 * face() paints the shape chosen by kind on a transparent picture of faceSize's logical size,
 * using the colours tone(bright) gives. keyed() then settles the soft edge pixels onto the page
 * ground and turns every fully clear pixel into the key. The shape painters share caption() for
 * shadowed text and captionFont() for spacing short captions.
 */
#include "drawing/Faces.h"

#include "drawing/Draw.h"
#include "drawing/Palette.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

using namespace palette;

namespace {

// The colours of one face: the gradient's top and bottom, the outline, the caption ink and the
// glyph colour.
struct Tone {
    QColor top, bottom, border, ink, glyph;
};

Tone tone(bool bright)
{
    if (bright)
        return {QColor(42, 130, 148), QColor(15, 82, 102), QColor(kGoldBright), QColor(252, 246, 228),
                QColor(kGoldBright)};
    return {QColor(18, 84, 104), QColor(7, 50, 68), QColor(184, 150, 80), QColor(kText), QColor(kGold)};
}

// The face is drawn with smooth edges on a clear image; edge pixels are then settled on the
// page ground (where buttons sit) and the clear outside becomes the transparent colour.
QImage keyed(const QImage &art, QRgb key)
{
    const QColor g(kGround);
    QImage out(art.size(), QImage::Format_RGB32);
    // The ratio is carried over, so the keyed face still reports its logical size.
    out.setDevicePixelRatio(art.devicePixelRatio());
    for (int y = 0; y < art.height(); ++y) {
        const auto *src = reinterpret_cast<const QRgb *>(art.constScanLine(y));
        auto *dst = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < art.width(); ++x) {
            const QRgb s = src[x]; // premultiplied
            const int a = qAlpha(s);
            // Only fully clear pixels take the key. Half-covered edge pixels are blended instead.
            if (a == 0) {
                dst[x] = key;
                continue;
            }
            // The source is premultiplied, so the ground is added in the share the face leaves
            // uncovered. At alpha 128 a ground red of 20 adds 20 × 127 / 255 = 9.
            const int r = qRed(s) + g.red() * (255 - a) / 255;
            const int gr = qGreen(s) + g.green() * (255 - a) / 255;
            const int b = qBlue(s) + g.blue() * (255 - a) / 255;
            QRgb c = qRgb(r, gr, b);
            if ((c & 0xffffff) == (key & 0xffffff)) // would punch a hole in the button
                c = qRgb(r, gr, b ^ 1);
            dst[x] = c;
        }
    }
    return out;
}

QFont captionFont(int pixels, const QString &caption, int spacing)
{
    QFont f = hei(pixels);
    // Captions of one or two characters are spread by `spacing` pixels. Longer ones keep normal
    // spacing so they still fit.
    if (caption.size() <= 2)
        f.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
    return f;
}

void caption(QPainter &p, const QRectF &r, const QString &s, const QFont &f, const Tone &t)
{
    p.setFont(f);
    p.setPen(QColor(0, 0, 0, 140));
    p.drawText(r.translated(1, 1), Qt::AlignCenter, s);
    p.setPen(t.ink);
    p.drawText(r, Qt::AlignCenter, s);
}

void column(QPainter &p, const QString &text, const Tone &t, int glyph)
{
    // The inset of 0.75 keeps the 1.5-pixel outline inside the 158 × 51 face.
    const QRectF body(0.75, 0.75, 156.5, 49.5);
    QLinearGradient fill(0, 0, 0, 51);
    fill.setColorAt(0, t.top);
    fill.setColorAt(1, t.bottom);
    p.setPen(QPen(t.border, 1.5));
    p.setBrush(fill);
    p.drawRoundedRect(body, 9, 9);
    QColor hair = t.border;
    hair.setAlpha(90);
    p.setPen(QPen(hair, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(4.5, 4.5, 149, 42), 6, 6);
    // The divider parts the trigram on the left from the caption area, which starts at x 50.
    p.drawLine(QPointF(47.5, 11), QPointF(47.5, 40));
    draw::trigram(p, QRectF(13, 15.5, 24, 20), glyph, t.glyph.rgb());
    caption(p, QRectF(50, 0, 104, 51), text, captionFont(21, text, 14), t);
}

void small(QPainter &p, const QString &text, const Tone &t)
{
    QLinearGradient fill(0, 0, 0, 31);
    fill.setColorAt(0, t.top);
    fill.setColorAt(1, t.bottom);
    p.setPen(QPen(t.border, 1.25));
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(0.75, 0.75, 83.5, 29.5), 7, 7);
    // A small button wears its two dots; a four-character caption moves them out to the rim, a
    // longer one leaves them off.
    const bool wide = text.size() > 3;
    p.setPen(Qt::NoPen);
    p.setBrush(t.glyph);
    if (text.size() <= 4) {
        p.drawEllipse(QPointF(wide ? 6 : 8, 15.5), 1.6, 1.6);
        p.drawEllipse(QPointF(wide ? 79 : 77, 15.5), 1.6, 1.6);
    }
    // The type shrinks with the caption: 16 pixels for up to three characters, 14 for four and 12
    // beyond that.
    caption(p, QRectF(4, 0, 77, 31), text, captionFont(text.size() > 4 ? 12 : wide ? 14 : 16, text, 6), t);
}

void medallion(QPainter &p, const QString &text, const Tone &t)
{
    const QPointF c(30, 30);
    QRadialGradient fill(c - QPointF(6, 8), 34);
    fill.setColorAt(0, t.top);
    fill.setColorAt(1, t.bottom);
    p.setPen(QPen(t.border, 2));
    p.setBrush(fill);
    p.drawEllipse(c, 28.5, 28.5);
    QColor hair = t.border;
    hair.setAlpha(130);
    p.setPen(QPen(hair, 1));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(c, 24, 24);
    // Eight ticks between radii 24 and 27, offset by 22.5° so that none falls straight up.
    for (int i = 0; i < 8; ++i) {
        p.save();
        p.translate(c);
        p.rotate(i * 45 + 22.5);
        p.drawLine(QPointF(0, -24), QPointF(0, -27));
        p.restore();
    }
    const QFont f = hei(13);
    // The first two characters go on the upper line and the rest on the lower one.
    caption(p, QRectF(0, 15, 60, 15), text.left(2), f, t);
    caption(p, QRectF(0, 30, 60, 15), text.mid(2), f, t);
}

void hint(QPainter &p, const QString &text, const Tone &t)
{
    const QPointF c(13, 12.5);
    QLinearGradient fill(0, 1, 0, 24);
    fill.setColorAt(0, t.top);
    fill.setColorAt(1, t.bottom);
    p.setPen(QPen(t.border, 1.25));
    p.setBrush(fill);
    p.drawEllipse(c, 11, 11);
    QFont f = hei(16, true);
    p.setFont(f);
    p.setPen(t.glyph);
    p.drawText(QRectF(0, 0, 26, 25), Qt::AlignCenter, text);
}

// face() passes `bright` as `chosen`, so the bright face of an option is the one with the dot.
void option(QPainter &p, const Tone &t, bool chosen)
{
    const QPointF c(9, 9);
    p.setPen(QPen(t.border, 1.5));
    p.setBrush(QColor(kWindow));
    p.drawEllipse(c, 7.5, 7.5);
    if (chosen) {
        p.setPen(Qt::NoPen);
        p.setBrush(t.glyph);
        p.drawEllipse(c, 4, 4);
    }
}

} // namespace

QSize faceSize(FaceKind kind)
{
    switch (kind) {
    case FaceKind::Column: return {158, 51};
    case FaceKind::Small: return {85, 31};
    case FaceKind::Medallion: return {60, 60};
    case FaceKind::Hint: return {26, 25};
    case FaceKind::Option: return {18, 18};
    }
    // Reached only for a value outside the enumerators, which gets an empty size.
    return {};
}

QImage face(FaceKind kind, const QString &text, QRgb key, bool bright, int glyph, qreal scale)
{
    QImage art = draw::image(faceSize(kind), scale, QImage::Format_ARGB32_Premultiplied);
    // The clear start matters, because keyed() turns exactly the untouched alpha-0 pixels into the
    // key.
    art.fill(Qt::transparent);
    {
        // Scoped, so painting has finished before keyed() reads the pixels.
        draw::Painter p(&art);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        const Tone t = tone(bright);
        switch (kind) {
        case FaceKind::Column: column(p, text, t, glyph); break;
        case FaceKind::Small: small(p, text, t); break;
        case FaceKind::Medallion: medallion(p, text, t); break;
        case FaceKind::Hint: hint(p, text, t); break;
        case FaceKind::Option: option(p, t, bright); break;
        }
    }
    return keyed(art, key);
}
