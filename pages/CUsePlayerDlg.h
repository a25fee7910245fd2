#pragma once

// The profile page (step 17): the profile file "exp.kx" that the consultant prepared for the user,
// shown as its birth chart, its short reading and a twelve-month wealth chart. Importing a file
// copies it over "exp.kx" beside the program and shows it at once.

#include "casting/ProfileFile.h"

#include <QPoint>
#include <QString>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>

class QFileDialog;

namespace tanvel {

class CColorEdit;
class CPictureButton;
class CPredictApp;

class CUsePlayerDlg : public QWidget {
    Q_OBJECT

public:
    static constexpr const char *kProfileName = "exp.kx";
    static constexpr const char *kFileFilter = "Corvix用户资料文件(*.kx)";
    static constexpr const char *kHelp =
        "\r\n    个人档案由易学顾问根据您的出生资料专门制作，以文件的形式交给您。"
        "\r\n\r\n    收到档案文件后，点击【导入文件】按钮选择该文件，本页即显示其中的八字排盘、"
        "八字简批和财运走势。";
    static constexpr const char *kImportFailed = "文件导入失败！";
    // A profile is a few kilobytes; a pipe, a folder or a huge file would block the window.
    static constexpr std::uintmax_t kMaxImportBytes = 1024 * 1024;
    static constexpr const char *kNotAFile = "所选的不是一个普通文件，无法导入。\n\n请选择扩展名为 .kx 的用户资料文件。";
    static constexpr const char *kTooLarge = "所选的文件超过1MB，不是用户资料文件，没有导入。";

    CUsePlayerDlg(CPredictApp &app, QObject *owner, QWidget *parent = nullptr);

    // Sets up the import's open-file dialog: one existing profile file, chosen by its name.
    static void PrepareImportDialog(QFileDialog &dialog);

    // Asks the user for the file to import; an empty name when cancelled. Opens the file picker
    // unless a test answers instead.
    std::function<QString()> m_choose_file;

    ProfileFile m_profile; // what "exp.kx" holds: texts, years, m_months, m_values
    std::array<QPoint, ProfileFile::kPoints> m_points{}; // the chart's points, where values are known

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void CreateControls();
    void PlaceControls();
    void SkinControls();
    void ConnectControls();

    // Reads "exp.kx" and fills the boxes and the chart.
    void LoadProfile();
    QString ChooseFile();
    void OnImport();
    void OnHelp();
    void OnReturn();

    CPredictApp &m_app;
    QObject *m_owner = nullptr;
    CPictureButton *m_import = nullptr;
    CPictureButton *m_return = nullptr;
    CPictureButton *m_help = nullptr;
    CColorEdit *m_chart_box = nullptr;
    CColorEdit *m_reading_box = nullptr;
    std::array<CColorEdit *, 2> m_year_boxes{};
    std::array<CColorEdit *, ProfileFile::kPoints> m_month_boxes{};
};

} // namespace tanvel
