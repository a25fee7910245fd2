#include "CPageHost.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using tanvel::CPageHost;

namespace {

class PageHost : public testing::Test {
protected:
    void SetUp() override
    {
        m_host = new CPageHost(&m_window);
        m_host->setGeometry(190, 110, 810, 590);
        m_window.resize(1000, 700);
        m_window.show();
    }

    QWidget m_window;
    CPageHost *m_host = nullptr;
};

TEST_F(PageHost, FoundByItsControlNumber)
{
    EXPECT_EQ(m_window.findChild<CPageHost *>(QStringLiteral("1010")), m_host);
}

TEST_F(PageHost, AddedPageIsOwnedPlacedAndShown)
{
    EXPECT_EQ(m_host->CurrentPage(), nullptr);
    auto *page = new QWidget;
    page->setGeometry(40, 50, 100, 100); // wherever the page was built
    m_host->AddPage(page);
    EXPECT_EQ(m_host->CurrentPage(), page);
    EXPECT_EQ(page->parentWidget(), m_host);
    EXPECT_EQ(page->geometry(), QRect(0, 0, 810, 590));
    EXPECT_TRUE(page->isVisible());
}

// Every removal must be finished when the call returns, before any event is processed.
TEST_F(PageHost, RemovedPagesAreGoneAtOnce)
{
    struct Case {
        const char *name;
        std::function<void(CPageHost *)> remove;
        bool pageAfter;
    };
    const Case cases[] = {
        {"remove all", [](CPageHost *host) { host->RemoveAllPages(); }, false},
        {"replaced by another", [](CPageHost *host) { host->AddPage(new QWidget); }, true},
    };
    for (const Case &c : cases) {
        m_host->RemoveAllPages();
        QPointer<QWidget> page = new QWidget;
        m_host->AddPage(page);
        c.remove(m_host);
        EXPECT_TRUE(page.isNull()) << c.name;
        EXPECT_EQ(m_host->CurrentPage() != nullptr, c.pageAfter) << c.name;
        EXPECT_EQ(m_host->findChildren<QWidget *>(Qt::FindDirectChildrenOnly).size(), c.pageAfter ? 1 : 0)
            << c.name;
    }
}

TEST_F(PageHost, RemoveOnEmptyHostAndAddingTheSamePageAgainAreHarmless)
{
    m_host->RemoveAllPages();
    EXPECT_EQ(m_host->CurrentPage(), nullptr);
    QPointer<QWidget> page = new QWidget;
    m_host->AddPage(page);
    m_host->AddPage(page);
    ASSERT_FALSE(page.isNull());
    EXPECT_EQ(m_host->CurrentPage(), page.data());
    m_host->RemoveAllPages();
    m_host->RemoveAllPages();
    EXPECT_TRUE(page.isNull());
}

TEST_F(PageHost, PageDestroyedElsewhereIsNoLongerCurrent)
{
    auto *page = new QWidget;
    m_host->AddPage(page);
    delete page;
    EXPECT_EQ(m_host->CurrentPage(), nullptr);
    m_host->RemoveAllPages(); // nothing left to destroy twice
}

TEST_F(PageHost, HostTakesItsPageWithIt)
{
    QPointer<QWidget> page = new QWidget;
    m_host->AddPage(page);
    delete m_host;
    EXPECT_TRUE(page.isNull());
}

// The way the main window switches: a page's handler posts a request and returns; the owner
// replaces the page when the request arrives.
TEST_F(PageHost, PageReplacedByARequestItPosted)
{
    static const QEvent::Type kSwitch = static_cast<QEvent::Type>(QEvent::registerEventType());

    class Owner : public QObject {
    public:
        explicit Owner(CPageHost *host) : m_host(host) {}
        bool event(QEvent *e) override
        {
            if (e->type() != kSwitch)
                return QObject::event(e);
            m_host->RemoveAllPages();
            m_host->AddPage(new QWidget);
            ++m_switches;
            return true;
        }
        CPageHost *m_host;
        int m_switches = 0;
    } owner(m_host);

    class Page : public QWidget {
    public:
        explicit Page(QObject *owner) : m_owner(owner) {}
        // Touches the page after posting, as a handler does before it returns.
        void Next()
        {
            QCoreApplication::postEvent(m_owner, new QEvent(kSwitch));
            m_done = true;
        }
        QObject *m_owner;
        bool m_done = false;
    };

    QPointer<Page> page = new Page(&owner);
    m_host->AddPage(page);
    page->Next();
    EXPECT_FALSE(page.isNull());
    QCoreApplication::sendPostedEvents(&owner, kSwitch);
    EXPECT_EQ(owner.m_switches, 1);
    EXPECT_TRUE(page.isNull());
    ASSERT_NE(m_host->CurrentPage(), nullptr);
}

} // namespace
