#include "CUseWordDlg.h"
#include "CPageHost.h"

#include "CPictureButton.h"
#include "CPredictApp.h"
#include "CSwitchPageEvent.h"
#include "base/GbkText.h"
#include "ReadingFont.h"

#include <QLabel>

namespace tanvel {

namespace {

constexpr const char *kMethod = "测字起卦法";
constexpr const char *kHint = "\r\n 提示：\r\n\r\n    请根据直觉，点击选择两字，用来起卦。\r\n    如果您对当前显示的字没有感觉，请点击【更改文字】。";

// The character grid, 3 pixels to the template's dialog unit: columns 29, 46, 62, 79, 95 and rows
// 103, 120, 136, 153, each button 12 x 12 units.
constexpr int kColumns[] = {87, 138, 186, 237, 285};
constexpr int kRows[] = {309, 360, 408, 459};
constexpr int kWordSize = 36;

const QColor kWordText(230, 230, 230);
const QColor kWordLit(236, 200, 110); // the gold of the page's frames, under the pointer

QString ToQString(const std::string &gbk)
{
    return QString::fromStdString(GbkToUtf8(gbk));
}

CPictureButton *MakeButton(QWidget *parent, const QString &number, const QRect &rect, int first, int second)
{
    auto *button = new CPictureButton(parent);
    button->setObjectName(number);
    button->setGeometry(rect);
    button->SetPictureFaces(first, second);
    return button;
}

QLabel *MakePickBox(QWidget *parent, const char *number, const QRect &rect)
{
    auto *box = new QLabel(parent);
    box->setObjectName(QString::fromLatin1(number));
    box->setGeometry(rect);
    box->setAlignment(Qt::AlignCenter);
    QFont font = HeiFont(28);
    box->setFont(font);
    QPalette palette = box->palette();
    palette.setColor(QPalette::WindowText, kWordLit);
    box->setPalette(palette);
    return box;
}

} // namespace

CastingCounters &CUseWordDlg::Counters()
{
    static CastingCounters counters;
    return counters;
}

CUseWordDlg::CUseWordDlg(CPredictApp &app, QObject *owner, QWidget *parent)
    : CCastingPage(app, owner, kStepWord, QStringLiteral("use_word.bmp"), QRect(245, 530, 85, 31), Counters(),
                   parent)
{
    CreateOwnControls();
    // A missing file is reported by the reader, once each; the page opens all the same and offers
    // only what the text holds.
    app.ReadTextFile("jtz.txt", m_jtz_text);
    app.ReadTextFile("ftz.txt", m_ftz_text);
    DrawWords();
}

void CUseWordDlg::CreateOwnControls()
{
    QFont wordFont = HeiFont(24);
    for (int k = 0; k < CCharacterDraw::kWordCount; ++k) {
        const QRect rect(kColumns[k % 5], kRows[k / 5], kWordSize, kWordSize);
        auto *button = MakeButton(this, QString::number(1051 + k), rect, 0, 0);
        button->setFlat(true);
        button->SetDrawBorder(true);
        button->setFont(wordFont);
        button->SetColor(CPictureButton::TextOut, kWordText);
        button->SetColor(CPictureButton::TextIn, kWordLit);
        connect(button, &QPushButton::clicked, this, [this, k] { OnWord(k); });
        m_word_buttons[k] = button;
    }

    m_pick1 = MakePickBox(this, "1071", QRect(558, 213, 39, 39));
    m_pick2 = MakePickBox(this, "1072", QRect(609, 213, 39, 39));

    auto *change = MakeButton(this, QStringLiteral("1016"), QRect(88, 530, 85, 31), 191, 190);
    CPageHost::SetDefaultButton(this, change);
    auto *hint = MakeButton(this, QStringLiteral("1050"), QRect(33, 475, 26, 25), 195, 194);
    connect(change, &QPushButton::clicked, this, &CUseWordDlg::DrawWords);
    connect(hint, &QPushButton::clicked, this, &CUseWordDlg::OnHint);
}

void CUseWordDlg::DrawWords()
{
    // Seeded with the clock's second: two draws within one second offer the same characters.
    CCastRandom random = NewRandom();
    m_draw.Draw(m_jtz_text, random.Next());
    for (int k = 0; k < CCharacterDraw::kWordCount; ++k) {
        m_word_buttons[k]->setText(ToQString(m_draw.m_words[k]));
        // Where the file holds no character there is nothing to pick.
        m_word_buttons[k]->setEnabled(!m_draw.m_words[k].empty());
    }
}

void CUseWordDlg::OnWord(int k)
{
    if (m_busy || m_draw.m_words[k].empty())
        return;
    if (!StockCodeReady())
        return;
    const std::string pick = m_draw.Pick(m_ftz_text, k);
    const int bihua = m_draw.m_word_bihua[k];
    if (m_word1.empty() || !m_word2.empty()) {
        // The first pick, or the first of a new pair: the last pair's result display goes, unasked.
        const bool newPair = !m_word2.empty();
        m_word1 = pick;
        m_bihua1 = bihua;
        m_pick1->setText(ToQString(m_word1));
        if (newPair) {
            m_word2.clear();
            m_bihua2 = 0;
            m_pick2->clear();
            ClearResultDisplay();
        }
        return;
    }
    m_word2 = pick;
    m_bihua2 = bihua;
    m_pick2->setText(ToQString(m_word2));
    StartCast();
}

CCastingPage::CastNumbers CUseWordDlg::TakeNumbers()
{
    return {m_bihua1, m_bihua2};
}

std::string CUseWordDlg::MethodText() const
{
    return std::string(kMethod) + "：" + GbkToUtf8(m_word1) + " " + GbkToUtf8(m_word2);
}

QString CUseWordDlg::MethodName() const
{
    return QString::fromUtf8(kMethod);
}

void CUseWordDlg::ClearOwnResult()
{
    m_word1.clear();
    m_word2.clear();
    m_bihua1 = 0;
    m_bihua2 = 0;
    m_pick1->clear();
    m_pick2->clear();
}

void CUseWordDlg::OnHint()
{
    app().services().ask(kHint, true);
}

} // namespace tanvel
