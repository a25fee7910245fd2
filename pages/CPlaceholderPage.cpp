#include "CPlaceholderPage.h"

#include "CColorEdit.h"
#include "CPictureButton.h"
#include "CSwitchPageEvent.h"

#include <QImage>
#include <QPainter>

namespace tanvel {

CPlaceholderPage::CPlaceholderPage(int step, QString background, QObject *owner)
    : m_step(step), m_background(std::move(background)), m_owner(owner)
{
    setFixedSize(810, 590);

    auto *notice = new CColorEdit(this);
    notice->setObjectName("placeholder");
    notice->setGeometry(225, 230, 360, 90);
    notice->setReadOnly(true);
    notice->setFrameShape(QFrame::NoFrame);
    notice->SetColors(29, 63, 81, 200, 200, 200);
    notice->setPlainText(QStringLiteral("\n    此页面将在后续版本中提供。"));

    auto *back = new CPictureButton(this);
    back->setObjectName("1044");
    back->setGeometry(362, 340, 85, 31);
    back->SetDrawBorder(false);
    back->SetDrawTransparent();
    back->SetBitmaps(164, Qt::white, 156, Qt::white);
    connect(back, &QPushButton::clicked, this, [this] { PostSwitchPage(m_owner, m_step, kStepNone); });
}

void CPlaceholderPage::paintEvent(QPaintEvent *)
{
    const QImage image(m_background);
    if (!image.isNull()) {
        QPainter p(this);
        p.drawImage(QPoint(0, 0), image, QRect(0, 0, 810, 590));
    }
}

} // namespace tanvel
