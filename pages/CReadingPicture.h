#pragma once

// The picture of a reading that a user saves or copies to send to friends: phone width (540
// logical pixels drawn at twice the resolution, 1080 pixels), in the program's look, as tall as its
// texts need. From the top: the date lines, the three hexagrams with their names and six lines,
// the texts, the three ratings as bars with their numbers, and at the foot the program's name with
// the reminder that it is no investment advice.

#include "casting/SharedReading.h"

#include <QImage>

class QPainter;

namespace tanvel {

class CReadingPicture {
public:
    static constexpr int kWidth = 540; // logical pixels
    static constexpr int kRatio = 2;   // device pixels per logical pixel
    static constexpr const char *kProgramName = "周易Quillon";
    static constexpr const char *kReminder = "仅供周易研习与自省，不构成投资建议";

    explicit CReadingPicture(SharedReading reading);

    QImage Render() const;

private:
    // Draws the content when p is given, and returns its height either way, so one walk both
    // measures the picture and paints it.
    int Compose(QPainter *p) const;
    int Header(QPainter *p, int y) const;
    int Hexagrams(QPainter *p, int y) const;
    int Section(QPainter *p, int y, const SharedSection &section) const;
    int Ratings(QPainter *p, int y) const;
    int Footer(QPainter *p, int y) const;

    SharedReading m_reading;
};

} // namespace tanvel
