#pragma once

// A picture on a page: the top-left width x height pixels of an embedded bitmap or of a bitmap
// file, copied unscaled to the control's corner (the control's size cuts off the rest), with an
// optional red frame around the given area.

#include <QImage>
#include <QString>
#include <QWidget>

namespace tanvel {

class CPictureStatic : public QWidget {
    Q_OBJECT

public:
    enum class Mode { None = 0, Resource = 1, File = 2 };

    explicit CPictureStatic(QWidget *parent = nullptr);

    // The file is read by relative name from the current directory at every paint, so a page can
    // change the picture by naming another file; a missing file paints nothing.
    void SetBitmapFile(const QString &fileName, int width, int height, bool frame);
    void SetBitmapResource(int number, int width, int height, bool frame);

    Mode GetMode() const { return m_mode; }
    QString GetFileName() const { return m_file_name; }
    int GetResource() const { return m_resource; }

    static QColor FrameColor() { return QColor(200, 50, 50); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Mode m_mode = Mode::None;
    int m_resource = 0;
    QImage m_resource_image{};
    QString m_file_name{};
    int m_width = 0;
    int m_height = 0;
    bool m_frame = false;
};

} // namespace tanvel
