/*
 * Checks the about dialog against scripted services that record opened addresses and warnings. The
 * fixture builds an app over a temporary folder, shows the box and finds its link child by object
 * name. The tests check the link's place, size, tooltip and cursor, then click it: the address
 * reaches the services and marks the link visited, or, when the services say no program opens it,
 * a warning is recorded and the mark stays off. A click elsewhere in the dialog accepts and hides
 * it, and a bare link shows how its tooltip and size follow the address and picture.
 */
#include "BitmapResource.h"
#include "CAboutBox.h"
#include "CLinkStatic.h"
#include "CPredictApp.h"
#include "CScriptedServices.h"
#include "TempFolder.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace tanvel;

namespace {

class CAboutBoxTest : public testing::Test {
protected:
    // Members are built in declaration order, so the folder and services exist before the app
    // takes them, and the app before the box.
    CAboutBoxTest() : app(services, folder.path(), folder.file("tanvel.bak")), box(app) { box.show(); }

    CLinkStatic *Link() const { return box.findChild<CLinkStatic *>("1113"); }

    TempFolder folder;
    CScriptedServices services;
    CPredictApp app;
    CAboutBox box;
};

TEST_F(CAboutBoxTest, ShowsTheMakersAddressAsALink)
{
    EXPECT_EQ(box.size(), QSize(350, 230));
    CLinkStatic *link = Link();
    ASSERT_NE(link, nullptr);
    // The link takes its picture's size at the place the dialog gives it.
    EXPECT_EQ(link->geometry(), QRect(QPoint(95, 161), LoadBitmapResource(212).size()));
    EXPECT_EQ(link->m_url, "http://www.tanvel.example");
    EXPECT_EQ(link->toolTip(), "http://www.tanvel.example");
    EXPECT_EQ(link->cursor().shape(), Qt::PointingHandCursor);
}

TEST_F(CAboutBoxTest, ClickOnTheLinkOpensItAndKeepsTheBoxOpen)
{
    QTest::mouseClick(Link(), Qt::LeftButton);
    EXPECT_EQ(services.m_urls, std::vector<std::string>{"http://www.tanvel.example"});
    EXPECT_TRUE(Link()->m_visited);
    EXPECT_TRUE(services.m_alerts.empty());
    EXPECT_TRUE(services.m_warnings.empty());
    EXPECT_TRUE(box.isVisible());
}

TEST_F(CAboutBoxTest, ALinkNoProgramOpensIsReported)
{
    // The next address the services are asked to open fails, which must give a warning and no
    // alert.
    services.m_url_opens = false;
    QTest::mouseClick(Link(), Qt::LeftButton);
    EXPECT_EQ(services.m_urls.size(), 1u);
    EXPECT_TRUE(services.m_alerts.empty());
    EXPECT_EQ(services.m_warnings,
              std::vector<std::string>{"Unable to open hyperlink:\n\n"
                                       "There is no application associated\nwith the given filename extension."});
    EXPECT_FALSE(Link()->m_visited);
    EXPECT_TRUE(box.isVisible());
}

TEST_F(CAboutBoxTest, ClickElsewhereCloses)
{
    // Each round shows the box again and resets its result, so the second click must close it on
    // its own.
    for (const QPoint at : {QPoint(10, 10), QPoint(200, 200)}) {
        box.show();
        box.setResult(0);
        QTest::mouseClick(&box, Qt::LeftButton, Qt::NoModifier, at);
        EXPECT_FALSE(box.isVisible()) << at.x();
        EXPECT_EQ(box.result(), QDialog::Accepted) << at.x();
    }
    EXPECT_TRUE(services.m_urls.empty());
}

TEST(CLinkStatic, TipFallsBackToTheAddressAndSizeFollowsThePicture)
{
    CScriptedServices services;
    QWidget parent;
    CLinkStatic link(services, &parent);
    link.SetBitmapResource(212, 212, 20, false);
    link.setGeometry(10, 20, 50, 5);

    link.SetURL("http://a.example");
    EXPECT_EQ(link.toolTip(), "http://a.example");
    link.SetURL("http://c.example");
    EXPECT_EQ(link.toolTip(), "http://c.example");
    EXPECT_EQ(link.geometry(), QRect(QPoint(10, 20), LoadBitmapResource(212).size()));
    link.SetTip("去看看");
    EXPECT_EQ(link.toolTip(), "去看看");
    link.SetURL("http://b.example"); // a tip of its own stays
    EXPECT_EQ(link.toolTip(), "去看看");
    link.SetTip("");
    EXPECT_EQ(link.toolTip(), "http://b.example");

    // With adjusting off, a later tip change leaves the size the test set instead of snapping it
    // back to the picture.
    link.m_adjust = false;
    link.resize(30, 30);
    link.SetTip("x");
    EXPECT_EQ(link.size(), QSize(30, 30));
}

} // namespace
