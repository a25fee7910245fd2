#pragma once

// The embedded bitmaps that the widget tests load by number, written by widgets_test_art at build
// time and compiled into the suite under ":/bmp/". Solid faces make the face chosen by a state
// readable from one pixel; the pattern encodes each pixel's own position, so any shift or scaling of
// a copied area shows.

#include <QColor>
#include <QImage>

namespace art {

constexpr int kRed = 9001;    // 20 x 10, kRedColor
constexpr int kBlue = 9002;   // 20 x 10, kBlueColor
constexpr int kWhite = 9003;  // 20 x 10, all white
constexpr int kRing = 9004;   // 20 x 10, kRingColor with a 2-pixel border of kRingKey
constexpr int kPattern = 9005; // 240 x 160, PatternPixel(x, y)
constexpr int kMissing = 9999; // never written

constexpr QRgb kRedColor = 0xffdc2828;
constexpr QRgb kBlueColor = 0xff2828dc;
constexpr QRgb kRingColor = 0xff28c828;
constexpr QRgb kRingKey = 0xffff00ff;
constexpr int kFaceWidth = 20;
constexpr int kFaceHeight = 10;
constexpr int kPatternWidth = 240;
constexpr int kPatternHeight = 160;

constexpr QRgb PatternPixel(int x, int y)
{
    return qRgb(x, y, 60);
}

inline QImage Pattern(int width = kPatternWidth, int height = kPatternHeight)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, PatternPixel(x, y));
    return image;
}

inline QImage Solid(QRgb colour, int width = kFaceWidth, int height = kFaceHeight)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

inline QImage Ring()
{
    QImage image = Solid(kRingKey);
    for (int y = 2; y < kFaceHeight - 2; ++y)
        for (int x = 2; x < kFaceWidth - 2; ++x)
            image.setPixel(x, y, kRingColor);
    return image;
}

} // namespace art
