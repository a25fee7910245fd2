#include "CUsePlayerDlg.h"
#include "ScrollBarStyle.h"
#include "CPageHost.h"

#include "BitmapFile.h"
#include "DrawnPictures.h"
#include "BitmapResource.h"
#include "CColorEdit.h"
#include "CPictureButton.h"
#include "ReadingFont.h"
#include "CPredictApp.h"
#include "CSwitchPageEvent.h"
#include "base/GbkText.h"
#include "base/Utf8Path.h"

#include <QFile>
#include <QFileDialog>
#include <QCoreApplication>
#include <QImage>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QSplitter>

#include <filesystem>

namespace tanvel {

namespace {

struct Button {
    const char *id;
    int x, y, width, height;
    int first, second;
};

constexpr Button kButtons[] = {
    {"1104", 251, 548, 85, 31, 208, 209}, // import
    {"1015", 474, 548, 85, 31, 185, 184}, // return
    {"1052", 751, 552, 26, 25, 195, 194}, // help
};

// The chart: points 46 pixels apart from x = 158 (the middle of the first month box), value 0 at
// y = 485, each unit 21 pixels higher.
QPoint ChartPoint(int k, int value) { return {158 + 46 * k, 485 - 21 * value}; }

// GBK bytes of the file as the boxes show them; a CR LF is one line break.
QString Shown(const std::string &gbk)
{
    QString text = QString::fromStdString(GbkToUtf8(gbk));
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

} // namespace

CUsePlayerDlg::CUsePlayerDlg(CPredictApp &app, QObject *owner, QWidget *parent)
    : QWidget(parent), m_app(app), m_owner(owner)
{
    setObjectName("183");
    m_choose_file = [this] { return ChooseFile(); };
    CreateControls();
    PlaceControls();
    SkinControls();
    ConnectControls();
    LoadProfile();
}

void CUsePlayerDlg::CreateControls()
{
    CPictureButton **buttons[] = {&m_import, &m_return, &m_help};
    for (std::size_t i = 0; i < std::size(kButtons); ++i) {
        *buttons[i] = new CPictureButton(this);
        (*buttons[i])->setObjectName(kButtons[i].id);
    }
    CPageHost::SetDefaultButton(this, m_return);
    m_chart_box = new CColorEdit(this);
    m_chart_box->setObjectName("1105");
    m_reading_box = new CColorEdit(this);
    m_reading_box->setObjectName("1106");
    for (std::size_t i = 0; i < m_year_boxes.size(); ++i) {
        m_year_boxes[i] = new CColorEdit(this);
        m_year_boxes[i]->setObjectName(QString::number(1108 + i));
    }
    for (std::size_t k = 0; k < m_month_boxes.size(); ++k) {
        m_month_boxes[k] = new CColorEdit(this);
        m_month_boxes[k]->setObjectName(QString::number(1110 + k));
    }
}

void CUsePlayerDlg::PlaceControls()
{
    setFixedSize(810, 590);
    CPictureButton *buttons[] = {m_import, m_return, m_help};
    for (std::size_t i = 0; i < std::size(kButtons); ++i)
        buttons[i]->setGeometry(kButtons[i].x, kButtons[i].y, kButtons[i].width, kButtons[i].height);
    m_chart_box->setGeometry(95, 24, 658, 168);
    m_reading_box->setGeometry(95, 206, 658, 140);
    m_year_boxes[0]->setGeometry(100, 513, 35, 18);
    m_year_boxes[1]->setGeometry(690, 513, 75, 18);
    for (std::size_t k = 0; k < m_month_boxes.size(); ++k)
        m_month_boxes[k]->setGeometry(145 + 46 * static_cast<int>(k), 513, 25, 18);
}

void CUsePlayerDlg::SkinControls()
{
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(14);
    setFont(font);

    CPictureButton *buttons[] = {m_import, m_return, m_help};
    for (std::size_t i = 0; i < std::size(kButtons); ++i) {
        buttons[i]->SetPictureFaces(kButtons[i].first, kButtons[i].second);
        buttons[i]->setCursor(Qt::PointingHandCursor);
    }

    // The two texts: multi-line, wrapped, scrolled vertically. Typing is allowed and kept nowhere.
    for (CColorEdit *box : {m_chart_box, m_reading_box}) {
        box->setFrameShape(QFrame::NoFrame);
        box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        box->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        box->SetColors(3, 36, 58, 210, 210, 210);
        box->setFont(ReadingFont(14));
        UseProgramScrollBars(box);
    }

    // Year and month boxes: one centred line, scrolled sideways when the text is longer.
    QFont small(QStringLiteral("宋体"));
    small.setPixelSize(12);
    std::vector<CColorEdit *> lines(m_year_boxes.begin(), m_year_boxes.end());
    lines.insert(lines.end(), m_month_boxes.begin(), m_month_boxes.end());
    for (CColorEdit *box : lines) {
        box->setFont(small);
        box->setFrameShape(QFrame::NoFrame);
        box->setLineWrapMode(QPlainTextEdit::NoWrap);
        box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        box->document()->setDocumentMargin(1);
        box->document()->setDefaultTextOption(QTextOption(Qt::AlignHCenter));
        box->SetColors(1, 34, 56, 210, 210, 210);
        box->installEventFilter(this);
    }
}

bool CUsePlayerDlg::eventFilter(QObject *watched, QEvent *event)
{
    // The one-line boxes take no line break: Enter there goes on to the page, as in any one-line box.
    if (event->type() == QEvent::KeyPress && watched != this) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            QCoreApplication::sendEvent(this, event);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void CUsePlayerDlg::ConnectControls()
{
    connect(m_import, &QPushButton::clicked, this, &CUsePlayerDlg::OnImport);
    connect(m_return, &QPushButton::clicked, this, &CUsePlayerDlg::OnReturn);
    connect(m_help, &QPushButton::clicked, this, &CUsePlayerDlg::OnHelp);
}

void CUsePlayerDlg::LoadProfile()
{
    std::string bytes;
    m_app.ReadTextFile(kProfileName, bytes); // a missing file is reported there and leaves no text
    m_profile = ParseProfile(bytes);
    const ProfileFile &p = m_profile;

    m_chart_box->setPlainText(Shown(p.m_chart));
    m_reading_box->setPlainText(Shown(p.m_reading));
    m_year_boxes[0]->setPlainText(p.m_has_year ? QString::number(p.m_start_year) : QString());
    m_year_boxes[1]->setPlainText(p.m_has_year ? QStringLiteral("%1（公历）").arg(p.m_end_year) : QString());
    for (std::size_t k = 0; k < m_month_boxes.size(); ++k)
        m_month_boxes[k]->setPlainText(p.m_has_months ? QString::number(p.m_months[k]) : QString());
    for (std::size_t k = 0; k < m_points.size(); ++k)
        m_points[k] = p.m_has_value[k] ? ChartPoint(static_cast<int>(k), p.m_values[k]) : QPoint();
    update();
}

void CUsePlayerDlg::PrepareImportDialog(QFileDialog &dialog)
{
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(QString::fromUtf8(kFileFilter));
    // Qt's own dialog (where the desktop offers none): names only, since its detail columns keep
    // the desktop's language and formats, and room enough that names are not cut short.
    dialog.setViewMode(QFileDialog::List);
    dialog.resize(720, 440);
    // Its list of places is as narrow as a single icon at first: wide enough for "计算机".
    if (auto *splitter = dialog.findChild<QSplitter *>(QStringLiteral("splitter")))
        splitter->setSizes({150, 570});
}

QString CUsePlayerDlg::ChooseFile()
{
    QFileDialog dialog(this);
    PrepareImportDialog(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

void CUsePlayerDlg::OnImport()
{
    const QString chosen = m_choose_file ? m_choose_file() : QString();
    if (chosen.isEmpty())
        return;
    // Checked before anything is opened: opening a pipe alone would wait for a writer.
    const std::string source = chosen.toStdString();
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::status(Utf8Path(source), ec);
    if (ec || !std::filesystem::is_regular_file(status)) {
        m_app.services().alert(kNotAFile);
        return;
    }
    const std::uintmax_t size = std::filesystem::file_size(Utf8Path(source), ec);
    if (ec || size > kMaxImportBytes) {
        m_app.services().alert(ec ? kImportFailed : kTooLarge);
        return;
    }
    // The page always shows "exp.kx": the chosen file replaces it whole, or not at all.
    const std::string target = PathUtf8(Utf8Path(m_app.dataFolder()) / kProfileName);
    if (!m_app.services().copyFile(source, target)) {
        m_app.services().alert(kImportFailed);
        return;
    }
    LoadProfile();
}

void CUsePlayerDlg::OnHelp()
{
    m_app.services().ask(kHelp, true);
}

void CUsePlayerDlg::OnReturn()
{
    // The main window does not look at the sender when the page area closes.
    PostSwitchPage(m_owner, kStepHistory, kStepNone);
}

void CUsePlayerDlg::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    DrawBitmapFile(p, QStringLiteral("use_player.bmp"), QRect(0, 0, 810, 590), event->rect());

    // Dots first, then the lines over them; nothing where a value is unknown.
    const QImage dot = LoadBitmapResource(210, PaintRatio(p));
    const ProfileFile &f = m_profile;
    for (std::size_t k = 0; k < m_points.size(); ++k)
        if (f.m_has_value[k] && !dot.isNull())
            p.drawImage(m_points[k] - QPoint(5, 5), dot);
    p.setPen(QPen(Qt::white, 1));
    for (std::size_t k = 0; k + 1 < m_points.size(); ++k)
        if (f.m_has_value[k] && f.m_has_value[k + 1])
            p.drawLine(m_points[k], m_points[k + 1]);
}

} // namespace tanvel
