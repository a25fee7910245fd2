/*
 * Serves an import preview to a Qt view cell by cell: data builds each cell's text, colour,
 * alignment, tooltip and tick state from that row's ImportItem when asked, so nothing is stored
 * per cell. The only state kept beside the preview is m_ticked, one entry per row, and setData and
 * flags let it change only on rows where NeedsTick holds. SetPreview swaps in a rebuilt preview
 * inside a model reset and carries the ticks over by prediction id rather than by row, because the
 * rows of the new preview need not line up with the old. Ticked turns the per-row flags back into
 * the ids the caller writes.
 */
#include "CImportPreviewModel.h"

#include "journal/ImportWrites.h"
#include "journal/JournalRow.h"
#include "JournalLook.h"

namespace tanvel {

namespace {

QString Text(const std::string &utf8)
{
    return QString::fromStdString(utf8);
}

QString Ymd(int ymd)
{
    // ymd / 10000 is the year, ymd / 100 % 100 the month and ymd % 100 the day; the last two are
    // padded to two digits with zeros.
    return QStringLiteral("%1-%2-%3")
        .arg(ymd / 10000)
        .arg(ymd / 100 % 100, 2, 10, QLatin1Char('0'))
        .arg(ymd % 100, 2, 10, QLatin1Char('0'));
}

// Whether the state writes something, so its row reads dark; the others are grey.
bool Writes(ImportState state)
{
    return state == ImportState::New || state == ImportState::ReplacesImport || state == ImportState::DiffersTyped ||
           state == ImportState::Suspended;
}

QString CellText(const ImportItem &item, int column)
{
    switch (column) {
    case CImportPreviewModel::kDate:
        return Ymd(item.ymd);
    case CImportPreviewModel::kTarget:
        // An empty target stands for the market, as everywhere else in the import.
        return item.target.empty() ? QStringLiteral("大盘") : Text(item.target);
    case CImportPreviewModel::kNow: {
        // The value held now comes first, then a suspension mark, then a dash; a value typed by
        // hand gets the suffix appended, whichever of these it is.
        const QString now = item.has_now         ? Text(ChangeText(item.now))
                            : item.now_suspended ? QStringLiteral("停牌")
                                                 : QStringLiteral("—");
        return item.now_by_hand ? now + QStringLiteral(" 手填") : now;
    }
    case CImportPreviewModel::kFile:
        // The file's own value comes first, then its suspension, then a value computed from
        // closes, which CellColour greys, and a dash when there is none.
        return item.has_file         ? Text(ChangeText(item.file_value))
               : item.file_suspended ? QStringLiteral("停牌")
               : item.has_computed   ? Text(ChangeText(item.computed))
                                     : QStringLiteral("—");
    case CImportPreviewModel::kFate:
        return CImportPreviewModel::StateText(item);
    default:
        return {};
    }
}

QVariant CellColour(const ImportItem &item, int column)
{
    switch (column) {
    case CImportPreviewModel::kNow:
        return item.has_now ? QVariant(ChangeColour(item.now)) : QVariant();
    case CImportPreviewModel::kFile:
        // Tested before has_file, so a computed value stays grey even when the item also has a
        // file value.
        if (item.has_computed)
            return QColor(150, 150, 150); // shown, not written
        return item.has_file ? QVariant(ChangeColour(item.file_value)) : QVariant();
    case CImportPreviewModel::kDate:
    case CImportPreviewModel::kTarget:
    case CImportPreviewModel::kFate:
        // Default foreground (an empty QVariant) for the states that write, kNoChangeColour for
        // all the others.
        return Writes(item.state) ? QVariant() : QVariant(kNoChangeColour);
    default:
        return {};
    }
}

// Why the file gives no value, and its line: as rich text, so that Qt wraps a long reason instead of
// showing one line across the screen.
QVariant FateTip(const ImportItem &item)
{
    QString why = Text(item.reason);
    if (item.line > 0)
        why += (why.isEmpty() ? QString() : QStringLiteral("\n")) + QStringLiteral("文件第 %1 行").arg(item.line);
    if (why.isEmpty())
        return {};
    // Escaping comes before the newlines become <br>, so a reason holding < or & shows as written
    // and only the line break added above turns into markup.
    return QStringLiteral("<p>%1</p>").arg(why.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>")));
}

} // namespace

QString CImportPreviewModel::StateText(const ImportItem &item)
{
    switch (item.state) {
    case ImportState::New: return QStringLiteral("新填入");
    case ImportState::Unchanged: return QStringLiteral("相同，不变");
    case ImportState::ReplacesImport: return QStringLiteral("替换以前导入的值");
    case ImportState::DiffersTyped: return QStringLiteral("与手填值不同：勾选才替换");
    case ImportState::NotInFile: return QStringLiteral("文件中没有这一天");
    case ImportState::NoValue: return QStringLiteral("没有可靠的涨跌幅，不填");
    case ImportState::Suspended: return QStringLiteral("停牌，不计入统计");
    case ImportState::ExRights: return QStringLiteral("除权日，涨跌幅不可信，不填");
    case ImportState::NotTradingDay: return QStringLiteral("非交易日");
    case ImportState::AwaitsAdjusted: return QStringLiteral("由收盘价算出：确认是复权价才填");
    }
    // Reached only for a value outside the enum, which then shows as an empty cell.
    return {};
}

// m_ticked is sized from m_preview after the move; this works only because m_preview is declared
// before m_ticked, and every row starts unticked.
CImportPreviewModel::CImportPreviewModel(ImportPreview preview, const QStringList &titles, QObject *parent)
    : QAbstractTableModel(parent), m_preview(std::move(preview)), m_titles(titles), m_ticked(m_preview.items.size(), 0)
{
}

void CImportPreviewModel::SetPreview(ImportPreview preview)
{
    // The ticks are read by id before the reset, while m_ticked still matches the old rows.
    const std::set<long long> ticked = Ticked();
    beginResetModel();
    m_preview = std::move(preview);
    m_ticked.assign(m_preview.items.size(), 0);
    for (std::size_t row = 0; row < m_ticked.size(); ++row)
        m_ticked[row] = NeedsTick(m_preview.items[row]) && ticked.count(m_preview.items[row].id) > 0;
    endResetModel();
}

int CImportPreviewModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_preview.items.size());
}

int CImportPreviewModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : kColumns;
}

QVariant CImportPreviewModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const auto row = static_cast<std::size_t>(index.row());
    const ImportItem &item = m_preview.items[row];
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
        // The tick column carries only its check box, no text.
        return column == kTick ? QVariant() : QVariant(CellText(item, column));
    case Qt::CheckStateRole:
        // A change from closes that waits for the answer shows an empty box, with no tick to give
        // (flags).
        if (column != kTick || !(NeedsTick(item) || item.state == ImportState::AwaitsAdjusted))
            return {};
        // An awaiting row can never be ticked, because setData and SetPreview both refuse rows
        // without NeedsTick, so it always shows Unchecked.
        return m_ticked[row] ? Qt::Checked : Qt::Unchecked;
    case Qt::ForegroundRole:
        return CellColour(item, column);
    case Qt::TextAlignmentRole:
        if (column == kNow || column == kFile)
            return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
        return {};
    case Qt::ToolTipRole:
        return column == kFate ? FateTip(item) : QVariant();
    case Qt::UserRole:
        // The tick column also yields the prediction's id, for whoever needs the key behind a row.
        return column == kTick ? QVariant(item.id) : QVariant();
    default:
        return {};
    }
}

bool CImportPreviewModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::CheckStateRole || index.column() != kTick || index.row() >= rowCount())
        return false;
    const auto row = static_cast<std::size_t>(index.row());
    if (!NeedsTick(m_preview.items[row]))
        return false;
    m_ticked[row] = value.toInt() == Qt::Checked; // a view sends the state as an int
    // Only the check state of this one cell is announced as changed.
    Q_EMIT dataChanged(index, index, {Qt::CheckStateRole});
    return true;
}

Qt::ItemFlags CImportPreviewModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // No ItemIsSelectable or ItemIsEditable: cells can be neither selected nor edited, only ticked
    // where allowed.
    Qt::ItemFlags f = Qt::ItemIsEnabled;
    if (index.column() == kTick && index.row() < rowCount() && NeedsTick(m_preview.items[static_cast<std::size_t>(index.row())]))
        f |= Qt::ItemIsUserCheckable;
    return f;
}

QVariant CImportPreviewModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // A titles list shorter than kColumns leaves the extra columns without a header.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= m_titles.size())
        return {};
    return m_titles[section];
}

std::set<long long> CImportPreviewModel::Ticked() const
{
    std::set<long long> ticked;
    // Ids come out sorted, and any duplicate ids collapse into one.
    for (std::size_t row = 0; row < m_ticked.size(); ++row)
        if (m_ticked[row])
            ticked.insert(m_preview.items[row].id);
    return ticked;
}

} // namespace tanvel
