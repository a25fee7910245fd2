// The statistics page with a real database and real price files: the import's target question,
// its preview (Cancel writes nothing, OK writes everything, a typed value only where ticked) and
// the undo of the last import, all through the page's own dialogs; the scope filter, the targets'
// table and the export.

#include "CAskDlg.h"
#include "CColorEdit.h"
#include "CPictureButton.h"
#include "CPredictApp.h"
#include "CScriptedServices.h"
#include "journal/CImportPreviewDlg.h"
#include "journal/CImportTargetDlg.h"
#include "journal/CUseJournalDlg.h"
#include "TempFolder.h"
#include "WaitFor.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QPointer>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTextDocument>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <sstream>

using namespace tanvel;

namespace {

std::string PriceFixture(const char *name)
{
    return std::string(TANVEL_PRICE_FIXTURES) + "/" + name;
}

// Runs each step on the next modal dialog that comes up, in order: the dialogs come up one after
// another inside a click.
class ModalSteps : public QObject {
public:
    explicit ModalSteps(std::vector<std::function<void(QWidget &)>> steps) : m_steps(std::move(steps))
    {
        connect(&m_timer, &QTimer::timeout, this, &ModalSteps::Poll);
        m_timer.start(5);
    }
    std::size_t done() const { return m_next; }

private:
    void Poll()
    {
        QWidget *dialog = QApplication::activeModalWidget();
        if (!dialog || dialog == m_last || m_next >= m_steps.size())
            return;
        m_last = dialog;
        m_steps[m_next++](*dialog);
    }

    std::vector<std::function<void(QWidget &)>> m_steps;
    std::size_t m_next = 0;
    QPointer<QWidget> m_last;
    QTimer m_timer;
};

void Click(QWidget &dialog, const char *id)
{
    QAbstractButton *button = dialog.findChild<QAbstractButton *>(id);
    ASSERT_NE(button, nullptr) << id;
    button->click();
}

// A message shown in the program's message dialog reads whole: no line wraps, no scroll bar.
void ExpectReadsWhole(const QString &text)
{
    CAskDlg box;
    box.m_only_ok = true;
    box.m_text = text;
    QTimer::singleShot(0, &box, [&] {
        const int lines = static_cast<int>(text.count(QStringLiteral("\r\n"))) + 1;
        EXPECT_EQ(box.textBox()->document()->lineCount(), lines) << "a line wrapped: " << text.toStdString();
        EXPECT_EQ(box.textBox()->verticalScrollBar()->maximum(), 0) << text.toStdString();
        box.done(1);
    });
    box.exec();
}

// What a prediction holds, as a test compares it.
std::string Held(const JournalRow &row)
{
    if (row.suspended)
        return "停牌 " + row.source;
    if (!row.has_outcome)
        return "-";
    return ChangeText(row.change) + (row.by_hand ? " typed" : " " + row.source);
}

class CUseJournalDlgTest : public testing::Test {
protected:
    CUseJournalDlgTest() : app(services, folder.path(), backup.file("tanvel.bak"))
    {
        services.m_now = COleDateTime(2026, 7, 20, 18, 0, 0);
        app.OpenDatabase();
    }

    void Save(int month, int day, const char *combination)
    {
        app.SetTargetDate(COleDateTime(2026, month, day));
        app.SetCurrentRecord(1, 1, 1, "时间起卦法", combination); // 乾, line 1: 涨势 75
        ASSERT_TRUE(app.SaveCurrentRecord());
    }

    std::vector<JournalRow> Rows()
    {
        std::vector<JournalRow> rows;
        EXPECT_TRUE(app.m_journal.ReadAll(rows));
        return rows;
    }

    std::vector<std::string> HeldAll()
    {
        std::vector<std::string> held;
        for (const JournalRow &row : Rows())
            held.push_back(Held(row));
        return held;
    }

    QAbstractButton *Button(CUseJournalDlg &page, const char *id) { return page.findChild<QAbstractButton *>(id); }

