// Every picture the program uses, by file name or by embedded resource number.
#pragma once

#include <QImage>
#include <QString>

#include <functional>
#include <vector>

struct Picture {
    QString name; // a file name beside the program, or the number of an embedded bitmap
    QSize size;
    // Draws the picture at `size` logical pixels, `scale` device pixels to each.
    std::function<QImage(QSize, qreal)> make;
};

std::vector<Picture> bitmapFiles();
std::vector<Picture> embeddedBitmaps();

// The maker's web address that the about box opens and embedded bitmap 212 shows.
inline constexpr char kWebAddress[] = "www.tanvel.example";
