// The help window: the program's two books open at their default topic with their Chinese titles,
// links and the topic list move between topics, pictures and style sheets come from the book, and
// a missing or damaged file shows a message instead of crashing.

#include "CHelpWindow.h"

#include "CMainDlg.h"
#include "CSwitchPageEvent.h"

#include <QApplication>
#include <QFile>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>

using tanvel::CHelpWindow;
using tanvel::ShowHelp;

namespace {

QString programBook(const char *name)
{
    return QStringLiteral(TANVEL_BOOK_DIR "/") + QString::fromUtf8(name);
}

const QString kFixtureBook = QStringLiteral(TANVEL_FIXTURE_BOOK);

QUrl topic(const char *path)
{
    return QUrl(QStringLiteral("chm:") + QString::fromUtf8(path));
}

QTextBrowser *browserOf(const CHelpWindow &window)
{
    return window.findChild<QTextBrowser *>(QStringLiteral("helpBrowser"));
}

QPushButton *buttonOf(const CHelpWindow &window, const char *name)
{
    return window.findChild<QPushButton *>(QString::fromLatin1(name));
}

QTreeWidget *topicsOf(const CHelpWindow &window)
{
    return window.findChild<QTreeWidget *>(QStringLiteral("helpTopics"));
}

QStringList linksIn(const QTextDocument *document)
{
    QStringList links;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (const QString href = it.fragment().charFormat().anchorHref(); !href.isEmpty())
                links << href;
    return links;
}

// Clicks the first link to href as a reader does: on the middle of its first character.
void clickLink(QTextBrowser *browser, const QString &href)
{
    QTextDocument *document = browser->document();
    int position = -1;
    for (QTextBlock block = document->begin(); block.isValid() && position < 0; block = block.next())
        for (auto it = block.begin(); !it.atEnd() && position < 0; ++it)
            if (it.fragment().charFormat().anchorHref() == href)
                position = it.fragment().position();
    ASSERT_GE(position, 0) << "no link to " << href.toStdString();
    QTextCursor cursor(document);
    cursor.setPosition(position);
    browser->setTextCursor(cursor);
    browser->ensureCursorVisible();
    const QRect first = browser->cursorRect(cursor);
    cursor.setPosition(position + 1);
    const QRect second = browser->cursorRect(cursor);
    const QPoint middle((first.left() + second.left()) / 2, first.center().y());
    QTest::mouseClick(browser->viewport(), Qt::LeftButton, {}, middle);
}

void showAndWait(QWidget &window)
{
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
}

QList<CHelpWindow *> visibleHelpWindows(const QString &path)
{
    QList<CHelpWindow *> found;
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *help = qobject_cast<CHelpWindow *>(widget); help && help->isVisible()
                                                              && help->chmPath() == path)
            found << help;
    return found;
}

struct BookCase {
    const char *file;
    const char *title;   // the book's title, shown as the window title
    const char *heading; // title of the default topic
};

void PrintTo(const BookCase &book, std::ostream *out)
{
    *out << book.file;
}

class ProgramBooks : public testing::TestWithParam<BookCase> {};

TEST_P(ProgramBooks, OpenAtTheirDefaultTopicWithTheirChineseTitles)
{
    const BookCase &book = GetParam();
    CHelpWindow window(programBook(book.file));
    QTextBrowser *browser = browserOf(window);

    ASSERT_TRUE(window.isBookOpen());
    EXPECT_EQ(window.windowTitle(), QString::fromUtf8(book.title));
    EXPECT_EQ(window.defaultTopic(), topic("/index.htm"));
    EXPECT_EQ(window.currentTopic(), window.defaultTopic());
    EXPECT_EQ(browser->documentTitle(), QString::fromUtf8(book.heading));
    EXPECT_TRUE(browser->toPlainText().startsWith(QString::fromUtf8(book.heading)))
        << browser->toPlainText().left(80).toStdString();
    EXPECT_TRUE(topicsOf(window)->isVisibleTo(&window));
    EXPECT_TRUE(buttonOf(window, "helpHome")->isEnabled());
    EXPECT_FALSE(buttonOf(window, "helpBack")->isEnabled());
}

