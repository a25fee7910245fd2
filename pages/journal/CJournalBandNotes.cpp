/*
 * Holds and paints the three per-rating notes that JournalBandNotes derives from the journal. Show
 * takes a shared snapshot of the entries, falls back to an empty list when there is none, and
 * passes the notes to SetNotes, which stores them with the scores, hides the widget when the first
 * note is empty and sets the tooltip for the one-line layout. paintEvent then draws a gold rating
 * name and a dim note for each rating, either as one elided line each or as wrapped paragraphs
 * under a heading.
 */
#include "CJournalBandNotes.h"

#include "journal/JournalStats.h"
#include "JournalStore.h"
#include "ReadingFont.h"

#include <QPaintEvent>
#include <QPainter>

#include <vector>

namespace tanvel {

namespace {

const QColor kName(212, 175, 90); // gold, as the ratings' names
const QColor kNote(160, 176, 182); // dim: it only informs
constexpr std::array<const char *, 3> kRatingNames = {"涨势", "获利", "风险"};

} // namespace

CJournalBandNotes::CJournalBandNotes(Layout layout, QWidget *parent) : QWidget(parent), m_layout(layout)
{
    QFont f = HeiFont(12);
    setFont(f);
    hide();
}

void CJournalBandNotes::Show(JournalStore &journal, const std::array<int, 3> &scores, const std::string &target,
                             long long self)
{
    // The journal says nothing rather than something half read.
    const JournalStore::Entries entries = journal.SharedEntries();
    // Both sides lvalues: a temporary on either side would copy every entry.
    static const std::vector<JournalEntry> kNone;
    // With no snapshot, the empty kNone list goes to JournalBandNotes in place of the entries.
    SetNotes(JournalBandNotes(entries ? *entries : kNone, scores, target, self), scores);
}

void CJournalBandNotes::SetNotes(const std::array<std::string, 3> &notes, const std::array<int, 3> &scores)
{
    for (std::size_t i = 0; i < notes.size(); ++i)
        m_notes[i] = QString::fromStdString(notes[i]);
    m_scores = scores;
    // Visibility turns on the first note alone, as texts() does.
    setVisible(!m_notes[0].isEmpty());
    // The tooltip is set after setVisible, so a hidden widget, or one in the paragraph layout,
    // gets an empty tooltip; otherwise it is the three full lines joined by newlines.
    setToolTip(m_layout == Layout::Lines && isVisibleTo(parentWidget())
                   ? texts()[0] + QLatin1Char('\n') + texts()[1] + QLatin1Char('\n') + texts()[2]
                   : QString());
    update();
}

std::array<QString, 3> CJournalBandNotes::texts() const
{
    std::array<QString, 3> texts;
    if (m_notes[0].isEmpty())
        return texts;
    for (std::size_t i = 0; i < texts.size(); ++i)
        texts[i] = QString::fromUtf8(kRatingNames[i]) + QStringLiteral("：") + m_notes[i];
    return texts;
}

void CJournalBandNotes::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setFont(font());
    const QFontMetrics fm = p.fontMetrics();
    // The one-line layout keeps a fixed pitch; paragraphs use the font's height plus 2.
    const int line = m_layout == Layout::Lines ? kLinePitch : fm.height() + 2;
    int y = 0;
    if (m_layout == Layout::Paragraphs) {
        p.setPen(kName);
        p.drawText(QRect(0, y, width(), line), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("以往记录中同一评分段的预测："));
        y += line + 2;
    }
    for (std::size_t i = 0; i < m_notes.size(); ++i) {
        QString name = QString::fromUtf8(kRatingNames[i]);
        if (m_layout == Layout::Paragraphs)
            name += QLatin1Char(' ') + QString::number(m_scores[i]);
        // The indent comes from each name's own width, so the notes of the three ratings do not
        // share a left edge.
        const int indent = fm.horizontalAdvance(name) + 8;
        p.setPen(kName);
        p.drawText(QRect(0, y, indent, line), Qt::AlignLeft | Qt::AlignVCenter, name);
        p.setPen(kNote);
        const QRect rest(indent, y, width() - indent, height() - y);
        if (m_layout == Layout::Lines) {
            p.drawText(QRect(indent, y, rest.width(), line), Qt::AlignLeft | Qt::AlignVCenter,
                       fm.elidedText(m_notes[i], Qt::ElideRight, rest.width()));
            y += line;
        } else {
            // The wrapped note is measured within the same rectangle it is drawn in, so the next
            // rating starts below its last line.
            const QRect used = fm.boundingRect(rest, Qt::TextWordWrap | Qt::AlignLeft, m_notes[i]);
            p.drawText(rest, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, m_notes[i]);
            // At least one line per rating plus a 3-pixel gap: with a line of 18 and a note
            // measured at 36, y moves by max(18, 38) + 3 = 41.
            y += std::max(line, used.height() + 2) + 3;
        }
    }
}

} // namespace tanvel
