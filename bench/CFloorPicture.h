#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

#include <vector>

class QTimer;

// The least a window can do to show the method choice animation: a 1000 x 700 window that repaints
// one 204 x 204 picture, where the page shows it, ten times a second. Frames are decoded once, and on
// a screen of another pixel ratio scaled to it once. With a header text, it also writes that line where
// the program writes its date header, in the program's font.
class CFloorPicture : public QWidget {
public:
    explicit CFloorPicture(const QString &frameFolder, const QString &header = QString(), QWidget *parent = nullptr);

    // Replaces the frames with the program's frames from the folder.
    void LoadFrames(const QString &frameFolder);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void NextFrame();

    static constexpr int kSize = 204;
    // The animation control's place in the main window: page area (190, 110) + control (274, 81).
    static constexpr QPoint kPlace{190 + 274, 110 + 81};
    // The date header's place in the main window.
    static constexpr QRect kHeader{447, 79, 516, 21};

    std::vector<QImage> m_frames;
    std::size_t m_frame = 0;
    QString m_header;
    QTimer *const m_timer;
};