    TempFolder folder, backup;
    CScriptedServices services;
    CPredictApp app;
};

// A broker program's unadjusted export of 600036 (SH#600036.txt) over predictions of every fate:
// its changes from closes greyed under the question whether the prices are adjusted, written only
// once the user says yes.
TEST_F(CUseJournalDlgTest, ImportPreviewsFirstCancelWritesNothingOkWritesAllAndUndoGivesItBack)
{
    const char *stock = "股票代码：600036";
    Save(7, 6, stock);  // the file's first day: nothing to compare with
    Save(7, 7, stock);  // new
    Save(7, 8, stock);  // typed: replaced only when ticked
    Save(7, 9, stock);  // an earlier import's value: replaced
    Save(7, 10, stock); // ex-rights in unadjusted prices: nothing
    Save(7, 11, stock); // a Saturday
    Save(7, 13, stock); // new
    Save(7, 7, "股市行情"); // the market's: not this file's
    Save(7, 20, stock);    // after the file's last day: not touched
    std::vector<JournalRow> rows = Rows();
    ASSERT_TRUE(app.SetOutcome(rows[2].id, 9.0));
    ASSERT_EQ(app.ImportOutcomes({{rows[3].id, false, -0.3}}, "old.csv"), 1);
    const std::vector<std::string> before = HeldAll();
    ASSERT_EQ(before, (std::vector<std::string>{"-", "-", "+9.00% typed", "-0.30% old.csv", "-", "-", "-", "-", "-"}));

    CUseJournalDlg page(app, nullptr);
    page.m_open_file = [] { return QString::fromStdString(PriceFixture("SH#600036.txt")); };
    const auto confirmTarget = [&](QWidget &dialog) {
        auto *target = qobject_cast<CImportTargetDlg *>(&dialog);
        ASSERT_NE(target, nullptr);
        QComboBox *choices = target->choices();
        EXPECT_EQ(choices->currentText(), QStringLiteral("股票 600036　← 文件所写")) << "starts on what the file says";
        EXPECT_TRUE(target->Description().contains(QStringLiteral("600036 招商银行")));
        // Another choice is asked about; declined, the dialog stays.
        choices->setCurrentIndex(choices->findText(QStringLiteral("大盘（未配合股票代码的预测）")));
        services.m_answers = {2};
        Click(dialog, "1");
        ASSERT_FALSE(services.m_questions.empty());
        EXPECT_EQ(services.m_questions.back(), "\r\n\r\n    文件写的是 600036 招商银行 的行情，\r\n    确定要把它填入大盘的预测吗？");
        EXPECT_TRUE(dialog.isVisible());
        choices->setCurrentIndex(choices->findText(QStringLiteral("股票 600036　← 文件所写")));
        Click(dialog, "1");
    };
    QStringList fates, unanswered;
    QString counts, unansweredCounts;
    const auto readPreview = [&](QWidget &dialog) {
        auto *preview = qobject_cast<CImportPreviewDlg *>(&dialog);
        EXPECT_NE(preview, nullptr);
        if (!preview)
            return;
        EXPECT_TRUE(preview->question()->isVisibleTo(preview)) << "unadjusted prices, no change column";
        EXPECT_TRUE(preview->question()->toPlainText().startsWith(QStringLiteral("这份行情是复权价吗？")));
        EXPECT_TRUE(preview->question()->toPlainText().contains(QStringLiteral("是：4 条预测填入")));
        EXPECT_EQ(preview->adjusted()->currentIndex(), 0) << "nothing from closes unless the user says so";
        const QAbstractItemModel *table = preview->table()->model();
        const auto read = [&] {
            QStringList list;
            for (int i = 0; i < table->rowCount(); ++i) {
                const auto text = [&](int column) { return table->index(i, column).data().toString(); };
                list << text(1) + QLatin1Char(' ') + text(3) + QLatin1Char('|') + text(4) + QLatin1Char(' ') + text(5) +
                            (table->index(i, 0).data(Qt::CheckStateRole).isValid() ? QStringLiteral(" [ ]") : QString());
            }
            return list;
        };
        unanswered = read();
        EXPECT_FALSE(table->flags(table->index(1, 0)) & Qt::ItemIsUserCheckable) << "no tick to give";
        unansweredCounts = preview->CountsText();
        preview->adjusted()->setCurrentIndex(1);
        fates = read();
        counts = preview->CountsText();
        // The ex-rights day's reason: rich text, which Qt wraps at its own width on any screen (plain
        // text is one line as wide as the screen allows), reading as the reason and where it stands.
        const QString tip = table->index(4, 5).data(Qt::ToolTipRole).toString();
        EXPECT_TRUE(Qt::mightBeRichText(tip)) << tip.toStdString();
        QTextDocument reads;
        reads.setHtml(tip);
        EXPECT_TRUE(reads.toPlainText().startsWith(QStringLiteral("由收盘价算出的涨跌为 -50.29%"))) << reads.toPlainText().toStdString();
        EXPECT_TRUE(reads.toPlainText().endsWith(QStringLiteral("“涨跌幅”列的行情。\n文件第 7 行"))) << reads.toPlainText().toStdString();
    };

    // The preview, then Cancel: nothing is written, nothing backed up.
    const std::size_t copies = services.m_copies.size();
    {
        ModalSteps steps({confirmTarget, [&](QWidget &dialog) {
                              readPreview(dialog);
                              Click(dialog, "2");
                          }});
        Button(page, "1101")->click();
        EXPECT_EQ(steps.done(), 2u);
    }
    EXPECT_EQ(unanswered, (QStringList{
                              "2026-07-06 —|— 没有可靠的涨跌幅，不填",
                              "2026-07-07 —|+0.59% 由收盘价算出：确认是复权价才填 [ ]",
                              "2026-07-08 +9.00% 手填|+0.58% 由收盘价算出：确认是复权价才填 [ ]",
                              "2026-07-09 -0.30%|0.00% 由收盘价算出：确认是复权价才填 [ ]",
                              "2026-07-10 —|— 除权日，涨跌幅不可信，不填",
                              "2026-07-11 —|— 非交易日",
                              "2026-07-13 —|+0.58% 由收盘价算出：确认是复权价才填 [ ]",
                          }));
    EXPECT_TRUE(unansweredCounts.startsWith(QStringLiteral("点击【确定】写入 0 条。"))) << unansweredCounts.toStdString();
    EXPECT_EQ(fates, (QStringList{
                         "2026-07-06 —|— 没有可靠的涨跌幅，不填",
                         "2026-07-07 —|+0.59% 新填入",
                         "2026-07-08 +9.00% 手填|+0.58% 与手填值不同：勾选才替换 [ ]",
                         "2026-07-09 -0.30%|0.00% 替换以前导入的值",
                         "2026-07-10 —|— 除权日，涨跌幅不可信，不填",
                         "2026-07-11 —|— 非交易日",
                         "2026-07-13 —|+0.58% 新填入",
                     }));
    EXPECT_TRUE(counts.startsWith(QStringLiteral("点击【确定】写入 3 条（新填 2，替换以前导入的 1）。"))) << counts.toStdString();
    EXPECT_EQ(HeldAll(), before);
    EXPECT_EQ(services.m_copies.size(), copies);
    EXPECT_TRUE(Button(page, "1112")->isEnabled()) << "the earlier import can still be undone";

    // Again, the typed value ticked, and OK: everything in one go, backed up once.
    services.m_questions.clear();
    {
        ModalSteps steps({[&](QWidget &dialog) { Click(dialog, "1"); },
                          [&](QWidget &dialog) {
                              auto *preview = qobject_cast<CImportPreviewDlg *>(&dialog);
                              ASSERT_NE(preview, nullptr);
                              preview->adjusted()->setCurrentIndex(1);
                              QAbstractItemModel *table = preview->table()->model();
                              ASSERT_TRUE(table->setData(table->index(2, 0), Qt::Checked, Qt::CheckStateRole));
                              counts = preview->CountsText();
                              Click(dialog, "1");
                          }});
        Button(page, "1101")->click();
        EXPECT_EQ(steps.done(), 2u);
    }
    EXPECT_TRUE(counts.startsWith(QStringLiteral("点击【确定】写入 4 条"))) << counts.toStdString();
    EXPECT_EQ(HeldAll(), (std::vector<std::string>{"-", "+0.59% SH#600036.txt", "+0.58% SH#600036.txt",
                                                   "0.00% SH#600036.txt", "-", "-", "+0.58% SH#600036.txt", "-", "-"}));
    EXPECT_EQ(services.m_copies.size(), copies + 1);
    ASSERT_FALSE(services.m_questions.empty());
    EXPECT_NE(services.m_questions.back().find("已写入 4 条预测的结果"), std::string::npos);
    EXPECT_EQ(page.stats().count, 4);
    ASSERT_TRUE(Button(page, "1112")->isEnabled());

    // 撤销上次导入: asked first, then each prediction holds what it held before.
    services.m_answers = {1};
    Button(page, "1112")->click();
    ASSERT_GE(services.m_questions.size(), 2u);
    const std::string question = services.m_questions[services.m_questions.size() - 2];
    EXPECT_NE(question.find("撤销上次导入吗"), std::string::npos) << question;
    EXPECT_NE(question.find("SH#600036.txt"), std::string::npos) << question;
    EXPECT_NE(question.find("改动了 4 条"), std::string::npos) << question;
    EXPECT_NE(services.m_questions.back().find("恢复了 4 条"), std::string::npos);
    EXPECT_EQ(HeldAll(), before);
    EXPECT_EQ(services.m_copies.size(), copies + 2);
    EXPECT_FALSE(Button(page, "1112")->isEnabled());
    EXPECT_EQ(page.stats().count, 2);
    EXPECT_TRUE(services.m_alerts.empty());
}

// A charting program's export that names no code: the question starts on nothing and OK needs a
// choice; a file whose dates no prediction has writes nothing and says why.
TEST_F(CUseJournalDlgTest, AFileThatNamesNothingStartsOnNothing)
{
    Save(7, 7, "股票代码：600036");
    CUseJournalDlg page(app, nullptr);
    page.m_open_file = [] { return QString::fromStdString(PriceFixture("Table.xls")); };
    ModalSteps steps({[&](QWidget &dialog) {
        auto *target = qobject_cast<CImportTargetDlg *>(&dialog);
        ASSERT_NE(target, nullptr);
        EXPECT_EQ(target->choices()->currentText(), QStringLiteral("（请选择）"));
        Click(dialog, "1");
        EXPECT_EQ(services.m_questions.back(), CImportTargetDlg::kChooseFirst);
        EXPECT_TRUE(dialog.isVisible());
        target->choices()->setCurrentIndex(target->choices()->findText(QStringLiteral("股票 600036")));
        const std::size_t asked = services.m_questions.size();
        Click(dialog, "1");
        EXPECT_EQ(services.m_questions.size(), asked) << "a file that names nothing is not contradicted";
    }});
    Button(page, "1101")->click();
    EXPECT_EQ(steps.done(), 1u);
    EXPECT_NE(services.m_questions.back().find("文件中的日期没有对应的预测"), std::string::npos);
    EXPECT_NE(services.m_questions.back().find("股票 600036 的预测"), std::string::npos);
    EXPECT_FALSE(Rows()[0].has_outcome);
}

// The longest choice, the market marked as the file's own, reads whole in the closed list.
TEST_F(CUseJournalDlgTest, EveryTargetChoiceFitsTheClosedList)
{
    PriceInstrument index;
    index.code = "000001";
    index.exchange = 'H';
    index.index = true;
    index.certain = true;
    index.name = "上证指数";
    CImportTargetDlg dialog(services, {"", "600036", "000001"}, index, QStringLiteral("上证指数.csv"), nullptr);
    QComboBox *choices = dialog.choices();
    EXPECT_EQ(choices->currentText(), QStringLiteral("大盘（未配合股票代码的预测）　← 文件所写"));
    QStyleOptionComboBox option;
    option.initFrom(choices);
    option.rect = choices->rect();
    const QRect field = choices->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, choices);
    for (int i = 0; i < choices->count(); ++i)
        EXPECT_LE(choices->fontMetrics().horizontalAdvance(choices->itemText(i)), field.width())
            << choices->itemText(i).toStdString();
}