// Walks every page reachable from the contents and the default topic: each one opens with a title,
// and each of its links names a page of the same book.
TEST_P(ProgramBooks, EveryPageOpensAndEveryLinkStaysInsideTheBook)
{
    CHelpWindow window(programBook(GetParam().file));
    ASSERT_TRUE(window.isBookOpen());
    QTreeWidget *topics = topicsOf(window);
    ASSERT_GT(topics->topLevelItemCount(), 0);

    QList<QUrl> pending{window.defaultTopic()};
    for (QTreeWidgetItemIterator it(topics); *it; ++it)
        if (const QUrl url = (*it)->data(0, Qt::UserRole).toUrl(); !url.isEmpty())
            pending << url;
    QSet<QUrl> seen;
    while (!pending.isEmpty()) {
        const QUrl page = pending.takeFirst().adjusted(QUrl::RemoveFragment);
        if (seen.contains(page))
            continue;
        seen.insert(page);
        ASSERT_TRUE(window.showTopic(page)) << page.toString().toStdString();
        EXPECT_FALSE(browserOf(window)->documentTitle().isEmpty()) << page.toString().toStdString();
        for (const QString &href : linksIn(browserOf(window)->document())) {
            const QUrl target = page.resolved(QUrl(href));
            EXPECT_EQ(target.scheme(), QStringLiteral("chm"))
                << href.toStdString() << " in " << page.toString().toStdString();
            EXPECT_TRUE(window.readFile(target.path()).has_value())
                << href.toStdString() << " in " << page.toString().toStdString();
            if (target.scheme() == QStringLiteral("chm") && window.readFile(target.path()))
                pending << target;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    HelpWindow, ProgramBooks,
    testing::Values(BookCase{"help.chm", "周易Quillon 帮助", "欢迎使用周易Quillon"},
                    BookCase{"yuce_help.chm", "关于重复预测", "同一个交易日为什么不宜重复预测"}),
    [](const testing::TestParamInfo<BookCase> &info) {
        return info.index == 0 ? std::string("Help") : std::string("RepeatedPrediction");
    });

TEST(HelpWindow, ClickedLinksAreFollowedAndBackAndHomeRetraceThem)
{
    CHelpWindow window(programBook("help.chm"));
    showAndWait(window);
    QTextBrowser *browser = browserOf(window);
    QPushButton *back = buttonOf(window, "helpBack");
    QPushButton *home = buttonOf(window, "helpHome");

    clickLink(browser, QStringLiteral("notice.htm"));
    EXPECT_EQ(window.currentTopic(), topic("/notice.htm"));
    EXPECT_EQ(browser->documentTitle(), QStringLiteral("使用须知"));
    EXPECT_TRUE(back->isEnabled());

    QTest::mouseClick(back, Qt::LeftButton);
    EXPECT_EQ(window.currentTopic(), topic("/index.htm"));
    EXPECT_FALSE(back->isEnabled());

    clickLink(browser, QStringLiteral("principles.htm"));
    clickLink(browser, QStringLiteral("combine.htm"));
    EXPECT_EQ(browser->documentTitle(), QStringLiteral("配合方式：股票代码与股市行情"));
    QTest::mouseClick(home, Qt::LeftButton);
    EXPECT_EQ(window.currentTopic(), topic("/index.htm"));

    const QList<QUrl> retraced{topic("/combine.htm"), topic("/principles.htm"), topic("/index.htm")};
    for (const QUrl &expected : retraced) {
        QTest::mouseClick(back, Qt::LeftButton);
        EXPECT_EQ(window.currentTopic(), expected);
    }
    EXPECT_FALSE(back->isEnabled());
}

TEST(HelpWindow, TopicListOpensTheChosenTopicAndMarksTheTopicShown)
{
    CHelpWindow window(programBook("help.chm"));
    showAndWait(window);
    QTreeWidget *topics = topicsOf(window);
    const QList<QTreeWidgetItem *> items =
        topics->findItems(QStringLiteral("时间起卦法"), Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_EQ(items.size(), 1);

    topics->scrollToItem(items.first());
    QTest::mouseClick(topics->viewport(), Qt::LeftButton, {}, topics->visualItemRect(items.first()).center());
    EXPECT_EQ(window.currentTopic(), topic("/time.htm"));
    EXPECT_EQ(browserOf(window)->documentTitle(), QStringLiteral("时间起卦法"));

    clickLink(browserOf(window), QStringLiteral("combine.htm"));
    ASSERT_NE(topics->currentItem(), nullptr);
    EXPECT_EQ(topics->currentItem()->text(0), QStringLiteral("配合方式"));
}

TEST(HelpWindow, RelativeLinksPicturesAndStyleSheetsResolveAgainstTheTopicInTheBook)
{
    CHelpWindow window(kFixtureBook);
    showAndWait(window);
    QTextBrowser *browser = browserOf(window);
    ASSERT_TRUE(window.isBookOpen());
    EXPECT_EQ(window.windowTitle(), QStringLiteral("测试手册"));
    EXPECT_EQ(window.currentTopic(), topic("/start.htm"));

    clickLink(browser, QStringLiteral("guide/page.htm#part2"));
    ASSERT_EQ(window.currentTopic(), topic("/guide/page.htm"));
    EXPECT_EQ(browser->documentTitle(), QStringLiteral("指南正文"));
    EXPECT_GT(browser->verticalScrollBar()->value(), 0) << "not scrolled to #part2";

    // The heading takes its colour from guide/book.css.
    QTextCursor heading(browser->document()->begin());
    heading.movePosition(QTextCursor::NextCharacter);
    EXPECT_EQ(heading.charFormat().foreground().color(), QColor(0x12, 0x34, 0x56));

    // guide/img/dot.xpm is a magenta square, drawn 40 pixels wide.
    browser->verticalScrollBar()->setValue(0);
    const QImage shot = browser->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    int magenta = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            magenta += shot.pixel(x, y) == qRgb(255, 0, 255);
    EXPECT_GE(magenta, 30 * 30);

    // A sibling in the same folder, back down into it, then up out of it.
    const struct {
        const char *href;
        const char *topic;
        const char *title;
    } steps[] = {
        {"more.htm", "/guide/more.htm", "指南续篇"},
        {"page.htm", "/guide/page.htm", "指南正文"},
        {"../start.htm", "/start.htm", "起始页"},
    };
    for (const auto &step : steps) {
        clickLink(browser, QString::fromUtf8(step.href));
        EXPECT_EQ(window.currentTopic(), topic(step.topic)) << step.href;
        EXPECT_EQ(browser->documentTitle(), QString::fromUtf8(step.title)) << step.href;
    }
}

TEST(HelpWindow, ContentsNestUnderTheirHeadings)
{
    CHelpWindow window(kFixtureBook);
    QTreeWidget *topics = topicsOf(window);
    ASSERT_EQ(topics->topLevelItemCount(), 2);
    EXPECT_EQ(topics->topLevelItem(0)->text(0), QStringLiteral("起始页"));
    QTreeWidgetItem *guide = topics->topLevelItem(1);
    EXPECT_EQ(guide->text(0), QStringLiteral("指南"));
    ASSERT_EQ(guide->childCount(), 1);
    EXPECT_EQ(guide->child(0)->text(0), QStringLiteral("指南正文"));
    EXPECT_EQ(guide->child(0)->data(0, Qt::UserRole).toUrl(), topic("/guide/page.htm"));
}

TEST(HelpWindow, LinkToAPageTheBookLacksShowsAMessageAndBackReturns)
{
    CHelpWindow window(kFixtureBook);
    showAndWait(window);
    QTextBrowser *browser = browserOf(window);

    clickLink(browser, QStringLiteral("nowhere.htm"));
    EXPECT_TRUE(browser->toPlainText().contains(QStringLiteral("找不到这一页")));
    EXPECT_TRUE(browser->toPlainText().contains(QStringLiteral("/nowhere.htm")));

    QTest::mouseClick(buttonOf(window, "helpBack"), Qt::LeftButton);
    EXPECT_EQ(window.currentTopic(), topic("/start.htm"));
    EXPECT_EQ(browser->documentTitle(), QStringLiteral("起始页"));
}

TEST(HelpWindow, AddressesOutsideTheBookAreNotShownInIt)
{
    CHelpWindow window(kFixtureBook);
    const QList<QUrl> outside{QUrl(QStringLiteral("file:///etc/hostname")),
                              QUrl(QStringLiteral("javascript:alert(1)")),
                              QUrl(QStringLiteral("ms-its:other.chm::/index.htm"))};
    for (const QUrl &address : outside) {
        EXPECT_FALSE(window.showTopic(address)) << address.toString().toStdString();
        EXPECT_EQ(window.currentTopic(), topic("/start.htm"));
        EXPECT_EQ(browserOf(window)->documentTitle(), QStringLiteral("起始页"));
    }
}

struct BadFileCase {
    const char *name;
    std::function<QString(const QString &folder)> make; // returns the path to open
};

QString writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
    return path;
}

QByteArray startOfProgramBook(qsizetype bytes)
{
    QFile file(programBook("help.chm"));
    return file.open(QIODevice::ReadOnly) ? file.read(bytes) : QByteArray();
}

QByteArray garbage()
{
    QByteArray bytes;
    quint32 state = 12345;
    for (int i = 0; i < 8192; ++i) {
        state = state * 1103515245u + 12345u;
        bytes.append(char(state >> 24));
    }
    return bytes;
}

void PrintTo(const BadFileCase &bad, std::ostream *out)
{
    *out << bad.name;
}

class BadFiles : public testing::TestWithParam<BadFileCase> {};

TEST_P(BadFiles, ShowAMessageInsteadOfTopics)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = GetParam().make(folder.path());

    CHelpWindow window(path);
    showAndWait(window);
    QTextBrowser *browser = browserOf(window);

    EXPECT_FALSE(window.isBookOpen());
    EXPECT_TRUE(browser->toPlainText().contains(QStringLiteral("无法打开帮助文件")))
        << browser->toPlainText().toStdString();
    EXPECT_TRUE(browser->toPlainText().contains(QFileInfo(path).fileName()));
    EXPECT_FALSE(buttonOf(window, "helpHome")->isEnabled());
    EXPECT_FALSE(buttonOf(window, "helpBack")->isEnabled());
    EXPECT_FALSE(topicsOf(window)->isVisible());
    EXPECT_FALSE(window.showTopic(topic("/index.htm")));
    EXPECT_FALSE(window.readFile(QStringLiteral("/index.htm")).has_value());
}

INSTANTIATE_TEST_SUITE_P(
    HelpWindow, BadFiles,
    testing::Values(
        BadFileCase{"Missing", [](const QString &dir) { return dir + QStringLiteral("/help.chm"); }},
        BadFileCase{"Empty", [](const QString &dir) { return writeFile(dir + QStringLiteral("/empty.chm"), {}); }},
        BadFileCase{"Text", [](const QString &dir) {
                        return writeFile(dir + QStringLiteral("/text.chm"), "这不是帮助文件\n");
                    }},
        BadFileCase{"Garbage", [](const QString &dir) { return writeFile(dir + QStringLiteral("/garbage.chm"), garbage()); }},
        BadFileCase{"HeaderOnly", [](const QString &dir) {
                        return writeFile(dir + QStringLiteral("/header.chm"), startOfProgramBook(96));
                    }},
        BadFileCase{"CutShort", [](const QString &dir) {
                        return writeFile(dir + QStringLiteral("/short.chm"), startOfProgramBook(4096));
                    }},
        BadFileCase{"CutInHalf", [](const QString &dir) {
                        return writeFile(dir + QStringLiteral("/half.chm"),
                                         startOfProgramBook(QFileInfo(programBook("help.chm")).size() / 2));
                    }},
        BadFileCase{"Folder", [](const QString &dir) { return dir; }}),
    [](const testing::TestParamInfo<BadFileCase> &info) { return std::string(info.param.name); });

// Damaged copies of the real book, cut short at many lengths or with one byte changed at many
// places: a short copy shows the message, a changed one opens at a page (perhaps garbled) or shows
// the message; none may crash.
TEST(HelpWindow, DamagedCopiesOfABookNeverCrashTheWindow)
{
    QFile source(programBook("help.chm"));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QByteArray book = source.readAll();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.path() + QStringLiteral("/damaged.chm");
    // Garbled pages make Qt's style sheet parser complain at length; that is expected here.
    struct QuietWarnings {
        QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
        ~QuietWarnings() { qInstallMessageHandler(previous); }
    } quiet;

    auto check = [&](const QByteArray &bytes, const std::string &what) {
        writeFile(path, bytes);
        CHelpWindow window(path);
        QTextBrowser *browser = browserOf(window);
        // A book cut short never opens at a garbled page.
        EXPECT_FALSE(window.isBookOpen() && bytes.size() < book.size()) << what;
        if (window.isBookOpen()) {
            EXPECT_EQ(window.currentTopic(), window.defaultTopic()) << what;
            window.showTopic(topic("/basics.htm"));
            window.showTopic(QUrl(QStringLiteral("notice.htm")));
            window.goBack();
            window.goHome();
        } else {
            EXPECT_TRUE(browser->toPlainText().contains(QStringLiteral("无法打开帮助文件"))) << what;
        }
    };
    for (qsizetype length = 0; length < book.size(); length += 409)
        check(book.left(length), "cut at " + std::to_string(length));
    for (qsizetype at = 0; at < book.size(); at += 307) {
        QByteArray changed = book;
        changed[at] = char(changed[at] ^ 0x5a);
        check(changed, "byte changed at " + std::to_string(at));
    }
}

// Help windows have no owner: a test closes the ones it opened.
void closeHelpWindows()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<CHelpWindow *>(w))
            w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(ShowHelp, OpensOneWindowPerBookAndRaisesItWhenAskedAgain)
{
    QWidget owner;
    const QString help = QFileInfo(programBook("help.chm")).absoluteFilePath();
    const QString yuce = QFileInfo(programBook("yuce_help.chm")).absoluteFilePath();

    ShowHelp(help, &owner);
    const QList<CHelpWindow *> first = visibleHelpWindows(help);
    ASSERT_EQ(first.size(), 1);
    EXPECT_EQ(first.first()->windowTitle(), QStringLiteral("周易Quillon 帮助"));
    EXPECT_TRUE(first.first()->isWindow());

    ShowHelp(help, &owner);
    EXPECT_EQ(visibleHelpWindows(help), first);

    ShowHelp(yuce, &owner);
    const QList<CHelpWindow *> other = visibleHelpWindows(yuce);
    ASSERT_EQ(other.size(), 1);
    EXPECT_NE(other.first(), first.first());
    EXPECT_EQ(other.first()->windowTitle(), QStringLiteral("关于重复预测"));

    // Closing a window frees it; the next request opens a fresh one at the default topic.
    QPointer<CHelpWindow> closed = first.first();
    closed->showTopic(topic("/notice.htm"));
    closed->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(closed.isNull());
    ShowHelp(help, &owner);
    const QList<CHelpWindow *> reopened = visibleHelpWindows(help);
    ASSERT_EQ(reopened.size(), 1);
    EXPECT_EQ(reopened.first()->currentTopic(), topic("/index.htm"));
    closeHelpWindows();
}

