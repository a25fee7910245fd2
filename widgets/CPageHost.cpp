#include "CPageHost.h"

#include <QAbstractButton>
#include <QKeyEvent>

namespace tanvel {

namespace {
constexpr const char *kDefaultButton = "tanvelDefaultButton";
}

CPageHost::CPageHost(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("1010"));
}

CPageHost::~CPageHost()
{
    RemoveAllPages();
}

void CPageHost::AddPage(QWidget *page)
{
    if (page == m_page)
        return;
    RemoveAllPages();
    if (page == nullptr)
        return;
    page->setParent(this);
    page->setGeometry(0, 0, kPageWidth, kPageHeight);
    m_page = page;
    page->show();
}

void CPageHost::RemoveAllPages()
{
    // Not deleteLater: the old page and its timers must be gone before the next page is built.
    delete m_page.data();
    m_page = nullptr;
}

void CPageHost::SetDefaultButton(QWidget *page, QAbstractButton *button)
{
    // The button is a control of the page, so it lives as long as the page that names it.
    page->setProperty(kDefaultButton, QVariant::fromValue<QObject *>(button));
}

QAbstractButton *CPageHost::DefaultButton(const QWidget *page)
{
    return page ? qobject_cast<QAbstractButton *>(page->property(kDefaultButton).value<QObject *>())
                : nullptr;
}

void CPageHost::keyPressEvent(QKeyEvent *event)
{
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) {
        QWidget::keyPressEvent(event);
        return;
    }
    // A hidden or disabled default button is not there to press; the key stops here either way.
    QAbstractButton *button = DefaultButton(m_page);
    if (button && button->isVisible() && button->isEnabled())
        button->click();
    event->accept();
}

} // namespace tanvel
