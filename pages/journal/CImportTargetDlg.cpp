/*
 * Runs a modal, frameless dialog that asks which predictions one instrument of a price file should
 * fill. The constructor works out m_readings, the targets the file's code may mean, and m_targets,
 * the combo box entries, which are added in the same order so a combo index is an index into
 * m_targets; Description words the file's case from the same readings. OnOk refuses the empty
 * placeholder and asks again before filling a target outside the readings, and Choose shows the
 * dialog and maps the chosen row back to m_targets.
 */
#include "CImportTargetDlg.h"

#include "BitmapFile.h"
#include "CColorEdit.h"
#include "CPictureButton.h"
#include "CServices.h"
#include "JournalLook.h"

#include <QApplication>
#include <QComboBox>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <tuple>

namespace tanvel {

namespace {

constexpr int kWidth = 408;
constexpr int kHeight = 270;

QString Text(const std::string &utf8)
{
    return QString::fromStdString(utf8);
}

// "600519 贵州茅台", "上证指数 000001".
QString Naming(const PriceInstrument &instrument)
{
    QString text = Text(instrument.code);
    if (!instrument.name.empty())
        text += QLatin1Char(' ') + Text(instrument.name);
    else if (instrument.index)
        text += QStringLiteral(" 指数");
    return text;
}

} // namespace

std::vector<std::string> CImportTargetDlg::Readings(const PriceInstrument &instrument)
{
    if (instrument.code.empty())
        return {};
    // The first reading is always the file's own target.
    std::vector<std::string> readings{instrument.target};
    // A bare 000xxx is 上证指数 and its kin in Shanghai, a stock in Shenzhen.
    if (!instrument.certain && instrument.code.rfind("000", 0) == 0)
        readings.push_back(instrument.index ? instrument.code : std::string());
    return readings;
}

QString CImportTargetDlg::TargetName(const std::string &target)
{
    return target.empty() ? QStringLiteral("大盘") : QStringLiteral("股票 %1").arg(Text(target));
}

QString CImportTargetDlg::TargetPredictions(const std::string &target)
{
    return TargetName(target) + (target.empty() ? QString() : QStringLiteral(" ")) + QStringLiteral("的预测");
}

CImportTargetDlg::CImportTargetDlg(CServices &services, const std::vector<std::string> &targets,
                                   const PriceInstrument &instrument, const QString &fileName, QWidget *owner)
    : QDialog(owner ? owner : QApplication::activeWindow(), Qt::Dialog | Qt::FramelessWindowHint),
      m_services(services), m_instrument(instrument), m_file_name(fileName), m_readings(Readings(instrument))
{
    setObjectName("237");
    setFixedSize(kWidth, kHeight);
    setModal(true);
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(16);
    setFont(font);

    m_text = JournalText(this, "1048", QRect(28, 32, 352, 112), QColor(210, 210, 210), 15, false);
    m_text->setPlainText(Description());

    // The file's own target is offered even when no prediction names it: choosing it fills nothing,
    // which the preview then says. A file that names nothing, or a code it does not say beyond
    // doubt, starts on an empty choice: a guess must not go through on one careless OK.
    const bool named = !instrument.code.empty();
    const bool sure = named && instrument.certain;
    if (!sure)
        m_targets.emplace_back(std::nullopt);
    for (const std::string &t : targets)
        m_targets.emplace_back(t);
    // Readings already among the saved targets are not added twice; the file's own target is
    // appended only when no saved prediction names it.
    for (const std::string &t : m_readings)
        if (std::find(targets.begin(), targets.end(), t) == targets.end())
            m_targets.emplace_back(t);

    m_choices = new QComboBox(this);
    m_choices->setObjectName("1105");
    // Across the frame's width, four pixels in from each side: the market marked as the file's own
    // is the longest choice.
    m_choices->setGeometry(30, 152, 352, 30);
    UseJournalLook(m_choices);
    m_choices->setFont(m_text->font());
    for (const std::optional<std::string> &t : m_targets) {
        QString text = !t ? QStringLiteral("（请选择）")
                          : t->empty() ? QStringLiteral("大盘（未配合股票代码的预测）") : TargetName(*t);
        // Only a sure file marks its own entry; the placeholder never equals a target, so it is
        // never marked.
        if (sure && t == instrument.target)
            text += QStringLiteral("　← 文件所写");
        m_choices->addItem(text);
    }
    // When sure, the code is non-empty, so m_readings holds instrument.target and m_targets does
    // too; the search always finds an entry, and the index is never past the end.
    const auto start = std::find(m_targets.begin(), m_targets.end(),
                                 sure ? std::optional<std::string>(instrument.target) : std::nullopt);
    m_choices->setCurrentIndex(static_cast<int>(start - m_targets.begin()));

    std::tie(m_ok, m_cancel) = AddOkCancel(this, 92, 229, 215);
    connect(m_ok, &QPushButton::clicked, this, &CImportTargetDlg::OnOk);
}

QString CImportTargetDlg::Description() const
{
    const QString file = QStringLiteral("文件：%1\n").arg(m_file_name);
    const PriceInstrument &i = m_instrument;
    // Cases in order: no code at all, an uncertain code with two readings (the 000 prefix), any
    // other uncertain code, and a sure one.
    if (i.code.empty())
        return file + QStringLiteral("没有写明是哪只股票或指数。\n请选定它的行情填入哪些预测：");
    if (!i.certain && m_readings.size() > 1)
        return file + QStringLiteral("代码 %1 没有写明交易所，也没有名称：\n可能是指数，也可能是股票。\n"
                                     "请选定它的行情填入哪些预测：")
                          .arg(Text(i.code));
    if (!i.certain)
        return file + QStringLiteral("代码 %1 只见于文件名，文件里没有写明。\n请选定它的行情填入哪些预测：").arg(Text(i.code));
    return file + QStringLiteral("行情：%1\n将填入%2。\n如果不对，请在下面改选：").arg(Naming(i), TargetPredictions(i.target));
}

std::optional<std::string> CImportTargetDlg::Choose()
{
    // Centred on the owner each time, since the dialog is frameless and fixed in size.
    if (QWidget *owner = parentWidget())
        move(owner->geometry().center() - rect().center());
    m_choices->setFocus();
    // exec returns 1 only through done(1) in OnOk.
    if (exec() != 1)
        return std::nullopt;
    return m_targets[static_cast<std::size_t>(m_choices->currentIndex())]; // OK only with a target
}

void CImportTargetDlg::OnOk()
{
    const int index = m_choices->currentIndex();
    // Picking the placeholder only warns and keeps the dialog open.
    if (index < 0 || !m_targets[static_cast<std::size_t>(index)]) {
        m_services.ask(kChooseFirst, true);
        return;
    }
    const std::string &target = *m_targets[static_cast<std::size_t>(index)];
    // A confirmation is asked only when the file names a code and the chosen target is none of its
    // readings; a file without a code fills any target without asking.
    if (!m_instrument.code.empty() && std::find(m_readings.begin(), m_readings.end(), target) == m_readings.end()) {
        const std::string question = "\r\n\r\n    文件写的是 " + Naming(m_instrument).toStdString() +
                                     " 的行情，\r\n    确定要把它填入" + TargetPredictions(target).toStdString() + "吗？";
        // Any answer other than 1 leaves the dialog open for another choice.
        if (m_services.ask(question, false) != 1)
            return;
    }
    done(1);
}

void CImportTargetDlg::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    // Only the part of the background bitmap inside the exposed rectangle is redrawn.
    DrawBitmapFile(p, QStringLiteral("use_ask.bmp"), QRect(0, 0, kWidth, kHeight), event->rect());
}

} // namespace tanvel
