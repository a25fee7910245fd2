/*
 * Drives one casting page. A ring animation idles on one timer until a cast starts; a cast timer
 * then steps six frames until its tick counter reaches 20, and the cast numbers are combined with
 * an optional stock code sum or market number into upper, lower and line values, which are stored
 * on the app and shown. Two option buttons choose that combination: one shows a code field watched
 * by its own timer, and the other starts an online check. Frame and tick counters live in the
 * CastingCounters shared by reference, so a new page continues where the last one stopped.
 */
#include "CCastingPage.h"

#include "BitmapFile.h"
#include "CPictureButton.h"
#include "CPictureStatic.h"
#include "CPredictApp.h"
#include "CSwitchPageEvent.h"
#include "casting/CastRules.h"
#include "BitmapResource.h"
#include "ReadingFont.h"

#include <QEvent>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>

#include <algorithm>

namespace tanvel {

namespace {

constexpr const char *kRecastQuestion = "\r\n\r\n\r\n            您想重新起卦吗？";
constexpr const char *kAbandonQuestion = "\r\n\r\n\r\n            您想放弃本次起卦吗？";
constexpr const char *kCodeTooLong = "\r\n\r\n\r\n         股票代码不能超出六位数字！";
constexpr const char *kCodeNotSix = "\r\n\r\n    股票代码必须是六位，请重新输入。";
constexpr const char *kOffline = "\r\n\r\n\r\n        请先连接上互联网！";
constexpr const char *kConnecting = "正在连接到服务网站...";
constexpr const char *kMarketReady = "已取得股市行情数据。";
constexpr const char *kEmptyTrigram = "八卦空白.bmp";
constexpr const char *kStockLabel = "is_sel_daima.bmp";

constexpr int kOptionOn = 155;
constexpr int kOptionOff = 172;
constexpr int kCodeLength = 6;

const QRect kLabelRect(474, 34, 133, 35);

QLabel *MakeText(QWidget *parent, const char *number, const QRect &rect, Qt::Alignment alignment)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(number));
    label->setGeometry(rect);
    label->setAlignment(alignment);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor(230, 230, 230));
    label->setPalette(palette);
    return label;
}

void SetOption(CPictureButton *option, bool on)
{
    option->SetBitmaps(on ? kOptionOn : kOptionOff, Qt::white, 0, Qt::white);
}

} // namespace

CCastingPage::CCastingPage(CPredictApp &app, QObject *owner, int step, QString background,
                           const QRect &abandonRect, CastingCounters &counters, QWidget *parent)
    : QWidget(parent), m_app(app), m_owner(owner), m_step(step), m_background(std::move(background)),
      m_counters(counters)
{
    setFixedSize(810, 590);
    QFont font = HeiFont(18);
    setFont(font);

    CreateControls(abandonRect);
    ConnectControls();

    m_online_timer.setInterval(kOnlinePeriod);
    m_idle_timer.setInterval(kIdlePeriod);
    m_cast_timer.setInterval(kCastPeriod);
    m_code_timer.setInterval(kCodePeriod);
    connect(&m_online_timer, &QTimer::timeout, this, &CCastingPage::OnOnlineTick);
    connect(&m_idle_timer, &QTimer::timeout, this, &CCastingPage::OnIdleTick);
    connect(&m_cast_timer, &QTimer::timeout, this, &CCastingPage::OnCastTick);
    connect(&m_code_timer, &QTimer::timeout, this, &CCastingPage::OnCodeTick);

    // The ring stands where the last page of this kind left it until the first tick moves it on.
    m_animation->SetBitmapFile(QStringLiteral("%1.bmp").arg(m_counters.idle_frame), 204, 204, false);
    m_idle_timer.start();
}

QFont CCastingPage::HeavySongFont(int pixelSize)
{
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(pixelSize);
    font.setWeight(QFont::Black);
    return font;
}

