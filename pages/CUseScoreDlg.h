#pragma once

// The three ratings (卦象综评) of the current reading as bars that grow, one rating unit every
// 50 ms, to their values, changing colour as they pass 26, 51 and 76. A pop-up opened from the
// result page; a double click on the window closes it (1), as does Esc (2).

#include <QColor>
#include <QDialog>

#include <array>

class QPainter;
class QTimer;

namespace tanvel {

class CColorEdit;
class CJournalBandNotes;
class CPictureButton;
class CPredictApp;

class CUseScoreDlg : public QDialog {
    Q_OBJECT

public:
    static constexpr int kTimerPeriod = 50; // ms, one rating unit per tick
    static constexpr const char *kExplanation =
        "\r\n    说明：此三项评测只针对使用者的实际情况，而非针对整个股市和所有股民，所以只适合使用者本人。"
        "\r\n\r\n    如果使用者在起卦时选择了“配合股票代码起卦”，则此三项评测只针对该股票而言。"
        "\r\n\r\n    请将此三项评测结合【决策建议】中的内容来理解。";

    // Bars stand on this line; a rating of 100 would be 150 pixels high.
    static constexpr int kBarBottom = 217;
    static constexpr int kBarWidth = 33;
    static constexpr std::array<int, 3> kBarX = {98, 211, 324};
    static constexpr int BarHeight(int step) { return step * 150 / 100; }
    // The colour a bar takes when its step reaches 1, 26, 51, 76; invalid for other steps.
    static QColor StepColour(int step);
    // The colour of a bar grown to that rating.
    static QColor RatingColour(int rating);

    explicit CUseScoreDlg(CPredictApp &app, QWidget *parent = nullptr);

    // Screen position, set before the window runs.
    int m_pos_x = 0;
    int m_pos_y = 0;
    std::array<int, 3> m_target{};      // the ratings the bars grow to: 涨势, 获利, 风险
    std::array<int, 3> m_step{1, 1, 1}; // the next rating unit each bar is drawn at

    // Places the window, reads the ratings of m_current and starts the animation; exec() does it
    // first.
    void OnInitDialog();
    int exec() override;
    void done(int result) override;
    void reject() override;

    // One tick of the animation.
    void OnTimer();
    void OnExplain();

    // The number each bar shows above its top, growing with it: the rating units drawn so far;
    // empty before the bar starts. index 0..2.
    QString NumberText(int index) const;
    QRect NumberRect(int index) const;

    QTimer *animationTimer() const { return m_timer; }
    CColorEdit *bar(int index) const { return m_bars[static_cast<std::size_t>(index)]; } // 0..2
    CJournalBandNotes *journalNotes() const { return m_journal_notes; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    int Drawn(int index) const; // rating units bar index has grown to
    void PaintNumbers(QPainter &p) const;

    CPredictApp &m_app;
    QTimer *const m_timer;
    std::array<CColorEdit *, 3> m_bars{}; // 1122, 1123, 1124
    CPictureButton *m_explain = nullptr;  // 1052
    CJournalBandNotes *m_journal_notes = nullptr; // 1125: the journal on past predictions in these bands
};

} // namespace tanvel
