#include "CFloorPicture.h"

#include <QPainter>
#include <QTimer>

CFloorPicture::CFloorPicture(const QString &frameFolder, QWidget *parent)
    : QWidget(parent), m_timer(new QTimer(this))
{
    setFixedSize(1000, 700);
    setWindowTitle("tanvel floor picture");
    // The program's own frames when their folder is given, so both sides draw the same pixels.
    for (int k = 1; k <= 24 && !frameFolder.isEmpty(); ++k) {
        QImage image(QStringLiteral("%1/%2.bmp").arg(frameFolder).arg(k));
        if (!image.isNull())
            m_frames.push_back(image);
    }
    if (m_frames.empty()) {
        for (int k = 0; k < 24; ++k) {
            QImage image(kSize, kSize, QImage::Format_RGB32);
            image.fill(QColor::fromHsv(k * 15, 160, 200));
            m_frames.push_back(image);
        }
    }
    connect(m_timer, &QTimer::timeout, this, &CFloorPicture::NextFrame);
    m_timer->start(100);
}

void CFloorPicture::NextFrame()
{
    m_frame = (m_frame + 1) % m_frames.size();
    update(QRect(kPlace, QSize(kSize, kSize)));
}

void CFloorPicture::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawImage(QRect(kPlace, QSize(kSize, kSize)), m_frames[m_frame], QRect(0, 0, kSize, kSize));
}