// The code field starts hidden and only the stock option shows it. Its event filter feeds
// eventFilter, which runs the length timer only while the field has focus.
void CCastingPage::CreateControls(const QRect &abandonRect)
{
    m_stock_option = AddButton("1046", QRect(412, 15, 18, 18), kOptionOff, 0);
    m_market_option = AddButton("1045", QRect(412, 90, 18, 18), kOptionOff, 0);
    m_stock_help = AddButton("1048", QRect(750, 14, 26, 25), 195, 194);
    m_market_help = AddButton("1049", QRect(750, 90, 26, 25), 195, 194);

    m_code_edit = new QLineEdit(this);
    m_code_edit->setObjectName(QStringLiteral("1047"));
    m_code_edit->setGeometry(607, 40, 83, 22);
    m_code_edit->setFont(HeavySongFont());
    m_code_edit->setFrame(false);
    m_code_edit->setTextMargins(2, 0, 0, 0);
    QPalette palette = m_code_edit->palette();
    // When resource 211 loads it becomes the field's background brush; otherwise the palette's
    // default base stays.
    const QImage codeBack = LoadBitmapResource(211);
    if (!codeBack.isNull())
        palette.setBrush(QPalette::Base, QBrush(QPixmap::fromImage(codeBack)));
    palette.setColor(QPalette::Text, Qt::black);
    m_code_edit->setPalette(palette);
    m_code_edit->installEventFilter(this);
    m_code_edit->hide();

    m_status = MakeText(this, "1096", QRect(476, 112, 260, 32), Qt::AlignLeft | Qt::AlignVCenter);
    m_status->setFont(HeavySongFont());

    m_animation = new CPictureStatic(this);
    m_animation->setObjectName(QStringLiteral("1079"));
    m_animation->setGeometry(102, 42, 204, 204);

    m_gua_name = MakeText(this, "1043", QRect(505, 310, 90, 30), Qt::AlignCenter);
    m_yao_text = MakeText(this, "1044", QRect(615, 433, 90, 30), Qt::AlignCenter);

    m_top_picture = new CPictureStatic(this);
    m_top_picture->setObjectName(QStringLiteral("1017"));
    m_top_picture->setGeometry(514, 353, 74, 53);
    m_bottom_picture = new CPictureStatic(this);
    m_bottom_picture->setObjectName(QStringLiteral("1018"));
    m_bottom_picture->setGeometry(514, 408, 74, 53);
    m_top_picture->SetBitmapFile(QString::fromUtf8(kEmptyTrigram), 74, 53, false);
    m_bottom_picture->SetBitmapFile(QString::fromUtf8(kEmptyTrigram), 74, 53, false);

    // Next stays hidden until FinishCast has a result, and ClearResultDisplay hides it again.
    m_next = AddButton("1039", QRect(560, 530, 85, 31), 169, 161);
    m_next->hide();
    m_abandon = AddButton("1015", abandonRect, 164, 156);
}

void CCastingPage::ConnectControls()
{
    connect(m_stock_option, &QPushButton::clicked, this, &CCastingPage::OnStockOption);
    connect(m_market_option, &QPushButton::clicked, this, &CCastingPage::OnMarketOption);
    connect(m_stock_help, &QPushButton::clicked, this, [this] { OnHelp(false); });
    connect(m_market_help, &QPushButton::clicked, this, [this] { OnHelp(true); });
    connect(m_code_edit, &QLineEdit::textChanged, this, &CCastingPage::OnCodeEdited);
    connect(m_next, &QPushButton::clicked, this, &CCastingPage::OnNext);
    connect(m_abandon, &QPushButton::clicked, this, &CCastingPage::OnAbandon);
}

void CCastingPage::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    DrawBitmapFile(painter, m_background, QRect(0, 0, 810, 590), event->rect());
    // The stock label is drawn only while the stock code way is chosen. The option handlers
    // repaint just kLabelRect when the way changes.
    if (m_peihe_way == kWayStockCode)
        DrawBitmapFile(painter, QString::fromLatin1(kStockLabel), kLabelRect, event->rect());
}

bool CCastingPage::eventFilter(QObject *watched, QEvent *event)
{
    // The length watch runs only while the stock code is being typed.
    if (watched == m_code_edit) {
        if (event->type() == QEvent::FocusIn)
            m_code_timer.start();
        else if (event->type() == QEvent::FocusOut)
            m_code_timer.stop();
    }
    return QWidget::eventFilter(watched, event);
}

void CCastingPage::OnCodeEdited(const QString &text)
{
    // Digits only, whether typed or pasted.
    QString digits;
    for (const QChar ch : text)
        if (ch >= QLatin1Char('0') && ch <= QLatin1Char('9'))
            digits.append(ch);
    if (digits != text) {
        // The cursor moves back by the number of characters dropped: typing 'a' at the end of "12"
        // gives "12a" with the cursor at 3, which becomes 3 - 1 = 2, the end of "12". std::max
        // covers dropped characters that lay after the cursor.
        const int cursor = m_code_edit->cursorPosition() - static_cast<int>(text.size() - digits.size());
        m_code_edit->setText(digits); // comes back here once with digits only
        m_code_edit->setCursorPosition(std::max(0, cursor));
        return;
    }
    // Only text made of digits reaches here; the six-digit limit is left to OnCodeTick.
    m_daima = digits.toStdString();
}