// "help.chm::/topic.htm", as F1 asks for the page in front: the book opens at that topic, and the
// open book turns to the next one asked for. Every page's topic is in the program's book.
TEST(ShowHelp, OpensAtTheTopicAsked)
{
    QWidget owner;
    const QString help = QFileInfo(programBook("help.chm")).absoluteFilePath();
    ShowHelp(help + QStringLiteral("::/result.htm"), &owner);
    const QList<CHelpWindow *> shown = visibleHelpWindows(help);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown.first()->currentTopic(), topic("/result.htm"));
    ShowHelp(help + QStringLiteral("::/history.htm"), &owner);
    EXPECT_EQ(visibleHelpWindows(help), shown);
    EXPECT_EQ(shown.first()->currentTopic(), topic("/history.htm"));

    using namespace tanvel;
    for (int step : {kStepNone, kStepMethod, kStepTime, kStepNumber, kStepWord, kStepConfirm, kStepResult,
                     kStepHistory, kStepProfile, kStepJournal})
        EXPECT_TRUE(shown.first()->readFile(QStringLiteral("/") + QString::fromUtf8(CMainDlg::HelpTopic(step))))
            << "step " << step << ": " << CMainDlg::HelpTopic(step);
    closeHelpWindows();
}

// The window belongs to no one: it stays when the window that asked for it (a dialog) goes.
TEST(ShowHelp, TheWindowOutlivesTheWindowThatAskedForIt)
{
    const QString yuce = QFileInfo(programBook("yuce_help.chm")).absoluteFilePath();
    auto asker = std::make_unique<QWidget>();
    asker->show();
    ShowHelp(yuce, asker.get());
    const QList<CHelpWindow *> shown = visibleHelpWindows(yuce);
    ASSERT_EQ(shown.size(), 1);
    QPointer<CHelpWindow> window = shown.first();
    EXPECT_EQ(window->parentWidget(), nullptr);
    asker.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(window.isNull());
    EXPECT_TRUE(window->isVisible());
    closeHelpWindows();
    EXPECT_TRUE(window.isNull());
}

TEST(ShowHelp, MissingBookOpensAWindowWithTheMessage)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.path() + QStringLiteral("/yuce_help.chm");
    QWidget owner;

    ShowHelp(path, &owner);
    const QList<CHelpWindow *> windows = visibleHelpWindows(path);
    ASSERT_EQ(windows.size(), 1);
    EXPECT_TRUE(browserOf(*windows.first())->toPlainText().contains(QStringLiteral("无法打开帮助文件")));
    closeHelpWindows();
}

} // namespace
