#pragma once

// Quiet lines under a reading's three ratings: what the journal says of past predictions in the
// same band of each rating (the calls and how many came true, the days that rose, the mean size of
// the move), or "样本太少". Shown where a reading's ratings are weighed: the score window, and the
// result page of a saved reading. Nothing at all while the journal holds no outcome.

#include <QString>
#include <QWidget>

#include <array>
#include <string>

namespace tanvel {

class JournalStore;

class CJournalBandNotes : public QWidget {
    Q_OBJECT

public:
    // Lines: one line each, elided to the width (tooltip: the whole line); Paragraphs: each
    // wrapped under the rating and its value, after a heading.
    enum class Layout { Lines, Paragraphs };
    // The pitch of the one-line layout: about 1.45 of its 12-pixel type, as the reading's boxes set
    // their lines.
    static constexpr int kLinePitch = 18;

    CJournalBandNotes(Layout layout, QWidget *parent = nullptr);

    // Reads every recorded outcome and speaks of those of the reading's target ("" the market),
    // never of the reading itself (self, its key; 0 for one not saved); hidden when there is none
    // or it cannot be read.
    void Show(JournalStore &journal, const std::array<int, 3> &scores, const std::string &target, long long self);
    void SetNotes(const std::array<std::string, 3> &notes, const std::array<int, 3> &scores);

    // The line under each rating, as shown (with its rating's name); empty when hidden.
    std::array<QString, 3> texts() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Layout m_layout;
    std::array<QString, 3> m_notes{};
    std::array<int, 3> m_scores{};
};

} // namespace tanvel
