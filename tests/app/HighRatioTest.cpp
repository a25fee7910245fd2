// The real main window on a screen of twice the pixel ratio: its buttons and its title are drawn
// anew at that ratio, not the 1x pictures with each pixel doubled.

#include "CMainDlg.h"
#include "CPageFactory.h"
#include "CPredictApp.h"
#include "CScriptedServices.h"
#include "drawing/DrawnArt.h"
#include "DrawnPictures.h"
#include "TempFolder.h"

#include <QDir>
#include <QImage>

#include <gtest/gtest.h>

using namespace tanvel;

namespace {

class NoPages : public CPageFactory {
public:
    QWidget *CreatePage(int, QObject *, bool) override { return new QWidget; }
    bool RunSetupDialog(QWidget *, COleDateTime &) override { return false; }
    void RunAboutBox(QWidget *) override {}
};

QImage RenderAt(QWidget &window, qreal ratio)
{
    QImage image((QSizeF(window.size()) * ratio).toSize(), QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::black);
    window.render(&image);
    image.setDevicePixelRatio(1);
    return image;
}

// Blocks of 2 x 2 device pixels that are not one colour: a doubled 1x picture has none.
int MixedBlocks(const QImage &img)
{
    int mixed = 0;
    for (int y = 0; y + 2 <= img.height(); y += 2)
        for (int x = 0; x + 2 <= img.width(); x += 2)
            mixed += !(img.pixel(x, y) == img.pixel(x + 1, y) && img.pixel(x, y) == img.pixel(x, y + 1) &&
                       img.pixel(x, y) == img.pixel(x + 1, y + 1));
    return mixed;
}

TEST(MainWindowAtTwice, ButtonsAndTitleAreDrawnAtTheRatio)
{
    // The backgrounds are files beside the program, read by relative name.
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(QStringLiteral(TANVEL_OUTPUT_DIR)));
    TempFolder folder;
    CScriptedServices services;
    CPredictApp app(services, folder.path(), folder.path() + "/backup/tanvel.bak");
    NoPages pages;
    installDrawnArt();
    {
        CMainDlg dlg(app, pages);
        const QImage one = RenderAt(dlg, 1);
        const QImage two = RenderAt(dlg, 2);
        const struct {
            const char *what;
            QRect area; // logical pixels of the main window
        } parts[] = {
            {"the 开始预测 button", {3, 98, 158, 51}},
            {"the 退出 button", {3, 646, 158, 51}},
            {"the title 周易Quillon", {190, 8, 420, 48}},
            {"the welcome text", {190, 574, 810, 76}},
        };
        for (const auto &part : parts) {
            SCOPED_TRACE(part.what);
            const QImage crisp = two.copy(QRect(part.area.topLeft() * 2, part.area.size() * 2));
            const QImage doubled = one.copy(part.area).scaled(part.area.size() * 2);
            EXPECT_NE(crisp, doubled);
            // Edges of lines and glyphs fall inside the 2 x 2 blocks of the finer picture.
            EXPECT_GT(MixedBlocks(crisp), part.area.width() * part.area.height() / 40);
            EXPECT_EQ(MixedBlocks(doubled), 0);
        }
    }
    SetPictureDrawer({});
    QDir::setCurrent(previous);
}

} // namespace
