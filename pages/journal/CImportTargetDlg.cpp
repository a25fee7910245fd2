#include "CImportTargetDlg.h"

#include "BitmapFile.h"
#include "CColorEdit.h"
#include "CPictureButton.h"

#include <QApplication>
#include <QComboBox>
#include <QPaintEvent>
#include <QPainter>

namespace tanvel {

namespace {

constexpr int kWidth = 408;
constexpr int kHeight = 270;

} // namespace

QString CImportTargetDlg::TargetName(const std::string &target)
{
    return target.empty() ? QStringLiteral("大盘（未配合股票代码的预测）")
                          : QStringLiteral("股票代码 %1").arg(QString::fromStdString(target));
}

CImportTargetDlg::CImportTargetDlg(const std::vector<std::string> &targets, QWidget *owner)
    : QDialog(owner ? owner : QApplication::activeWindow(), Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName("237");
    setFixedSize(kWidth, kHeight);
    setModal(true);
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(16);
    setFont(font);

    auto *text = new CColorEdit(this);
    text->setObjectName("1048");
    text->setGeometry(26, 30, 360, 110);
    text->setReadOnly(true);
    text->setFrameShape(QFrame::NoFrame);
    text->SetColors(29, 63, 81, 200, 200, 200);
    text->setPlainText(QString::fromUtf8(kQuestion));

    m_choices = new QComboBox(this);
    m_choices->setObjectName("1105");
    m_choices->setGeometry(52, 152, 304, 30);
    for (const std::string &t : targets)
        m_choices->addItem(TargetName(t));

    m_ok = new CPictureButton(this);
    m_ok->setObjectName("1");
    m_ok->setDefault(true);
    m_cancel = new CPictureButton(this);
    m_cancel->setObjectName("2");
    m_ok->setGeometry(92, 215, 85, 31);
    m_ok->SetPictureFaces(167, 159);
    m_cancel->setGeometry(229, 215, 85, 31);
    m_cancel->SetPictureFaces(166, 158);
    connect(m_ok, &QPushButton::clicked, this, [this] { done(1); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { done(2); });
}

int CImportTargetDlg::Choose()
{
    if (QWidget *owner = parentWidget())
        move(owner->geometry().center() - rect().center());
    m_choices->setFocus();
    return exec() == 1 ? m_choices->currentIndex() : -1;
}

void CImportTargetDlg::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    DrawBitmapFile(p, QStringLiteral("use_ask.bmp"), QRect(0, 0, kWidth, kHeight), event->rect());
}

} // namespace tanvel
