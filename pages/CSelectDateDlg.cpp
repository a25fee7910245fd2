#include "CSelectDateDlg.h"

#include "BitmapFile.h"
#include "CPictureButton.h"
#include "CPredictApp.h"
#include "casting/CurrentUser.h"
#include "casting/TargetDateRules.h"
#include "base/Utf8Path.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLocale>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <span>

namespace tanvel {

namespace {

constexpr const char *kMale = "男";
constexpr const char *kFemale = "女";
constexpr int kChosen = 155;
constexpr int kNotChosen = 172;

constexpr const char *kDateInfo =
    "\r\n拟测日期：\r\n\r\n    是指要预测其行情走势的股市交易日。\r\n"
    "    拟测日期可以是当天，也可以是今天之后的某一天。\r\n"
    "    但建议最好在三天之内，才能保证预测结果的准确性。";
constexpr const char *kUserInfo =
    "\r\n关于用户性别和用户属相：\r\n\r\n    男性为阳，女性为阴。\r\n"
    "    十二生肖中也各有其阴阳五行的属性。\r\n\r\n"
    "    周易预测是应用太极八卦的阴阳五行之道，故起卦时必须考虑起卦者的性别和属相。";
constexpr const char *kPastDate =
    "\r\n    此日期在今天之前，请重新选择日期。\r\n\r\n"
    "    周易预测是对将来的预测，而非“预测”过去，请用户不要以此来验证软件的准确性。\r\n\r\n"
    "    周易预测的原则是无事勿测，如果持着怀疑或戏耍的态度来验证过去，其结果是没有意义的。\r\n\r\n"
    "    这方面的内容请参考帮助文档。";
constexpr const char *kFarAhead = "\r\n   拟测日期距离今天太长，可能会影响准确性。\r\n\r\n   您真的想继续吗？";
constexpr const char *kAlreadyPredicted =
    "\r\n\r\n    这一天已经做过预测了，请避免重复预测。\r\n\r\n    您真的想对当天再预测一次吗？";
constexpr const char *kOldVersionCaption = "请下载新版本";
constexpr const char *kFileError = "文件错误！";
constexpr const char *kHelpFile = "yuce_help.chm";

// Light text on the dialog's deep teal, framed and selected in the dim gold of its lines; the
// calendar keeps its light page for reading but takes the same heading and selection.
constexpr const char *kFieldStyle =
    "QDateEdit, QComboBox { background: rgb(29, 63, 81); color: rgb(230, 230, 230);"
    " border: 1px solid rgb(150, 125, 70); padding-left: 4px;"
    " selection-background-color: rgb(150, 125, 70); selection-color: white; }"
    "QComboBox QAbstractItemView { background: rgb(29, 63, 81); color: rgb(230, 230, 230);"
    " selection-background-color: rgb(150, 125, 70); selection-color: white; }"
    "QCalendarWidget QWidget#qt_calendar_navigationbar { background: rgb(29, 63, 81); }"
    "QCalendarWidget QToolButton { color: rgb(230, 230, 230); background: transparent; }"
    "QCalendarWidget QAbstractItemView { selection-background-color: rgb(150, 125, 70);"
    " selection-color: white; }";

} // namespace

CSelectDateDlg::CSelectDateDlg(CPredictApp &app, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_date(app.services().now()), m_app(app)
{
    setObjectName("129");
    setFixedSize(kWidth, kHeight);
    // Modal for the main window only: a help window opened from here stays usable.
    setWindowModality(Qt::WindowModal);

    // The order matters: the user is read into the members, then shown.
    CreateControls();
    PlaceControls();
    SkinControls();
    ConnectControls();
    ReadCurrentUser();
    UpdateControls();
}

void CSelectDateDlg::CreateControls()
{
    m_picker = new QDateEdit(this);
    m_picker->setObjectName("1008");
    m_list = new QComboBox(this);
    m_list->setObjectName("1074");
    for (const char *name : kShengxiaoNames)
        m_list->addItem(QString::fromUtf8(name));

    const auto button = [this](const char *id) {
        auto *b = new CPictureButton(this);
        b->setObjectName(id);
        b->setAutoDefault(false);
        return b;
    };
    m_male = button("1072");
    m_female = button("1073");
    m_ok = button("1007");
    m_cancel = button("2");
    m_date_info = button("1092");
    m_user_info = button("1093");
    // Enter means OK, and goes through the same date rules.
    m_ok->setDefault(true);
}

void CSelectDateDlg::PlaceControls()
{
    m_picker->setGeometry(185, 44, 136, 25);
    m_list->setGeometry(185, 134, 136, 25);
    m_male->setGeometry(185, 92, 18, 18);
    m_female->setGeometry(245, 92, 18, 18);
    m_ok->setGeometry(110, 236, 85, 31);
    m_cancel->setGeometry(262, 236, 85, 31);
    m_date_info->setGeometry(329, 44, 26, 25);
    m_user_info->setGeometry(329, 90, 26, 25);
}

void CSelectDateDlg::SkinControls()
{
    QFont font("宋体");
    font.setPixelSize(15);
    m_picker->setFont(font);
    m_list->setFont(font);
    m_picker->setStyleSheet(kFieldStyle);
    m_list->setStyleSheet(kFieldStyle);
    m_picker->setCalendarPopup(true);
    m_picker->setLocale(QLocale(QLocale::Chinese, QLocale::China));
    m_picker->setDisplayFormat("yyyy-MM-dd");
    m_picker->setDateRange(QDate(100, 1, 1), QDate(9999, 12, 31)); // the dates COleDateTime holds
    m_list->setMaxVisibleItems(static_cast<int>(kShengxiaoNames.size()));

    const struct {
        CPictureButton *button;
        int first, second;
    } faces[] = {
        {m_male, kChosen, 0},      {m_female, kNotChosen, 0}, {m_ok, 167, 159},
        {m_cancel, 166, 158},      {m_date_info, 195, 194},   {m_user_info, 195, 194},
    };
    for (const auto &f : faces)
        f.button->SetPictureFaces(f.first, f.second);
}

void CSelectDateDlg::ConnectControls()
{
    connect(m_male, &QPushButton::clicked, this, [this] { SetSex(true); });
    connect(m_female, &QPushButton::clicked, this, [this] { SetSex(false); });
    connect(m_date_info, &QPushButton::clicked, this, [this] { m_app.services().ask(kDateInfo, true); });
    connect(m_user_info, &QPushButton::clicked, this, [this] { m_app.services().ask(kUserInfo, true); });
    connect(m_ok, &QPushButton::clicked, this, &CSelectDateDlg::OnOk);
    connect(m_cancel, &QPushButton::clicked, this, &CSelectDateDlg::reject);
}

void CSelectDateDlg::ReadCurrentUser()
{
    std::string text; // stays empty when the file is missing: a man with no animal
    m_app.ReadTextFile(kCurrentUserFile, text);
    const CurrentUser user = ParseCurrentUser(text);
    m_is_male = user.m_is_male;
    m_sex = m_is_male ? kMale : kFemale;
    m_app.m_sex = m_sex;
    ShowSex();
    m_shengxiao_index = user.m_shengxiao_index;
    if (const char *name = ShengxiaoName(m_shengxiao_index)) {
        m_shengxiao = name;
        m_app.m_shengxiao = m_shengxiao;
    }
}

void CSelectDateDlg::ShowSex()
{
    m_male->SetBitmaps(m_is_male ? kChosen : kNotChosen, Qt::white, 0, Qt::white);
    m_female->SetBitmaps(m_is_male ? kNotChosen : kChosen, Qt::white, 0, Qt::white);
}

void CSelectDateDlg::SetSex(bool male)
{
    m_is_male = male ? 1 : 0;
    m_sex = male ? kMale : kFemale;
    m_app.m_sex = m_sex;
    ShowSex();
}

void CSelectDateDlg::UpdateControls()
{
    m_picker->setDate(QDate(m_date.GetYear(), m_date.GetMonth(), m_date.GetDay()));
    m_list->setCurrentIndex(ShengxiaoName(m_shengxiao_index) ? m_shengxiao_index : -1);
}

void CSelectDateDlg::UpdateMembers()
{
    // The picker holds a day; the time of day stays the one the dialog was made at.
    const QDate day = m_picker->date();
    m_date = COleDateTime(day.year(), day.month(), day.day(), m_date.GetHour(), m_date.GetMinute(),
                          m_date.GetSecond());
    m_shengxiao_index = m_list->currentIndex();
}

void CSelectDateDlg::OnOk()
{
    UpdateMembers();
    if (!MeetsDateRules())
        return;
    WriteCurrentUser();
    UpdateMembers();
    done(1);
}

bool CSelectDateDlg::MeetsDateRules()
{
    CServices &services = m_app.services();
    m_app.OpenDatabase(); // the rules read the saved predictions: OK before the store opened waits
    const HistoryStore &history = m_app.m_history;
    const int loaded = std::clamp(history.m_loaded_count, 0, HistoryStore::kMaxLoaded);
    const TargetDateCheck check = CheckTargetDate(
        services.now(), m_date, std::span(history.m_records).subspan(1, static_cast<std::size_t>(loaded)));

    if (check.IsPast()) {
        services.ask(kPastDate, true);
        return false;
    }
    if (check.IsFarAhead() && services.ask(kFarAhead, false) == 2)
        return false;
    // Asked once for every saved prediction of that day.
    for (int i = 0; i < check.m_saved_same_day; ++i) {
        const int answer = services.ask(kAlreadyPredicted, false);
        OpenHelpOnce();
        if (answer == 2)
            return false;
    }
    if (check.IsBeyondVersion()) {
        services.alert("此软件版本已经过旧，欲预测" + std::to_string(check.m_year) + "年，请下载升级版本。",
                       kOldVersionCaption);
        return false;
    }
    return true;
}

void CSelectDateDlg::OpenHelpOnce()
{
    if (m_help_opened)
        return;
    m_help_opened = true;
    m_app.services().openHelp(PathUtf8(Utf8Path(m_app.programFolder()) / kHelpFile));
}

void CSelectDateDlg::WriteCurrentUser()
{
    const std::filesystem::path path = Utf8Path(m_app.dataFolder()) / kCurrentUserFile;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << FormatCurrentUser(m_is_male, m_shengxiao_index);
    out.close();
    if (!out)
        m_app.services().alert(kFileError);
}

void CSelectDateDlg::reject()
{
    done(2);
}

void CSelectDateDlg::paintEvent(QPaintEvent *event)
{
    // Read at every paint; a missing file leaves the dialog bare.
    QPainter p(this);
    DrawBitmapFile(p, QStringLiteral("select_date.bmp"), QRect(0, 0, kWidth, kHeight), event->rect());
}

} // namespace tanvel
