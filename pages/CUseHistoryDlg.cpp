#include "CUseHistoryDlg.h"
#include "ScrollBarStyle.h"
#include "CPageHost.h"

#include "BitmapFile.h"
#include "journal/CHistoryJournalButtons.h"
#include "journal/JournalLook.h"
#include "CPictureButton.h"
#include "CPredictApp.h"
#include "CSwitchPageEvent.h"
#include "casting/HistoryListText.h"
#include "journal/JournalRow.h"

#include <QHeaderView>
#include <QItemSelection>
#include <QPaintEvent>
#include <QPainter>
#include <QTreeWidget>

namespace tanvel {

namespace {

struct Button {
    const char *id;
    int x, y, width, height;
    int first, second;
};

constexpr Button kButtons[] = {
    {"1087", 290, 511, 85, 31, 187, 186}, // view
    {"1088", 415, 511, 85, 31, 189, 188}, // delete
    {"1015", 540, 511, 85, 31, 185, 184}, // return
    {"1052", 704, 516, 26, 25, 195, 194}, // help
};

QString Text(const std::string &utf8) { return QString::fromStdString(utf8); }

} // namespace

CUseHistoryDlg::CUseHistoryDlg(CPredictApp &app, QObject *owner, QWidget *parent)
    : QWidget(parent), m_app(app), m_owner(owner)
{
    setObjectName("182");
    // Order matters: the list is filled only once its columns exist.
    CreateControls();
    PlaceControls();
    SkinControls();
    ConnectControls();
    m_journal = new CHistoryJournalButtons(m_app, this, m_owner, [this] { return SelectedPosition(); });
    connect(m_journal, &CHistoryJournalButtons::OutcomeChanged, this, &CUseHistoryDlg::ShowOutcomes);
    FillList();
}

void CUseHistoryDlg::CreateControls()
{
    m_list = new QTreeWidget(this);
    m_list->setObjectName("1085");
    m_label = new CPictureButton(this);
    m_label->setObjectName("1086");
    CPictureButton **buttons[] = {&m_view, &m_delete, &m_return, &m_help};
    for (std::size_t i = 0; i < std::size(kButtons); ++i) {
        *buttons[i] = new CPictureButton(this);
        (*buttons[i])->setObjectName(kButtons[i].id);
    }
    CPageHost::SetDefaultButton(this, m_return);

    // The columns' titles are kept although the list shows no header.
    const std::vector<ListColumn> columns = ParseColumns(kHistoryColumns);
    m_list->setColumnCount(static_cast<int>(columns.size()));
    QStringList titles;
    for (const ListColumn &c : columns)
        titles << Text(c.title);
    m_list->setHeaderLabels(titles);
    // The widths are the list's own: Qt would otherwise widen a column to the widest glyph of the
    // face, which on Windows (its fallback faces) is wider than the first column.
    m_list->header()->setMinimumSectionSize(1);
    for (std::size_t i = 0; i < columns.size(); ++i)
        m_list->setColumnWidth(static_cast<int>(i), columns[i].width);
}

void CUseHistoryDlg::PlaceControls()
{
    setFixedSize(810, 590);
    m_label->setGeometry(110, 514, 132, 24);
    CPictureButton *buttons[] = {m_view, m_delete, m_return, m_help};
    for (std::size_t i = 0; i < std::size(kButtons); ++i)
        buttons[i]->setGeometry(kButtons[i].x, kButtons[i].y, kButtons[i].width, kButtons[i].height);
    m_view->hide();
    m_delete->hide();
    m_list->setGeometry(26, 53, 748, 430);
}

void CUseHistoryDlg::SkinControls()
{
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(16);
    setFont(font);

    m_label->SetDrawTransparent();
    m_label->SetDrawBorder(false);
    m_label->SetColor(CPictureButton::TextIn, QColor(220, 220, 220));
    m_label->SetColor(CPictureButton::TextOut, QColor(220, 220, 220));
    m_label->setFocusPolicy(Qt::NoFocus);
    m_label->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_label->setText(QString::fromUtf8(kNoSelection));

    CPictureButton *buttons[] = {m_view, m_delete, m_return, m_help};
    for (std::size_t i = 0; i < std::size(kButtons); ++i) {
        buttons[i]->SetPictureFaces(kButtons[i].first, kButtons[i].second);
        buttons[i]->setCursor(Qt::PointingHandCursor);
    }

    // A report list: one line per row, full-row selection, grid lines, no header; the selection
    // keeps its highlight while the focus is elsewhere.
    m_list->setHeaderHidden(true);
    m_list->header()->setStretchLastSection(false);
    m_list->setRootIsDecorated(false);
    m_list->setIndentation(0);
    m_list->setItemsExpandable(false);
    m_list->setUniformRowHeights(true);
    m_list->setWordWrap(false);
    m_list->setTextElideMode(Qt::ElideNone);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setAllColumnsShowFocus(true);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QPalette pal = m_list->palette();
    for (QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
        pal.setColor(QPalette::Inactive, role, pal.color(QPalette::Active, role));
    m_list->setPalette(pal);
    UseProgramScrollBars(m_list);
    // The columns fill the list; once the vertical bar takes its strip they overrun it by a few
    // empty pixels of the last column, not worth a horizontal bar over the last visible row.
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setStyleSheet(QStringLiteral(
        "QTreeView::item { border-right: 1px solid #c8c8c8; border-bottom: 1px solid #c8c8c8; padding: 2px 0px; }"
        "QTreeView::item:selected { background: palette(highlight); color: palette(highlighted-text); }"));
}

void CUseHistoryDlg::ConnectControls()
{
    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &CUseHistoryDlg::OnSelectionChanged);
    connect(m_view, &QPushButton::clicked, this, &CUseHistoryDlg::OnView);
    connect(m_delete, &QPushButton::clicked, this, &CUseHistoryDlg::OnDelete);
    connect(m_return, &QPushButton::clicked, this, &CUseHistoryDlg::OnReturn);
    connect(m_help, &QPushButton::clicked, this, &CUseHistoryDlg::OnHelp);
    m_reset_timer->setInterval(kResetPeriod);
    connect(m_reset_timer, &QTimer::timeout, this, &CUseHistoryDlg::OnResetTimer);
}

void CUseHistoryDlg::FillList()
{
    m_list_ready = false;
    m_list->clear();
    const HistoryStore &store = m_app.m_history;
    QList<QTreeWidgetItem *> rows;
    rows.reserve(store.m_loaded_count);
    for (int k = 1; k <= store.m_loaded_count; ++k) {
        QStringList texts;
        for (const std::string &t : HistoryRowTexts(store.m_records[static_cast<std::size_t>(k)]))
            texts << Text(t);
        rows.append(new QTreeWidgetItem(texts));
    }
    m_list->addTopLevelItems(rows);
    ShowOutcomes();
    m_list_ready = true;
}

void CUseHistoryDlg::ShowOutcomes()
{
    // The loaded rows are the newest, after the oldest the store did not load.
    const HistoryStore &store = m_app.m_history;
    const int skipped = store.m_total_count - store.m_loaded_count;
    std::vector<JournalRow> rows;
    if (store.m_loaded_count > 0 && !m_app.m_journal.ReadRange(skipped + 1, store.m_loaded_count, rows))
        rows.clear(); // the outcomes stay blank; the list itself was read
    const int column = m_list->columnCount() - 1;
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = m_list->topLevelItem(i);
        const JournalRow *row = i < static_cast<int>(rows.size()) ? &rows[static_cast<std::size_t>(i)] : nullptr;
        const QString text = row ? Text(OutcomeText(*row)) : QString();
        item->setText(column, text.isEmpty() ? text : text + QLatin1Char(' ')); // off the scroll bar
        item->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
        item->setForeground(column, row && row->has_outcome ? ChangeColour(row->change) : kNoChangeColour);
    }
}