// An index export the user saved as 000001.csv: a bare 000001 is 上证指数 or 平安银行, so the
// question starts on nothing, offers both, and takes either without asking again.
TEST_F(CUseJournalDlgTest, ABareCodeThatMayBeIndexOrStockStartsOnNothing)
{
    Save(7, 7, "无");
    Save(7, 7, "股票代码：000001");
    const std::string path = folder.file("000001.csv");
    std::ofstream(path, std::ios::binary) << "日期,开盘,收盘,涨跌幅\n2026-07-06,3800,3811.40,0.30\n2026-07-07,3811,3803.78,-0.20\n";
    CUseJournalDlg page(app, nullptr);
    page.m_open_file = [&] { return QString::fromStdString(path); };
    QStringList targets;
    ModalSteps steps({[&](QWidget &dialog) {
                          auto *target = qobject_cast<CImportTargetDlg *>(&dialog);
                          ASSERT_NE(target, nullptr);
                          QComboBox *choices = target->choices();
                          EXPECT_EQ(choices->currentText(), QStringLiteral("（请选择）"));
                          EXPECT_TRUE(target->Description().contains(QStringLiteral("可能是指数，也可能是股票")));
                          EXPECT_GE(choices->findText(QStringLiteral("股票 000001")), 0);
                          Click(dialog, "1");
                          EXPECT_EQ(services.m_questions.back(), CImportTargetDlg::kChooseFirst);
                          choices->setCurrentIndex(choices->findText(QStringLiteral("大盘（未配合股票代码的预测）")));
                          const std::size_t asked = services.m_questions.size();
                          Click(dialog, "1");
                          EXPECT_EQ(services.m_questions.size(), asked) << "either reading of the code is no contradiction";
                      },
                      [&](QWidget &dialog) {
                          auto *preview = qobject_cast<CImportPreviewDlg *>(&dialog);
                          ASSERT_NE(preview, nullptr);
                          const QAbstractItemModel *table = preview->table()->model();
                          for (int i = 0; i < table->rowCount(); ++i)
                              targets << table->index(i, 2).data().toString();
                          Click(dialog, "2");
                      }});
    Button(page, "1101")->click();
    EXPECT_EQ(steps.done(), 2u);
    EXPECT_EQ(targets, QStringList{QStringLiteral("大盘")});
}

