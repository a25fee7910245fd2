#include "CFloorPicture.h"

#include <QPainter>
#include <QTimer>

CFloorPicture::CFloorPicture(const QString &frameFolder, const QString &header, QWidget *parent)
    : QWidget(parent), m_header(header), m_timer(new QTimer(this))
{
    setFixedSize(1000, 700);
    setWindowTitle("tanvel floor picture");
    LoadFrames(frameFolder);
    connect(m_timer, &QTimer::timeout, this, &CFloorPicture::NextFrame);
    m_timer->start(100);
}

void CFloorPicture::LoadFrames(const QString &frameFolder)
{
    m_frames.clear();
    m_frame = 0;
    // The program's own frames when their folder is given, so both sides draw the same pixels.
    const qreal ratio = devicePixelRatioF();
    for (int k = 1; k <= 24 && !frameFolder.isEmpty(); ++k) {
        QImage image(QStringLiteral("%1/%2.bmp").arg(frameFolder).arg(k));
        if (image.isNull())
            continue;
        if (ratio != 1) {
            image = image.scaled(image.size() * ratio, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            image.setDevicePixelRatio(ratio);
        }
        m_frames.push_back(image);
    }
    if (m_frames.empty()) {
        for (int k = 0; k < 24; ++k) {
            QImage image(kSize, kSize, QImage::Format_RGB32);
            image.fill(QColor::fromHsv(k * 15, 160, 200));
            m_frames.push_back(image);
        }
    }
    update();
}

void CFloorPicture::NextFrame()
{
    m_frame = (m_frame + 1) % m_frames.size();
    update(QRect(kPlace, QSize(kSize, kSize)));
}

void CFloorPicture::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawImage(kPlace, m_frames[m_frame]);
    if (!m_header.isEmpty()) {
        QFont font(QStringLiteral("宋体"));
        font.setPixelSize(14);
        painter.setFont(font);
        painter.setPen(QColor(230, 230, 230));
        painter.drawText(kHeader, Qt::AlignCenter, m_header);
    }
}
