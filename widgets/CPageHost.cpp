#include "CPageHost.h"

namespace tanvel {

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

} // namespace tanvel
