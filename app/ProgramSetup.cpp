#include "ProgramSetup.h"

#include <QApplication>
#include <QEvent>
#include <QFont>
#include <QTimer>
#include <QWidget>

namespace tanvel {

void InstallProgramFonts()
{
    QFont::insertSubstitution("宋体", "AR PL UMing CN");
    QFont::insertSubstitution("黑体", "WenQuanYi Zen Hei");
    QFont font("宋体");
    font.setPixelSize(16);
    QApplication::setFont(font);
}

namespace {

// Watches the window for its first paint, then leaves the rest of that paint to finish.
class FirstPaintWatch : public QObject {
public:
    FirstPaintWatch(QWidget &window, std::function<void()> open) : QObject(&window), m_open(std::move(open))
    {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, this, [this] {
                m_open();
                deleteLater();
            });
        }
        return false;
    }

private:
    std::function<void()> m_open;
};

} // namespace

void OpenAfterFirstPaint(QWidget &window, std::function<void()> open)
{
    new FirstPaintWatch(window, std::move(open));
}

} // namespace tanvel
