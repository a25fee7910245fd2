#pragma once

// The page area of the main window: holds the one page being shown, an 810 x 590 widget at (0, 0).
// Pages are destroyed at once when removed, so an old page's timers and controls are gone before
// the next page is created. The main window removes pages only from its own handlers (page
// switches arrive as posted events), never while a handler of the page itself is running.

#include <QPointer>
#include <QWidget>

class QAbstractButton;

namespace tanvel {

class CPageHost : public QWidget {
    Q_OBJECT

public:
    static constexpr int kPageWidth = 810;
    static constexpr int kPageHeight = 590;

    explicit CPageHost(QWidget *parent = nullptr);
    ~CPageHost() override;

    // Takes ownership and shows the page; a page already held is destroyed first.
    void AddPage(QWidget *page);
    // Destroys the page held, if any, before returning.
    void RemoveAllPages();
    QWidget *CurrentPage() const { return m_page; }

    // Names the button that Enter or Return presses on the page when no control of the page takes
    // the key itself. Enter on a page never travels on to the main window's own default button.
    static void SetDefaultButton(QWidget *page, QAbstractButton *button);
    static QAbstractButton *DefaultButton(const QWidget *page);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QPointer<QWidget> m_page{};
};

} // namespace tanvel