// m_daima is read before trimming, so for one tick it can hold more than six digits. The trimmed
// text then comes back through OnCodeEdited, which sets it again.
void CCastingPage::OnCodeTick()
{
    m_daima = m_code_edit->text().toStdString();
    if (m_code_edit->text().size() > kCodeLength) {
        m_code_edit->setText(m_code_edit->text().left(kCodeLength));
        m_app.services().ask(kCodeTooLong, true);
    }
}

// Refused while a cast runs. With a result on screen the user is asked first, and an answer of 2
// keeps both the result and the option unchanged; otherwise the shown and stored results are
// cleared before the option moves.
bool CCastingPage::OptionClickAllowed()
{
    if (m_busy)
        return false;
    if (HasResult() && m_app.services().ask(kRecastQuestion, false) == 2)
        return false;
    ClearResultDisplay();
    ClearOwnResult();
    m_top_gua = 0;
    return true;
}

void CCastingPage::OnStockOption()
{
    if (!OptionClickAllowed())
        return;
    // Choosing the stock way turns the market option off but does not stop a running online check;
    // OnOnlineTick drops the way only if it is still market.
    if (m_peihe_way == kWayStockCode) {
        m_peihe_way = kWayNone;
        m_code_edit->hide();
        SetOption(m_stock_option, false);
    } else {
        m_peihe_way = kWayStockCode;
        m_code_edit->show();
        m_code_edit->setFocus();
        SetOption(m_stock_option, true);
        SetOption(m_market_option, false);
    }
    update(kLabelRect);
}

void CCastingPage::OnMarketOption()
{
    if (!OptionClickAllowed())
        return;
    if (m_peihe_way == kWayMarket) {
        // A running online check goes on to its end.
        m_peihe_way = kWayNone;
        SetOption(m_market_option, false);
    } else {
        m_peihe_way = kWayMarket;
        m_code_edit->hide();
        SetOption(m_market_option, true);
        SetOption(m_stock_option, false);
        // This text stays until the first online tick replaces or clears it.
        m_status->setText(QString::fromUtf8(kConnecting));
        m_online_timer.start();
    }
    update(kLabelRect);
}

// When offline at any tick, the check stops, the user is warned, and the market way is dropped if
// it is still chosen, so FinishCast then casts without the market number.
void CCastingPage::OnOnlineTick()
{
    if (m_app.services().isOnline()) {
        // From a counter of 1 the text shows for three ticks and goes at the fourth.
        if (m_counters.market_status > 3) {
            m_status->clear();
            m_counters.market_status = 1;
            m_online_timer.stop();
        } else {
            m_status->setText(QString::fromUtf8(kMarketReady));
            ++m_counters.market_status;
        }
        return;
    }
    m_online_timer.stop();
    m_status->clear();
    m_app.services().ask(kOffline, true);
    if (m_peihe_way == kWayMarket)
        m_peihe_way = kWayNone;
    SetOption(m_market_option, false);
}

// Only the stock way needs a full code of exactly six characters, which OnCodeEdited keeps to
// digits; any other way passes.
bool CCastingPage::StockCodeReady()
{
    if (m_peihe_way == kWayStockCode && m_code_edit->text().size() != kCodeLength) {
        m_app.services().ask(kCodeNotSix, true);
        return false;
    }
    return true;
}

void CCastingPage::ClearResultDisplay()
{
    m_gua_name->clear();
    m_yao_text->clear();
    m_top_picture->SetBitmapFile(QString::fromUtf8(kEmptyTrigram), 74, 53, false);
    m_bottom_picture->SetBitmapFile(QString::fromUtf8(kEmptyTrigram), 74, 53, false);
    m_next->hide();
}

// Returns false with no effect while busy or with an incomplete code. m_busy then blocks option
// clicks and new casts until FinishCast clears it. The cast timer is stopped and then started so
// that its first interval counts from now.
bool CCastingPage::StartCast()
{
    if (m_busy || !StockCodeReady())
        return false;
    m_busy = true;
    // The code is summed as it stood here, even if it is edited while the animation runs.
    m_cast_code = m_code_edit->text().toStdString();
    PrepareCast();
    ClearResultDisplay();
    m_idle_timer.stop();
    m_cast_timer.stop();
    m_cast_timer.start();
    return true;
}

