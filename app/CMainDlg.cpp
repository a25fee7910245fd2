#include "CMainDlg.h"

#include "BitmapFile.h"
#include "CPageFactory.h"
#include "CPageHost.h"
#include "CPictureButton.h"
#include "CPredictApp.h"
#include "CSwitchPageEvent.h"
#include "BitmapResource.h"
#include "base/Utf8Path.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QIcon>
#include <QMenu>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QShortcut>

#include <filesystem>

namespace tanvel {

namespace {

struct LeftButton {
    const char *id;
    int y;
    int first, second;
    QColor transparent;
    const char *tooltip;
};

// Left column: 158 x 51 at x = 3.
const LeftButton kLeftButtons[] = {
    {"1000", 98, 144, 143, Qt::black, "开始起卦预测"},
    {"1002", 150, 148, 147, Qt::black, "读出以前保存的预测结果"},
    {"1001", 202, 207, 206, QColor(255, 0, 0),
     "查看为您专门制作的个人批命和财运走势，\n由软件开发者提供此项服务。"},
    {"1003", 262, 138, 137, Qt::black, "打开帮助文档"},
    {"1004", 314, 142, 141, Qt::black, "查看本软件的版本等信息"},
    {"1006", 646, 146, 145, Qt::black, "终止本软件的运行"},
    {"1009", 366, 224, 223, Qt::black, "对照实际涨跌，查看以往预测的统计结果"},
};

// F1's topic in "help.chm" for each page; the main window's own topic when no page is shown.
struct PageHelp {
    int step;
    const char *topic;
};
constexpr PageHelp kPageHelp[] = {
    {kStepNone, "mainwin.htm"},    {kStepMethod, "method.htm"},   {kStepTime, "time.htm"},
    {kStepNumber, "number.htm"},   {kStepWord, "word.htm"},       {kStepConfirm, "confirm.htm"},
    {kStepResult, "result.htm"},   {kStepHistory, "history.htm"}, {kStepProfile, "profile.htm"},
    {kStepJournal, "journal.htm"},
};

constexpr const char *kAskCasting = "\r\n\r\n\r\n     是否要中止当前的起卦预测过程？";
constexpr const char *kAskViewing = "\r\n\r\n\r\n       是否要停止当前的查看过程？";
constexpr const char *kAskResult =
    "\r\n\r\n    是否要终止当前的预测过程？\r\n\r\n    如果预测结果未做保存，请点击【取消】，然后保存。";
constexpr const char *kAskExit =
    "\r\n\r\n  您真的要退出吗？\r\n\r\n  如果当前有预测内容未保存，请点击【取消】，保存后再退出。";

} // namespace

namespace {
// On Windows a dialog keeps its minimise button and its taskbar entry, and Qt places a Qt::Window only
// after asking Direct3D which card drives which screen, which loads a graphics stack for nothing.
// X window managers drop a dialog's minimise button, so there the main window stays a Qt::Window.
#ifdef Q_OS_WIN
constexpr Qt::WindowType kMainWindowType = Qt::Dialog;
#else
constexpr Qt::WindowType kMainWindowType = Qt::Window;
#endif
} // namespace

CMainDlg::CMainDlg(CPredictApp &app, CPageFactory &pages, QWidget *parent)
    : QDialog(parent, kMainWindowType | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      m_app(app), m_factory(pages)
{
    setObjectName("102");
    setFixedSize(1000, 700);
    // Run modally, it still blocks no other window: help windows have no owner and stay usable.
    setWindowModality(Qt::WindowModal);
    setWindowTitle(QString::fromUtf8(kCaption));
    setWindowIcon(QIcon(QPixmap::fromImage(LoadBitmapResource(128))));

    CreateControls();
    PlaceControls();
    SkinControls();
    ConnectControls();
    m_page = kStepNone;
}

CMainDlg::~CMainDlg() = default;

void CMainDlg::CreateControls()
{
    m_pages = new CPageHost(this);
    CPictureButton **buttons[] = {&m_start, &m_history, &m_profile, &m_help, &m_about, &m_exit, &m_journal};
    for (std::size_t i = 0; i < std::size(kLeftButtons); ++i) {
        *buttons[i] = new CPictureButton(this);
        (*buttons[i])->setObjectName(kLeftButtons[i].id);
    }
    m_date_label = new CPictureButton(this);
    m_date_label->setObjectName("1075");
}

void CMainDlg::PlaceControls()
{
    m_pages->setGeometry(190, 110, 810, 590);
    m_pages->hide();
    CPictureButton *buttons[] = {m_start, m_history, m_profile, m_help, m_about, m_exit, m_journal};
    for (std::size_t i = 0; i < std::size(kLeftButtons); ++i)
        buttons[i]->setGeometry(3, kLeftButtons[i].y, 158, 51);
    m_date_label->setGeometry(447, 79, 516, 21);
}

void CMainDlg::SkinControls()
{
    CPictureButton *buttons[] = {m_start, m_history, m_profile, m_help, m_about, m_exit, m_journal};
    for (std::size_t i = 0; i < std::size(kLeftButtons); ++i) {
        const LeftButton &b = kLeftButtons[i];
        buttons[i]->SetPictureFaces(b.first, b.second, b.transparent);
        buttons[i]->SetTooltipText(QString::fromUtf8(b.tooltip));
        buttons[i]->setCursor(Qt::PointingHandCursor);
    }
    m_start->setDefault(true);
    // Tab walks the column top to bottom: 结果统计 stands above 退出.
    QWidget::setTabOrder(m_about, m_journal);
    QWidget::setTabOrder(m_journal, m_exit);

    // A picture button without faces serves as the transparent text label of the date header.
    m_date_label->SetDrawBorder(false);
    m_date_label->SetDrawTransparent();
    m_date_label->SetColor(1, QColor(230, 230, 230));
    m_date_label->SetColor(3, QColor(230, 230, 230));
    m_date_label->setFocusPolicy(Qt::NoFocus);
    m_date_label->setAttribute(Qt::WA_TransparentForMouseEvents);
    QFont font("宋体");
    font.setPixelSize(14);
    m_date_label->setFont(font);
    m_date_label->setText(QString());
}

void CMainDlg::ConnectControls()
{
    connect(m_start, &QPushButton::clicked, this, &CMainDlg::OnStart);
    connect(m_history, &QPushButton::clicked, this, &CMainDlg::OnHistory);
    connect(m_profile, &QPushButton::clicked, this, &CMainDlg::OnProfile);
    connect(m_help, &QPushButton::clicked, this, &CMainDlg::OnHelp);
    connect(m_about, &QPushButton::clicked, this, &CMainDlg::OnAbout);
    connect(m_journal, &QPushButton::clicked, this, &CMainDlg::OnJournal);
    auto *f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(f1, &QShortcut::activated, this, &CMainDlg::OnPageHelp);
    connect(m_exit, &QPushButton::clicked, this, [this] {
        if (ExitSteps())
            done(QDialog::Accepted);
    });
}

QString CMainDlg::dateText() const
{
    return m_date_label->text();
}

void CMainDlg::UpdateDateLabel()
{
    m_date_label->setText(QString::fromStdString(DateHeaderText(m_app.m_obj_date, m_app.m_calendar)));
}

bool CMainDlg::AskBeforeLeaving()
{
    const char *question = nullptr;
    if (m_page >= kStepTime && m_page <= kStepConfirm)
        question = kAskCasting;
    else if (m_page == kStepResult)
        question = m_viewing ? kAskViewing : kAskResult;
    return !question || m_app.services().ask(question, false) != 2;
}

void CMainDlg::ShowPage(int step, bool viewing)
{
    QWidget *page = m_factory.CreatePage(step, this, viewing);
    m_pages->RemoveAllPages();
    if (page)
        m_pages->AddPage(page);
    m_page = step;
    m_pages->show();
}

void CMainDlg::OnStart()
{
    // The setup dialog shows before the store opens: it needs the saved predictions only for its
    // date rules, and opens the store itself once it is drawn.
    if (!AskBeforeLeaving())
        return;
    COleDateTime date;
    if (!m_factory.RunSetupDialog(this, date))
        return;
    m_app.SetTargetDate(date);
    UpdateDateLabel();
    m_viewing = false;
    ShowPage(kStepMethod, false);
}

void CMainDlg::OnHistory()
{
    m_app.OpenDatabase(); // as for the start button
    if (!AskBeforeLeaving())
        return;
    m_date_label->setText(QString());
    m_viewing = false;
    ShowPage(kStepHistory, false);
}

void CMainDlg::OnProfile()
{
    if (!AskBeforeLeaving())
        return;
    m_date_label->setText(QString());
    m_viewing = false;
    ShowPage(kStepProfile, false);
}

void CMainDlg::OnJournal()
{
    m_app.OpenDatabase(); // as for the history button
    if (!AskBeforeLeaving())
        return;
    m_date_label->setText(QString());
    m_viewing = false;
    ShowPage(kStepJournal, false);
}

void CMainDlg::OnHelp()
{
    m_app.services().openHelp(PathUtf8(Utf8Path(m_app.programFolder()) / "help.chm"));
}

const char *CMainDlg::HelpTopic(int step)
{
    for (const PageHelp &h : kPageHelp)
        if (h.step == step)
            return h.topic;
    return kPageHelp[0].topic;
}

void CMainDlg::OnPageHelp()
{
    // The book's topic as HTML Help names it: "book.chm::/topic.htm".
    const std::string book = PathUtf8(Utf8Path(m_app.programFolder()) / "help.chm");
    m_app.services().openHelp(book + "::/" + HelpTopic(m_page));
}

void CMainDlg::OnAbout()
{
    m_factory.RunAboutBox(this);
}

void CMainDlg::SwitchPage(int from, int to)
{
    if (to == kStepNone) {
        m_pages->hide();
        m_page = kStepNone;
        return;
    }
    int step = 0;
    bool viewing = false;
    if (from == kStepMethod && to >= 1 && to <= 3)
        step = kStepTime + to - 1;
    else if (from >= kStepTime && from <= kStepWord && to == kStepConfirm)
        step = kStepConfirm;
    else if ((from == kStepConfirm || from == kStepHistory) && to == kStepResult) {
        step = kStepResult;
        viewing = from == kStepHistory;
        if (viewing)
            UpdateDateLabel();
    }
    else if (from == kStepHistory && to == kStepJournal)
        step = kStepJournal;
    if (step == 0)
        return; // not a transition of the table
    m_viewing = viewing;
    ShowPage(step, viewing);
}

bool CMainDlg::event(QEvent *event)
{
    if (event->type() == CSwitchPageEvent::kType) {
        const auto *e = static_cast<CSwitchPageEvent *>(event);
        SwitchPage(e->m_wparam, e->m_lparam);
        return true;
    }
    return QDialog::event(event);
}

bool CMainDlg::ExitSteps()
{
    if (m_closing)
        return true;
    if (m_app.services().ask(kAskExit, false) == 2)
        return false;
    m_closing = true;
    m_pages->RemoveAllPages();
    m_pages->hide();
    m_page = kStepNone;
    m_app.CloseDatabase(); // closes the connection, then writes the backup
    return true;
}

void CMainDlg::reject()
{
    // Escape takes the same way out as the exit button.
    if (ExitSteps())
        done(QDialog::Rejected);
}

void CMainDlg::closeEvent(QCloseEvent *event)
{
    if (ExitSteps())
        event->accept();
    else
        event->ignore();
}

void CMainDlg::contextMenuEvent(QContextMenuEvent *event)
{
    // X11 gives a program no system menu of its own; the about entry lives here instead.
    QMenu menu(this);
    menu.addSeparator();
    menu.addAction(QStringLiteral("关于 tanvel(&A)..."), this, &CMainDlg::OnAbout);
    menu.exec(event->globalPos());
}

void CMainDlg::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    DrawBitmapFile(p, QStringLiteral("gr.bmp"), QRect(0, 0, 1000, 700), event->rect());
}

} // namespace tanvel