// The notice after an import with a halted day, and the undo question naming a long file (baostock's
// own name for its export), fit their box: no line breaks in the middle of a phrase, no scroll bar.
TEST_F(CUseJournalDlgTest, TheNoticeAfterAnImportAndTheUndoQuestionFitTheirBox)
{
    Save(7, 6, "股票代码：600036");
    Save(7, 7, "股票代码：600036");
    const std::string path = folder.file("history_A_stock_k_data.csv");
    std::ofstream(path, std::ios::binary) << "date,code,close,tradestatus,pctChg\n"
                                             "2026-07-06,sh.600036,17.00,1,0.59\n2026-07-07,sh.600036,17.00,0,\n";
    CUseJournalDlg page(app, nullptr);
    page.m_open_file = [&] { return QString::fromStdString(path); };
    ModalSteps steps({[&](QWidget &dialog) { Click(dialog, "1"); }, [&](QWidget &dialog) { Click(dialog, "1"); }});
    Button(page, "1101")->click();
    ASSERT_EQ(steps.done(), 2u);
    ASSERT_EQ(HeldAll(), (std::vector<std::string>{"+0.59% history_A_stock_k_data.csv", "停牌 history_A_stock_k_data.csv"}));
    const QString notice = QString::fromStdString(services.m_questions.back());
    ASSERT_TRUE(notice.contains(QStringLiteral("停牌 1 条"))) << notice.toStdString();

    ExpectReadsWhole(notice);

    services.m_answers = {2};
    Button(page, "1112")->click();
    const QString question = QString::fromStdString(services.m_questions.back());
    ASSERT_TRUE(question.contains(QStringLiteral("history_A_stock_k_data.csv"))) << question.toStdString();
    ExpectReadsWhole(question);
}

