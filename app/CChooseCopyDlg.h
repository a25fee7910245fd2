#pragma once

// The list of copies of the saved predictions that a folder without any may take in (the backups
// of other program folders found in the data folder): each with its folder, how many predictions it
// holds and when it last changed. 【确定】 takes in the one selected, 【取消】 none. Drawn like the
// program's message dialog.

#include "CServices.h"

#include <QDialog>

#include <vector>

class QListWidget;

namespace tanvel {

class CColorEdit;
class CPictureButton;

class CChooseCopyDlg : public QDialog {
    Q_OBJECT

public:
    CChooseCopyDlg(const std::string &text, const std::vector<CServices::CopyChoice> &choices, QWidget *owner = nullptr);

    // Runs the dialog modally: the index of the copy chosen, or -1.
    int Choose();
    void reject() override;

    QListWidget *list() const { return m_list; }
    // An entry's two lines: the folder (or the file, when the folder is not known), then its count
    // and last change.
    static QString EntryText(const CServices::CopyChoice &choice);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    CColorEdit *m_text = nullptr;
    QListWidget *m_list = nullptr;
    CPictureButton *m_ok = nullptr;
    CPictureButton *m_cancel = nullptr;
};

} // namespace tanvel
