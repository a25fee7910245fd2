#include "ProgramSetup.h"

#include "ReadingFont.h"

#include <QApplication>
#include <QEvent>
#include <QFont>
#include <QTimer>
#include <QWidget>

namespace tanvel {

void InstallProgramFonts()
{
    LoadShippedFonts();
    // Debian's faces; Windows' own, where the Chinese names are missing from the font list (as
    // under wine); the shipped reading face last, so Chinese never shows as empty boxes.
    QFont::insertSubstitutions("宋体", {"AR PL UMing CN", "SimSun", "NSimSun", "Noto Sans Mono CJK SC"});
    QFont::insertSubstitutions("黑体", {"WenQuanYi Zen Hei", "SimHei", "Microsoft YaHei", "Noto Sans Mono CJK SC"});
    QFont font("宋体");
    font.setPixelSize(16);
    QApplication::setFont(font);
}

namespace {

// How long after the first paint the open waits for a click the user sent at once, which it would
// otherwise keep waiting: the window a click opens is drawn first, then opens the store itself
// where it needs it.
constexpr int kSettleMs = 100;

// Watches the window for its first paint, then leaves the rest of that paint, and the user's first
// click, to go first.
class FirstPaintWatch : public QObject {
public:
    FirstPaintWatch(QWidget &window, std::function<void()> open)
        : QObject(&window), m_window(window), m_open(std::move(open))
    {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            QTimer::singleShot(kSettleMs, this, &FirstPaintWatch::Open);
        }
        return false;
    }

private:
    void Open()
    {
        // A dialog the click opened over the window is left alone until it has ended.
        if (QWidget *modal = QApplication::activeModalWidget(); modal && modal != &m_window) {
            QTimer::singleShot(kSettleMs, this, &FirstPaintWatch::Open);
            return;
        }
        m_open();
        deleteLater();
    }

    QWidget &m_window;
    std::function<void()> m_open;
};

} // namespace

void OpenAfterFirstPaint(QWidget &window, std::function<void()> open)
{
    new FirstPaintWatch(window, std::move(open));
}

} // namespace tanvel
