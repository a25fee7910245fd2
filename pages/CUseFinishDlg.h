#pragma once

// The confirm page (step 14): the three hexagrams of the cast just made, as names and trigram
// pictures, with the choice to go on to the result page or to abandon the reading.

#include <QFont>
#include <QWidget>

#include <array>

namespace tanvel {

class CPictureButton;
class CPictureStatic;
class CPredictApp;

class CUseFinishDlg : public QWidget {
    Q_OBJECT

public:
    static constexpr const char *kAbandonText = "\r\n\r\n\r\n      您想放弃本次起卦吗？";
    static constexpr const char *kHintText =
        "\r\n 提示：\r\n\r\n    请确认您是在专一认真、心念集中的精神状态下起卦的，如此得到的卦象才是准确有效的。"
        "如果这样，请点击【确认卦象】。\r\n    否则，请点击【放弃】，然后重新起卦。";

    // The reading (m_pZhuGua, m_pHuGua, m_pBianGua of app) must exist; it is read once, here.
    CUseFinishDlg(CPredictApp &app, QObject *owner, QWidget *parent = nullptr);

    void OnConfirm();
    void OnAbandon();
    void OnHint();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void CreateControls();
    void PlaceControls();
    void SkinControls();
    void ShowReading();
    void ConnectControls();

    CPredictApp &m_app;
    QObject *m_pOwner = nullptr;
    QFont m_font{};
    CPictureButton *m_hint = nullptr;
    std::array<CPictureButton *, 3> m_labels{}; // main, mutual, changed: 1081, 1082, 1083
    CPictureButton *m_abandon = nullptr;
    CPictureButton *m_confirm = nullptr;
    // Upper and lower trigram of the main, mutual and changed hexagram: 1021..1026.
    std::array<CPictureStatic *, 6> m_pictures{};
};

} // namespace tanvel
