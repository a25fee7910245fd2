#pragma once

// The result page (step 15): the three hexagrams of the reading with their classical texts and
// analyses in two text boxes, the advice and score windows, and saving the prediction. Opened from
// the history page it only shows a saved prediction (viewing): no save, no save question.

#include <QFont>
#include <QImage>
#include <QString>
#include <QWidget>

#include <array>

namespace tanvel {

class CBitmapEdit;
class CJournalBandNotes;
class CPictureButton;
class CPictureStatic;
class CPredictApp;

class CUseResultDlg : public QWidget {
    Q_OBJECT

public:
    static constexpr const char *kSavedText =
        "\r\n\r\n    预测结果已被保存到数据库中！\r\n    您可以到【以往预测】中查看。";
    static constexpr const char *kSaveQuestion =
        "\r\n\r\n\r\n    是否保存预测结果，以备以后查看？\r\n    点击【确定】保存，点击【取消】不保存。";
    static constexpr const char *kHintText =
        "\r\n 提示：\r\n\r\n    卦辞、爻辞和卦象分析，这部分的内容只供易学爱好者研究。\r\n"
        "    对一般用户来说有直接作用的是“决策建议”和“卦象综评”。";

    // The reading (m_pZhuGua, m_pHuGua, m_pBianGua and m_current of app) must exist.
    CUseResultDlg(CPredictApp &app, QObject *owner, bool viewing, QWidget *parent = nullptr);

    // Text commands: 1084 主卦卦辞, 1085 动爻爻辞, 1086 互卦卦辞, 1087 变卦卦辞 fill the text box;
    // 1090 主卦分析, 1089 互卦分析, 1088 变卦分析 fill the analysis box.
    void OnTextCommand(int control);
    // Saves once; false when the save failed (the store has said so), and the page stays unsaved.
    bool OnSave();
    void OnFinish();
    void OnAdvice();
    void OnScore();
    void OnHint();

    // The reading as one picture to send to friends (see CReadingPicture): saved as a PNG file
    // where the user chooses, the folder remembered for next time, or copied to the clipboard.
    static constexpr const char *kPictureFolderFile = "picture_folder.txt";
    static constexpr const char *kPictureFailed = "\r\n\r\n    图片无法保存到：\r\n    %1\r\n\r\n"
                                                  "    请检查该文件夹能否写入、磁盘是否已满。";
    static constexpr const char *kPictureSaved = "\r\n\r\n    图片已保存到：\r\n    %1";
    static constexpr const char *kPictureCopied =
        "\r\n\r\n    图片已复制到剪贴板，\r\n    可以直接粘贴到聊天窗口或文档中。";
    QImage ReadingPicture() const;
    // False when nothing was written: cancelled, or the write failed (and the user was told).
    bool OnSavePicture();
    void OnCopyPicture();

    const bool m_viewing;
    bool m_saved = false;
    QString m_gua_text;      // what the text box shows, with its "\r\n"
    QString m_analysis_text; // what the analysis box shows

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void CreateControls();
    void PlaceControls();
    void SkinControls();
    void ShowReading();
    void ConnectControls();
    void CreatePictureButtons();
    // Where the save dialog opens: the folder of the last picture saved, else the pictures folder.
    QString PictureFolder() const;
    QString PictureFolderFile() const; // in the data folder, where it is remembered
    // Marks text button k (1..7) as the selected one of its group; init also places and skins all
    // seven.
    void Select(int k, bool init);
    // Where a pop-up opened from this page goes: from the score button's place on the screen.
    QPoint PopupPosition() const;
    // A saved reading viewed again: what the journal says of past predictions in its ratings' bands.
    void ShowJournalNotes();

    CPredictApp &m_app;
    QObject *m_pOwner = nullptr;
    QFont m_font{};
    CPictureButton *m_hint = nullptr;
    CPictureButton *m_save = nullptr;
    CPictureButton *m_score = nullptr;
    CPictureButton *m_advice = nullptr;
    // Text buttons by selection number 1..7 (index 0 unused): 1084, 1085, 1086, 1087, 1090, 1089, 1088.
    std::array<CPictureButton *, 8> m_texts{};
    CPictureButton *m_finish = nullptr;
    CPictureButton *m_save_picture = nullptr; // 1116
    CPictureButton *m_copy_picture = nullptr; // 1117
    std::array<CPictureButton *, 3> m_labels{}; // main, mutual, changed: 1081, 1082, 1083
    CBitmapEdit *m_analysis_box = nullptr;      // 1036
    CBitmapEdit *m_text_box = nullptr;          // 1035
    // Upper and lower trigram of the main, mutual and changed hexagram: 1029..1034.
    std::array<CPictureStatic *, 6> m_pictures{};
    CJournalBandNotes *m_journal_notes = nullptr; // 1126, viewing only
};

} // namespace tanvel
