#pragma once

// The setup dialog every new prediction starts with: the target trading date, the user's sex and
// zodiac animal. OK applies the date rules (not in the past, a warning from six days ahead on, a
// warning for each saved prediction of that day, nothing the version does not know) and remembers
// the user in "cur_user.txt" beside the program. Ends with 1 (OK) or 2 (Cancel, Esc).

#include "calendar/COleDateTime.h"

#include <QDialog>

#include <string>

class QComboBox;
class QDateEdit;

namespace tanvel {

class CPictureButton;
class CPredictApp;

class CSelectDateDlg : public QDialog {
    Q_OBJECT

public:
    static constexpr int kWidth = 456;
    static constexpr int kHeight = 316;

    // Reads "cur_user.txt" and shows its user; sets the application's sex and, when the file names
    // one, its zodiac animal.
    explicit CSelectDateDlg(CPredictApp &app, QWidget *parent = nullptr);

    void reject() override;

    std::string m_sex;              // "男" or "女"
    int m_is_male = 1;
    std::string m_shengxiao;        // the animal "cur_user.txt" named, if any
    COleDateTime m_date;            // the target date, with the time of day the dialog was made at
    int m_shengxiao_index = -1;     // 0..11, or -1 for none

    // "yuce_help.chm" opens at most once in a run of the program.
    static inline bool m_help_opened = false;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void CreateControls();
    void PlaceControls();
    void SkinControls();
    void ConnectControls();

    void ReadCurrentUser();
    void ShowSex();
    void SetSex(bool male);
    void UpdateControls(); // members to controls
    void UpdateMembers();  // controls to members
    void OnOk();
    bool MeetsDateRules();
    void OpenHelpOnce();
    void WriteCurrentUser();

    CPredictApp &m_app;
    QDateEdit *m_picker = nullptr;
    QComboBox *m_list = nullptr;
    CPictureButton *m_ok = nullptr;
    CPictureButton *m_cancel = nullptr;
    CPictureButton *m_male = nullptr;
    CPictureButton *m_female = nullptr;
    CPictureButton *m_date_info = nullptr;
    CPictureButton *m_user_info = nullptr;
};

} // namespace tanvel
