// Button faces: the program's picture buttons carry their caption in the picture.
#pragma once

#include <QColor>
#include <QImage>
#include <QString>

enum class FaceKind {
    Column,    // 158 × 51, the main window's left column
    Small,     // 85 × 31, every page button
    Medallion, // 60 × 60, round
    Hint,      // 26 × 25, the "?" button
    Option,    // 18 × 18, a choice: the bright face is the chosen one
};

QSize faceSize(FaceKind kind);

// One face; `bright` is the face shown while the pointer is over the button or it is pressed.
// Everything outside the button's shape is `key`, the transparent colour; no pixel inside it is.
// `glyph` (trigram lines) marks a left-column button.
// Drawn at `scale` device pixels to the logical one.
QImage face(FaceKind kind, const QString &caption, QRgb key, bool bright, int glyph, qreal scale);