void CUseHistoryDlg::OnSelectionChanged(const QItemSelection &selected, const QItemSelection &deselected)
{
    if (!m_list_ready)
        return;
    // A row losing the selection counts as well, so the label keeps the last row touched.
    const QModelIndexList changed = selected.isEmpty() ? deselected.indexes() : selected.indexes();
    if (changed.isEmpty())
        return;
    const int r = changed.first().row() + 1;
    if (r < 1 || r > m_app.m_history.m_loaded_count)
        return;
    m_sel_no = r;
    m_sel_order = m_app.m_history.m_records[static_cast<std::size_t>(r)].order;
    m_label->setText(QStringLiteral("选定第%1条记录").arg(m_sel_order));
    m_view->show();
    m_delete->show();
    m_journal->SetSelected(true);
}

int CUseHistoryDlg::SelectedSlot() const
{
    // After a delete the old row number may lie beyond the rows now loaded.
    return m_sel_no >= 1 && m_sel_no <= m_app.m_history.m_loaded_count ? m_sel_no : 0;
}

int CUseHistoryDlg::SelectedPosition() const
{
    if (SelectedSlot() == 0)
        return 0;
    // The list starts after the oldest rows that the store did not load.
    const HistoryStore &store = m_app.m_history;
    const int skipped =
        store.m_total_count > HistoryStore::kMaxLoaded ? store.m_total_count - HistoryStore::kMaxLoaded : 0;
    return m_sel_no + skipped;
}

void CUseHistoryDlg::OnView()
{
    const int slot = SelectedSlot();
    if (slot == 0)
        return;
    const HistoryRecord record = m_app.m_history.m_records[static_cast<std::size_t>(slot)];
    m_app.SetTargetDate(record.obj_date);
    m_app.SetCurrentRecord(record.m_top_gua, record.m_bottom_gua, record.m_change_yao, record.make_gua_way,
                           record.peihe_way);
    // Its key, so that what the journal says beside it leaves its own outcome out.
    JournalRow row;
    if (m_app.m_journal.ReadAt(SelectedPosition(), row))
        m_app.m_viewed_id = row.id;
    PostSwitchPage(m_owner, kStepHistory, kStepResult);
}

void CUseHistoryDlg::OnDelete()
{
    if (SelectedSlot() == 0)
        return;
    if (m_app.services().ask(kAskDelete, false) != 1)
        return;
    m_app.DeleteRecord(SelectedPosition());
    // The old row number now names the next record: nothing acts on it until the user picks again.
    ClearSelection();
    m_reset_timer->start();
    FillList();
}

void CUseHistoryDlg::ClearSelection()
{
    m_sel_no = 0;
    m_sel_order = 0;
    m_label->setText(QString::fromUtf8(kNoSelection));
    m_view->hide();
    m_delete->hide();
    m_journal->SetSelected(false);
}

void CUseHistoryDlg::OnResetTimer()
{
    ClearSelection();
    m_reset_timer->stop();
}

void CUseHistoryDlg::OnHelp()
{
    m_app.services().ask(kHelp, true);
}

void CUseHistoryDlg::OnReturn()
{
    PostSwitchPage(m_owner, kStepHistory, kStepNone);
}

void CUseHistoryDlg::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    DrawBitmapFile(p, QStringLiteral("use_history.bmp"), QRect(0, 0, 810, 590), event->rect());
}

} // namespace tanvel
