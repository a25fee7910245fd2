#pragma once

// The history page (step 16): the saved predictions, at most the newest 500, oldest first, each
// with its recorded outcome. The user picks one, then opens it again in the result page, deletes it
// or records its outcome. The page shows what the store
// loaded and forwards the choice; it keeps no records of its own.

#include <QTimer>
#include <QWidget>

class QItemSelection;
class QTreeWidget;

namespace tanvel {

class CHistoryJournalButtons;
class CPictureButton;
class CPredictApp;

class CUseHistoryDlg : public QWidget {
    Q_OBJECT

public:
    static constexpr const char *kNoSelection = "选定第  条记录";
    static constexpr const char *kAskDelete = "\r\n\r\n\r\n       真的要删除该条记录吗？";
    static constexpr const char *kHelp =
        "\r\n\r\n    用鼠标点击选择一条记录之后，点击【查看】按钮，可以查看该次预测的详细内容。"
        "\r\n\r\n    点击【删除】按钮，可以删除这条记录。";
    static constexpr int kResetPeriod = 500; // ms after a delete until the label is reset

    CUseHistoryDlg(CPredictApp &app, QObject *owner, QWidget *parent = nullptr);

    int m_sel_no = 0;    // 1-based row of the selection, which is also its slot in the store
    int m_sel_order = 0; // order of the selected record
    bool m_list_ready = false;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void CreateControls();
    void PlaceControls();
    void SkinControls();
    void ConnectControls();

    void FillList();
    // The outcome column: each loaded prediction's outcome as the journal holds it.
    void ShowOutcomes();
    void OnSelectionChanged(const QItemSelection &selected, const QItemSelection &deselected);
    // The selected slot, or 0 when the selection no longer names a loaded row.
    int SelectedSlot() const;
    // The selected record's 1-based table position, 0 when none.
    int SelectedPosition() const;
    void OnView();
    void OnDelete();
    void OnResetTimer();
    void ClearSelection();
    void OnHelp();
    void OnReturn();

    CPredictApp &m_app;
    QObject *m_owner = nullptr;
    QTreeWidget *m_list = nullptr;
    CPictureButton *m_label = nullptr;
    CPictureButton *m_view = nullptr;
    CPictureButton *m_delete = nullptr;
    CPictureButton *m_return = nullptr;
    CPictureButton *m_help = nullptr;
    QTimer *const m_reset_timer = new QTimer(this); // timer 10
    CHistoryJournalButtons *m_journal = nullptr;
};

} // namespace tanvel
