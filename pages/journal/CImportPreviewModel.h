#pragma once

// The rows of an import's preview as a table model: one row per prediction the file touches, its
// texts and colours made when the view asks for them. A preview of tens of thousands of rows then
// costs the view only the rows on the screen, where an item per row and a string and a brush per
// cell took over a hundred megabytes. The user's ticks (replace a typed value) are the one state it
// keeps beside the preview, a byte a row.

#include "journal/JournalImport.h"

#include <QAbstractTableModel>

#include <set>
#include <vector>

namespace tanvel {

class CImportPreviewModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { kTick, kDate, kTarget, kNow, kFile, kFate, kColumns };

    // titles: the column headers, kColumns of them.
    CImportPreviewModel(ImportPreview preview, const QStringList &titles, QObject *parent = nullptr);

    const ImportPreview &preview() const { return m_preview; }
    // The preview made again (another answer on adjusted prices): the view starts afresh, and the
    // ticks given so far stay with their predictions.
    void SetPreview(ImportPreview preview);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The keys of the predictions whose typed values are ticked for replacing.
    std::set<long long> Ticked() const;
    bool IsTicked(std::size_t row) const { return row < m_ticked.size() && m_ticked[row]; }

    // What happens to an item, as its row says it.
    static QString StateText(const ImportItem &item);

private:
    ImportPreview m_preview;
    QStringList m_titles;
    std::vector<char> m_ticked; // by row; only rows that need a tick are ever ticked
};

} // namespace tanvel
