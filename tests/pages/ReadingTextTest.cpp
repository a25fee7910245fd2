// Text read at length (the result page's text and analysis boxes, the program's notices, the
// profile) is set in a face drawn from outlines with its lines apart, not in AR PL UMing, whose
// bitmap strikes up to 16 pixels make the lines of a paragraph touch; the result page's small text
// box still shows two whole lines.

#include "CAskDlg.h"
#include "CBitmapEdit.h"
#include "CUsePlayerDlg.h"
#include "CUseResultDlg.h"
#include "ResultPagesFixture.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextLayout>

#include <functional>
#include <memory>

using namespace tanvel;

namespace {

class ReadingTextTest : public resultpages::ReadingTest {
protected:
    tanvel::SwitchRecorder owner;
};

TEST_F(ReadingTextTest, LongTextsAreSetWithTheirLinesApart)
{
    const struct {
        const char *box;
        std::function<std::unique_ptr<QWidget>()> window;
    } cases[] = {
        {"1035", [&] { return std::make_unique<CUseResultDlg>(app, &owner, false); }},
        {"1036", [&] { return std::make_unique<CUseResultDlg>(app, &owner, true); }},
        {"1048", [] { return std::make_unique<CAskDlg>(); }},
        {"1105", [&] { return std::make_unique<CUsePlayerDlg>(app, &owner); }},
        {"1106", [&] { return std::make_unique<CUsePlayerDlg>(app, &owner); }},
    };
    for (const auto &c : cases) {
        const std::unique_ptr<QWidget> window = c.window();
        ASSERT_TRUE(ShowActive(window.get()));
        auto *box = window->findChild<QPlainTextEdit *>(QString::fromLatin1(c.box));
        ASSERT_NE(box, nullptr) << c.box;
        // Indented as the program's texts are, and long enough for several lines.
        box->setPlainText(QStringLiteral("    ") + QString(120, QChar(0x5366)));
        QCoreApplication::processEvents();
        const QTextLayout *layout = box->document()->firstBlock().layout();
        ASSERT_GE(layout->lineCount(), 2) << c.box;
        const qreal pitch = layout->lineAt(1).y() - layout->lineAt(0).y();
        const int pixels = QFontInfo(box->font()).pixelSize();
        EXPECT_GE(pitch, 1.3 * pixels) << c.box;
        const QList<QGlyphRun> runs = layout->lineAt(0).glyphRuns();
        ASSERT_FALSE(runs.isEmpty()) << c.box;
        for (const QGlyphRun &run : runs)
            EXPECT_FALSE(run.rawFont().familyName().contains(QStringLiteral("UMing"), Qt::CaseInsensitive)) << c.box;
        // Four spaces indent by two characters, as the texts were laid out.
        EXPECT_NEAR(layout->lineAt(0).cursorToX(4) - layout->lineAt(0).cursorToX(0), 2.0 * pixels, 1.0) << c.box;
        if (auto *edit = qobject_cast<CBitmapEdit *>(box)) {
            EXPECT_GE(edit->WholeLinesBottom(), layout->lineAt(0).y() + 2 * pitch) << "two whole lines in " << c.box;
        }
    }
}

} // namespace
