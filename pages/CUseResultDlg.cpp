#include "CUseResultDlg.h"
#include "ScrollBarStyle.h"
#include "CPageHost.h"

#include "BitmapFile.h"
#include "CBitmapEdit.h"
#include "CPictureButton.h"
#include "CPictureStatic.h"
#include "CPredictApp.h"
#include "CSwitchPageEvent.h"
#include "CReadingPicture.h"
#include "CUseAdviceDlg.h"
#include "CUseScoreDlg.h"
#include "journal/CJournalBandNotes.h"
#include "journal/JournalRow.h"
#include "ReadingFont.h"
#include "casting/SharedReading.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTextDocument>

namespace tanvel {

namespace {

constexpr int kWidth = 810;
constexpr int kHeight = 590;
const QColor kLabelColour(225, 225, 225);
const QColor kSelectedColour(240, 240, 240);
const QColor kUnselectedColour(170, 170, 170);

constexpr std::array<int, 3> kLabelIds = {1081, 1082, 1083};
constexpr std::array<QRect, 3> kLabelRects = {QRect(185, 32, 90, 20), QRect(344, 32, 90, 20),
                                              QRect(505, 32, 90, 20)};
// Upper then lower picture of the main, mutual and changed hexagram.
constexpr std::array<int, 6> kPictureIds = {1029, 1030, 1031, 1032, 1033, 1034};
constexpr std::array<int, 3> kPictureX = {202, 362, 522};
constexpr int kUpperY = 62;
constexpr int kLowerY = 104;

// Text buttons by selection number; 1..4 feed the text box, 5..7 the analysis box.
constexpr std::array<int, 8> kTextIds = {0, 1084, 1085, 1086, 1087, 1090, 1089, 1088};
constexpr std::array<const char *, 8> kTextCaptions = {"",         "主卦卦辞", "动爻爻辞", "互卦卦辞",
                                                       "变卦卦辞", "主卦分析", "互卦分析", "变卦分析"};
constexpr int kFirstAnalysis = 5;

// The two boxes' text: two whole lines fit the 48-pixel text box.
constexpr int kReadingPixels = 14;
constexpr int kReadingMargin = 4;

void Skin(CPictureButton *button, const QRect &place, int first, int second)
{
    button->setGeometry(place);
    button->SetPictureFaces(first, second);
}

// "\r\n" as the boxes show it.
QString Shown(const QString &text)
{
    return QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

QString Text(const std::string &utf8)
{
    return QString::fromStdString(utf8);
}

} // namespace

CUseResultDlg::CUseResultDlg(CPredictApp &app, QObject *owner, bool viewing, QWidget *parent)
    : QWidget(parent), m_viewing(viewing), m_app(app), m_pOwner(owner)
{
    setObjectName("133");
    CreateControls();
    PlaceControls();
    SkinControls();
    ShowReading();
    ConnectControls();
    CreatePictureButtons();
    if (m_viewing)
        ShowJournalNotes();
    // The page opens on the main hexagram's judgement and analysis.
    OnTextCommand(1084);
    OnTextCommand(1090);
}

void CUseResultDlg::CreateControls()
{
    const auto button = [this](int id) {
        auto *b = new CPictureButton(this);
        b->setObjectName(QString::number(id));
        return b;
    };
    m_hint = button(1052);
    m_save = button(1016);
    m_score = button(1100);
    m_advice = button(1099);
    for (std::size_t k = 1; k < kTextIds.size(); ++k) {
        m_texts[k] = button(kTextIds[k]);
        m_texts[k]->setText(QString::fromUtf8(kTextCaptions[k]));
    }
    m_finish = button(1015);
    CPageHost::SetDefaultButton(this, m_finish);
    for (std::size_t i = 0; i < m_labels.size(); ++i)
        m_labels[i] = button(kLabelIds[i]);

    const auto box = [this](int id) {
        auto *b = new CBitmapEdit(this);
        b->setObjectName(QString::number(id));
        b->setReadOnly(true);
        b->setFrameShape(QFrame::NoFrame);
        b->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        b->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        UseProgramScrollBars(b);
        b->setFont(ReadingFont(kReadingPixels));
        b->document()->setDocumentMargin(kReadingMargin); // keeps the text off the bitmap's frame
        return b;
    };
    m_analysis_box = box(1036);
    m_text_box = box(1035);
    for (std::size_t i = 0; i < m_pictures.size(); ++i) {
        m_pictures[i] = new CPictureStatic(this);
        m_pictures[i]->setObjectName(QString::number(kPictureIds[i]));
    }
}

void CUseResultDlg::PlaceControls()
{
    setGeometry(0, 0, kWidth, kHeight);
    setFixedSize(kWidth, kHeight);
    // The page's own font, 宋体 10 pt, for the text buttons' captions.
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(13);
    setFont(font);
    for (std::size_t column = 0; column < 3; ++column) {
        m_pictures[2 * column]->setGeometry(kPictureX[column], kUpperY, 56, 40);
        m_pictures[2 * column + 1]->setGeometry(kPictureX[column], kLowerY, 56, 40);
    }
}

void CUseResultDlg::SkinControls()
{
    if (m_viewing)
        m_save->hide();
    else
        Skin(m_save, QRect(44, 243, 85, 31), 140, 205);
    if (m_viewing)
        Skin(m_finish, QRect(665, 243, 85, 31), 185, 184);
    else
        Skin(m_finish, QRect(665, 243, 85, 31), 165, 157);
    Skin(m_score, QRect(301, 204, 60, 60), 201, 203);
    Skin(m_advice, QRect(433, 204, 60, 60), 200, 202);
    Skin(m_hint, QRect(721, 319, 26, 25), 195, 194);

    for (std::size_t i = 0; i < m_labels.size(); ++i) {
        CPictureButton *label = m_labels[i];
        label->SetDrawTransparent();
        label->SetDrawBorder(false);
        label->setGeometry(kLabelRects[i]);
        label->SetColor(CPictureButton::TextIn, kLabelColour);
        label->SetColor(CPictureButton::TextOut, kLabelColour);
    }
    m_font = QFont(QStringLiteral("宋体"));
    m_font.setPixelSize(15);
    m_font.setWeight(QFont::Black);
    for (CPictureButton *label : m_labels)
        label->setFont(m_font);

    Select(1, true);
    Select(kFirstAnalysis, false);

    m_text_box->setGeometry(60, 368, 660, 48);
    m_text_box->SetBackground(178);
    m_analysis_box->setGeometry(60, 475, 660, 90);
    m_analysis_box->SetBackground(179);
}

void CUseResultDlg::ShowReading()
{
    const std::array<const CGuaEngine *, 3> hexagrams = {m_app.m_pZhuGua.get(), m_app.m_pHuGua.get(),
                                                          m_app.m_pBianGua.get()};
    static constexpr std::array<const char *, 3> kPrefixes = {"主卦：", "互卦：", "变卦："};
    for (std::size_t i = 0; i < hexagrams.size(); ++i) {
        const CGuaEngine *gua = hexagrams[i];
        if (gua == nullptr)
            continue;
        m_labels[i]->setText(QString::fromUtf8(kPrefixes[i]) + Text(gua->GetGuaName()));
        // The small "L" forms; 130 x 70 of the file, cut off by the 56 x 40 control.
        m_pictures[2 * i]->SetBitmapFile(QStringLiteral("L") + Text(gua->GetTopBitmap()), 130, 70, false);
        m_pictures[2 * i + 1]->SetBitmapFile(QStringLiteral("L") + Text(gua->GetBottomBitmap()), 130, 70, false);
    }
}

void CUseResultDlg::ConnectControls()
{
    if (!m_viewing)
        connect(m_save, &QPushButton::clicked, this, &CUseResultDlg::OnSave);
    connect(m_finish, &QPushButton::clicked, this, &CUseResultDlg::OnFinish);
    connect(m_score, &QPushButton::clicked, this, &CUseResultDlg::OnScore);
    connect(m_advice, &QPushButton::clicked, this, &CUseResultDlg::OnAdvice);
    connect(m_hint, &QPushButton::clicked, this, &CUseResultDlg::OnHint);
    for (std::size_t k = 1; k < kTextIds.size(); ++k) {
        const int id = kTextIds[k];
        connect(m_texts[k], &QPushButton::clicked, this, [this, id] { OnTextCommand(id); });
    }
}

void CUseResultDlg::Select(int k, bool init)
{
    if (init) {
        for (int i = 1; i < static_cast<int>(m_texts.size()); ++i) {
            CPictureButton *b = m_texts[static_cast<std::size_t>(i)];
            const bool analysis = i >= kFirstAnalysis;
            const int column = analysis ? i - kFirstAnalysis : i - 1;
            b->setGeometry(46 + 88 * column, analysis ? 437 : 331, 56, 16);
            b->SetDrawTransparent();
            b->SetDrawBorder(false);
            b->SetColor(CPictureButton::TextIn, kSelectedColour);
        }
    }
    const int first = k < kFirstAnalysis ? 1 : kFirstAnalysis;
    const int last = k < kFirstAnalysis ? kFirstAnalysis - 1 : static_cast<int>(m_texts.size()) - 1;
    for (int i = first; i <= last; ++i)
        m_texts[static_cast<std::size_t>(i)]->SetColor(CPictureButton::TextOut, kUnselectedColour);
    m_texts[static_cast<std::size_t>(k)]->SetColor(CPictureButton::TextOut, kSelectedColour);
}

void CUseResultDlg::OnTextCommand(int control)
{
    const CGuaEngine *zhu = m_app.m_pZhuGua.get();
    const CGuaEngine *hu = m_app.m_pHuGua.get();
    const CGuaEngine *bian = m_app.m_pBianGua.get();
    if (zhu == nullptr || hu == nullptr || bian == nullptr)
        return;
    const auto analysis = [](const char *heading, const CGuaEngine &gua) {
        return QString::fromUtf8(heading) + Text(gua.GetDescription()) + QStringLiteral("\r\n\r\n") +
               QStringLiteral("【梅花易数】") + Text(gua.m_analysis);
    };
    int k = 0;
    switch (control) {
    case 1084: k = 1; m_gua_text = QStringLiteral("【主卦】") + Text(zhu->GetJudgment()); break;
    case 1085: k = 2; m_gua_text = QStringLiteral("【动爻】") + Text(zhu->GetYaoText()); break;
    case 1086: k = 3; m_gua_text = QStringLiteral("【互卦】") + Text(hu->GetJudgment()); break;
    case 1087: k = 4; m_gua_text = QStringLiteral("【变卦】") + Text(bian->GetJudgment()); break;
    case 1090: k = 5; m_analysis_text = analysis("【主卦分析】", *zhu); break;
    case 1089: k = 6; m_analysis_text = analysis("【互卦分析】", *hu); break;
    case 1088: k = 7; m_analysis_text = analysis("【变卦分析】", *bian); break;
    default: return;
    }
    if (k < kFirstAnalysis)
        m_text_box->setPlainText(Shown(m_gua_text));
    else
        m_analysis_box->setPlainText(Shown(m_analysis_text));
    Select(k, false);
}

bool CUseResultDlg::OnSave()
{
    // A failed save has shown the store's own message; the page stays unsaved so the user can try
    // again, and is never told the prediction was kept.
    if (!m_saved) {
        if (!m_app.SaveCurrentRecord())
            return false;
        m_saved = true;
    }
    m_app.services().ask(kSavedText, true);
    return true;
}

void CUseResultDlg::OnFinish()
{
    if (!m_viewing && !m_saved && m_app.services().ask(kSaveQuestion, false) == 1) {
        // The user wanted the prediction kept: a failed save keeps the page, so it is not lost.
        if (!OnSave())
            return;
    }
    PostSwitchPage(m_pOwner, kStepResult, kStepNone);
}

QPoint CUseResultDlg::PopupPosition() const
{
    return m_score->mapToGlobal(QPoint(0, 0)) + QPoint(-156, -200);
}

void CUseResultDlg::ShowJournalNotes()
{
    // Where the save button would be, left of the two medallions.
    m_journal_notes = new CJournalBandNotes(CJournalBandNotes::Layout::Paragraphs, this);
    m_journal_notes->setObjectName("1126");
    m_journal_notes->setGeometry(34, 156, 250, 140);
    m_journal_notes->Show(m_app.m_journal, m_app.m_current.m_scores, PredictionTarget(m_app.m_current), m_app.m_viewed_id);
}

void CUseResultDlg::OnAdvice()
{
    CUseAdviceDlg dlg(m_app, this);
    const QPoint at = PopupPosition();
    dlg.m_pos_x = at.x();
    dlg.m_pos_y = at.y();
    dlg.exec();
}

void CUseResultDlg::OnScore()
{
    CUseScoreDlg dlg(m_app, this);
    const QPoint at = PopupPosition();
    dlg.m_pos_x = at.x();
    dlg.m_pos_y = at.y();
    dlg.exec();
}

void CUseResultDlg::OnHint()
{
    m_app.services().ask(kHintText, true);
}

void CUseResultDlg::CreatePictureButtons()
{
    // Above the finish button, clear of the bagua ring, for a new reading and a saved one alike.
    const struct {
        CPictureButton *CUseResultDlg::*member;
        const char *id;
        int y, first, second;
        const char *tooltip;
    } buttons[] = {
        {&CUseResultDlg::m_save_picture, "1116", 165, 231, 232, "把这次预测保存为一张图片（PNG）"},
        {&CUseResultDlg::m_copy_picture, "1117", 204, 233, 234, "把这次预测作为图片复制到剪贴板"},
    };
    for (const auto &b : buttons) {
        auto *button = new CPictureButton(this);
        button->setObjectName(QString::fromLatin1(b.id));
        Skin(button, QRect(665, b.y, 85, 31), b.first, b.second);
        button->SetTooltipText(QString::fromUtf8(b.tooltip));
        button->setCursor(Qt::PointingHandCursor);
        this->*b.member = button;
    }
    connect(m_save_picture, &QPushButton::clicked, this, &CUseResultDlg::OnSavePicture);
    connect(m_copy_picture, &QPushButton::clicked, this, &CUseResultDlg::OnCopyPicture);
}

QImage CUseResultDlg::ReadingPicture() const
{
    if (!m_app.m_pZhuGua || !m_app.m_pHuGua || !m_app.m_pBianGua)
        return {};
    return CReadingPicture(MakeSharedReading(m_app.m_obj_date, m_app.m_calendar, *m_app.m_pZhuGua, *m_app.m_pHuGua,
                                             *m_app.m_pBianGua, m_app.m_current))
        .Render();
}

QString CUseResultDlg::PictureFolderFile() const
{
    return QDir(QString::fromStdString(m_app.dataFolder())).filePath(QString::fromLatin1(kPictureFolderFile));
}

QString CUseResultDlg::PictureFolder() const
{
    QFile file(PictureFolderFile());
    if (file.open(QIODevice::ReadOnly)) {
        const QString folder = QString::fromUtf8(file.read(4096)).trimmed();
        if (!folder.isEmpty() && QFileInfo(folder).isDir())
            return folder;
    }
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    return QFileInfo(pictures).isDir() ? pictures : QDir::homePath();
}

bool CUseResultDlg::OnSavePicture()
{
    if (!m_app.m_pZhuGua)
        return false;
    const std::string name = SharedPictureName(m_app.m_obj_date, m_app.m_pZhuGua->GetGuaName());
    const std::string suggested = QDir(PictureFolder()).filePath(QString::fromStdString(name)).toStdString();
    const std::string chosen = m_app.services().chooseSaveFile("保存图片", suggested, "PNG 图片 (*.png)");
    if (chosen.empty())
        return false;
    const QString path = QString::fromStdString(WithPngSuffix(chosen));
    // Written whole or not at all: a failed write leaves no half picture behind.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !ReadingPicture().save(&file, "PNG") || !file.commit()) {
        m_app.services().ask(QString::fromUtf8(kPictureFailed).arg(path).toStdString(), true);
        return false;
    }
    // Remembered beside the user's other files; a folder that cannot be remembered costs only the
    // next dialog's starting place.
    QSaveFile folder(PictureFolderFile());
    if (folder.open(QIODevice::WriteOnly)) {
        folder.write(QFileInfo(path).absolutePath().toUtf8() + '\n');
        folder.commit();
    }
    m_app.services().ask(QString::fromUtf8(kPictureSaved).arg(path).toStdString(), true);
    return true;
}

void CUseResultDlg::OnCopyPicture()
{
    const QImage picture = ReadingPicture();
    if (picture.isNull())
        return;
    QGuiApplication::clipboard()->setImage(picture);
    m_app.services().ask(kPictureCopied, true);
}

void CUseResultDlg::paintEvent(QPaintEvent *event)
{
    // Read at every paint; a missing file leaves the page bare.
    QPainter p(this);
    DrawBitmapFile(p, QStringLiteral("use_result.bmp"), QRect(0, 0, kWidth, kHeight), event->rect());
}

} // namespace tanvel
