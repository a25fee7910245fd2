#pragma once

// The first page of a new prediction: a turning bagua, the choice of one of the three casting
// methods with a word on each, and Next to the chosen method's page or Back to no page.

#include <QWidget>

#include <array>

class QTimer;

namespace tanvel {

class CPictureButton;
class CPictureStatic;
class CPredictApp;

class CStartDlg : public QWidget {
    Q_OBJECT

public:
    static constexpr int kFrames = 24;        // "1.bmp" … "24.bmp"
    static constexpr int kFramePeriodMs = 100;

    CStartDlg(CPredictApp &app, QObject *owner, QWidget *parent = nullptr);

    QObject *m_pOwner = nullptr;
    int m_method = 0; // 0 none, 1 time, 2 number, 3 character

    // The animation's next frame, 1..24, shared by every method choice page of the run so that a
    // new page turns on from where the last one stopped.
    static inline int m_frame = 1;

    // One animation step: what the timer does every 100 ms.
    void OnAnimationTimer();
    QTimer *animationTimer() const { return m_animation_timer; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void CreateControls();
    void PlaceControls();
    void SkinControls();
    void ConnectControls();

    void ChooseMethod(int method);
    void OnNext();

    CPredictApp &m_app;
    QTimer *const m_animation_timer;
    std::array<CPictureButton *, 3> m_methods{};
    std::array<CPictureButton *, 4> m_infos{};
    CPictureButton *m_next = nullptr;
    CPictureButton *m_back = nullptr;
    CPictureStatic *m_animation = nullptr;
};

} // namespace tanvel