// A refused file says where it stopped, and the notice reads whole in its box: an unreadable
// close, and a date given twice with a long cell.
TEST_F(CUseJournalDlgTest, ARefusedFileNamesWhereItStopped)
{
    Save(7, 7, "股票代码：600036");
    const struct {
        const char *text;
        int line;
    } cases[] = {
        {"日期,收盘\n2026-07-06,17.00\n2026-07-07,十七\n", 3},
        {"日期,收盘\n2026-07-06 15:00:00 星期一,17.00\n2026-07-07,17.10\n2026-07-06 15:00:00 星期一,17.20\n", 4},
    };
    for (const auto &c : cases) {
        const std::string bad = folder.file("bad.csv");
        std::ofstream(bad, std::ios::binary | std::ios::trunc) << c.text;
        CUseJournalDlg page(app, nullptr);
        page.m_open_file = [&] { return QString::fromStdString(bad); };
        const std::size_t copies = services.m_copies.size();
        Button(page, "1101")->click();
        const PriceFileResult refused = ReadPriceFile(bad);
        ASSERT_NE(refused.error, PriceFileError::None);
        ASSERT_EQ(refused.error_line, c.line);
        QString notice = QString::fromStdString(services.m_questions.back());
        ExpectReadsWhole(notice);
        // Read without its line breaks, it says the error and where the file stopped.
        notice.remove(QStringLiteral("\r\n")).remove(QStringLiteral("    "));
        EXPECT_EQ(notice.toStdString(), "无法导入这个文件：" + PriceFileErrorText(refused));
        EXPECT_EQ(services.m_copies.size(), copies);
    }
}