// A tick that arrives after the cast ended does nothing. Frames cycle from 0 to 5: starting from
// cast_tick 1, the count reaches 20 after 19 frames, and both counters go back to 0 and 1 for the
// next cast.
void CCastingPage::OnCastTick()
{
    if (!m_busy)
        return;
    m_animation->SetBitmapFile(QStringLiteral("taiji_bagua%1.bmp").arg(m_counters.cast_frame), 204, 204, false);
    m_counters.cast_frame = (m_counters.cast_frame + 1) % 6;
    ++m_counters.cast_tick;
    if (m_counters.cast_tick >= 20) {
        m_counters.cast_frame = 0;
        m_counters.cast_tick = 1;
        FinishCast();
    }
}

void CCastingPage::FinishCast()
{
    m_cast_timer.stop();
    m_idle_timer.start();

    const CastNumbers numbers = TakeNumbers();
    // The way is read now: an online check that failed during the animation has switched it off.
    const int way = m_peihe_way;
    int combination = 0;
    // With no way chosen, the combination stays 0.
    if (way == kWayStockCode)
        combination = StockCodeSum(m_cast_code);
    else if (way == kWayMarket)
        combination = MarketNumber(m_app.m_obj_date);
    const CastResult result = CombineCast(way, numbers.p, numbers.q, combination);
    m_top_gua = result.upper;
    m_bottom_gua = result.lower;
    m_change_yao = result.line;

    // The app builds its current record and main gua from these values. The labels below read back
    // from it, and the pictures do so only when m_pZhuGua is set.
    m_app.SetCurrentRecord(result.upper, result.lower, result.line, MethodText(), CombinationText(way, m_cast_code));

    m_gua_name->setText(QString::fromStdString(m_app.m_current.zhu_gua));
    m_yao_text->setText(QString::fromStdString(m_app.m_current.yao));
    if (m_app.m_pZhuGua) {
        m_top_picture->SetBitmapFile(QString::fromStdString(m_app.m_pZhuGua->GetTopBitmap()), 74, 53, false);
        m_bottom_picture->SetBitmapFile(QString::fromStdString(m_app.m_pZhuGua->GetBottomBitmap()), 74, 53, false);
    }
    m_next->show();
    m_busy = false;
}

// Idle frames run from 1 to 24 and wrap: 24 % 24 + 1 = 1, and 7 % 24 + 1 = 8.
void CCastingPage::OnIdleTick()
{
    m_animation->SetBitmapFile(QStringLiteral("%1.bmp").arg(m_counters.idle_frame), 204, 204, false);
    m_counters.idle_frame = m_counters.idle_frame % 24 + 1;
}

void CCastingPage::OnNext()
{
    PostSwitchPage(m_owner, m_step, kStepConfirm);
}

void CCastingPage::OnAbandon()
{
    // The user is asked only when there is a result, and an answer of 2 keeps the page.
    if (HasResult() && m_app.services().ask(kAbandonQuestion, false) == 2)
        return;
    PostSwitchPage(m_owner, m_step, kStepNone);
}

// There is one help text per option, and each names the current method from MethodName.
void CCastingPage::OnHelp(bool market)
{
    const std::string method = MethodName().toStdString();
    const std::string text =
        market ? "\r\n    当前起卦方法是按" + method +
                     "。\r\n    在这种方法的基础上，可以配合股市行情起卦，这时电脑必须上网。股市行情以当前或上一个交易日为准。"
                     "\r\n\r\n    这种配合起卦方式的优点是，卦象包含有当前股市行情的信息，弥补了用户在起卦时有可能比较随意的缺点，"
                     "明显提高了预测结果的有效性和准确性。"
               : "\r\n    当前起卦方法是按" + method +
                     "。\r\n    在这种方法的基础上，可以配合股票代码起卦，方法是输入您正在操作的一种主要股票的代码。"
                     "\r\n\r\n    这种配合起卦方式的优点是，所得到的预测结果只针对该种股票，针对性和准确性很强。";
    m_app.services().ask(text, true);
}

// The two numbers go to SetPictureFaces. The option buttons pass 0 as the second, and SetOption
// replaces their faces later.
CPictureButton *CCastingPage::AddButton(const char *number, const QRect &rect, int first, int second)
{
    auto *button = new CPictureButton(this);
    button->setObjectName(QString::fromLatin1(number));
    button->setGeometry(rect);
    button->SetPictureFaces(first, second);
    return button;
}

// The seed is taken from the services' clock rather than the system clock, turned into seconds
// since 1970.
CCastRandom CCastingPage::NewRandom()
{
    return CCastRandom(CCastRandom::SecondsSince1970(m_app.services().now()));
}

} // namespace tanvel