// Outcomes of the market and of a stock, a halted day among them: the filter shows one target's
// figures, the table every target's calls; the halted day counts nowhere.
TEST_F(CUseJournalDlgTest, TheFilterAndTheTargetsTable)
{
    for (int day : {6, 7, 8})
        Save(7, day, "无");
    for (int day : {6, 7, 8})
        Save(7, day, "股票代码：600036");
    const std::vector<JournalRow> rows = Rows();
    // 涨势 75 calls a rise: the market rose twice, the stock once, then was halted.
    const double changes[] = {1.0, 2.0, -1.0, 0.5, -0.5};
    for (std::size_t i = 0; i < 5; ++i)
        ASSERT_TRUE(app.SetOutcome(rows[i].id, changes[i]));
    ASSERT_EQ(app.ImportOutcomes({{rows[5].id, true, 0}}, "sh600036.csv"), 1);

    CUseJournalDlg page(app, nullptr);
    QComboBox *filter = page.filter();
    ASSERT_EQ(filter->count(), 3);
    EXPECT_EQ(filter->itemText(0), QStringLiteral("全部预测"));
    EXPECT_EQ(filter->itemText(1), QStringLiteral("大盘"));
    EXPECT_EQ(filter->itemText(2), QStringLiteral("股票 600036"));
    EXPECT_EQ(page.stats().count, 5);
    EXPECT_EQ(page.stats().suspended, 1);
    EXPECT_EQ(page.stats().hits, 3);
    EXPECT_TRUE(page.SummaryText().contains(QStringLiteral("有实际结果的：5 条（停牌 1 天不计入）")));
    EXPECT_TRUE(page.SummaryText().contains(QStringLiteral("命中率的 95% 区间：")));
    EXPECT_TRUE(page.SummaryText().contains(QStringLiteral("与涨跌的关联：p = 1.000（Fisher）")))
        << "every call a rise: nothing to tell";

    const QTreeWidget *table = page.targetTable();
    ASSERT_EQ(table->topLevelItemCount(), 2);
    const auto row = [&](int i) {
        QStringList texts;
        for (int c = 0; c < table->columnCount(); ++c)
            texts << table->topLevelItem(i)->text(c);
        return texts;
    };
    EXPECT_EQ(row(0), (QStringList{"大盘", "3", "3", "2", "66.7%（9–99%）"}));
    EXPECT_EQ(row(1), (QStringList{"股票 600036", "2", "2", "1", "50.0%（1–99%）"}));

    filter->setCurrentIndex(2);
    EXPECT_EQ(page.stats().count, 2);
    EXPECT_EQ(page.stats().hits, 1);
    EXPECT_EQ(page.stats().suspended, 1);
    EXPECT_EQ(table->topLevelItem(1)->background(0).color(), QColor(246, 232, 196)) << "the row shown stands out";
    // … as painted, not only as asked for: the table's style sheet must not leave it out.
    auto *painted = const_cast<QTreeWidget *>(table);
    const QImage shot = painted->grab().toImage();
    const auto ground = [&](int i) {
        const QRect cell = painted->visualItemRect(table->topLevelItem(i));
        const QPoint at = painted->viewport()->mapTo(painted, QPoint(cell.left() + 90, cell.center().y()));
        return shot.pixelColor(at);
    };
    EXPECT_EQ(ground(1), QColor(246, 232, 196));
    EXPECT_EQ(ground(0), QColor(Qt::white));
    // The scope stays when the page reads the journal again.
    page.Refresh();
    EXPECT_EQ(filter->currentIndex(), 2);
    EXPECT_EQ(page.stats().count, 2);
}

TEST_F(CUseJournalDlgTest, TheExportNamesTheStockCodeAndEachOutcomesSource)
{
    Save(7, 7, "股票代码：000001");
    Save(7, 8, "无");
    const std::vector<JournalRow> rows = Rows();
    ASSERT_EQ(app.ImportOutcomes({{rows[0].id, false, -0.44}}, "eastmoney_export.xls"), 1);
    ASSERT_TRUE(app.SetOutcome(rows[1].id, 1.5));
    CUseJournalDlg page(app, nullptr);
    const std::string csv = folder.file("out.csv");
    page.m_save_file = [&] { return QString::fromStdString(csv); };
    Button(page, "1102")->click();
    std::ifstream in(csv, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const std::string written = text.str();
    EXPECT_EQ(written, JournalCsv(Rows()));
    EXPECT_NE(written.find(",股票代码：000001,000001,75,70,40,-0.44,,eastmoney_export.xls\r\n"), std::string::npos)
        << written;
    EXPECT_NE(written.find(",无,,75,70,40,1.50,,手工填写\r\n"), std::string::npos) << written;
    EXPECT_NE(services.m_questions.back().find("已把全部 2 条预测导出"), std::string::npos);
}

} // namespace
