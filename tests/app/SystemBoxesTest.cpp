// The system message boxes as the program shows them: Qt's own texts in Chinese, and the
// exclamation icon on a warning.

#include "CSystemServices.h"
#include "QtChinese.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QDate>
#include <QFileDialog>
#include <QLocale>
#include <QMessageBox>
#include <QTimer>
#include <QTranslator>

#include <gtest/gtest.h>

using namespace tanvel;

namespace {

// Qt's texts stay Chinese only for this suite.
class SystemBoxesTest : public testing::Test {
protected:
    void SetUp() override
    {
        locale = QLocale();
        translator = InstallQtChinese();
        ASSERT_NE(translator, nullptr) << "Qt's Chinese translations are not installed (qt6-translations-l10n)";
    }
    void TearDown() override
    {
        QCoreApplication::removeTranslator(translator);
        delete translator;
        QLocale::setDefault(locale);
    }

    // Shows the box through the services and reads it while it is up.
    struct Seen {
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QString text;
        QStringList buttons;
    };
    template <typename Show>
    Seen Read(Show show)
    {
        Seen seen;
        QTimer::singleShot(0, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            seen.icon = box->icon();
            seen.text = box->text();
            for (QAbstractButton *b : box->buttons())
                seen.buttons << b->text();
            box->accept();
        });
        show();
        return seen;
    }

    QTranslator *translator = nullptr;
    QLocale locale;
};

TEST_F(SystemBoxesTest, AlertAndWarningSpeakChineseAndOnlyTheWarningHasTheExclamation)
{
    CSystemServices services(nullptr);
    const Seen alert = Read([&] { services.alert("文件不存在！"); });
    EXPECT_EQ(alert.icon, QMessageBox::NoIcon);
    EXPECT_EQ(alert.text, "文件不存在！");
    EXPECT_EQ(alert.buttons, QStringList{"确定"});

    const Seen warning = Read([&] { services.warn("Unable to open hyperlink:\n\nUnknown Error (1) occurred."); });
    EXPECT_EQ(warning.icon, QMessageBox::Warning);
    EXPECT_EQ(warning.buttons, QStringList{"确定"});
}

// The profile import's open-file dialog: Qt's own dialog, in Chinese.
TEST_F(SystemBoxesTest, TheFileDialogSpeaksChinese)
{
    QFileDialog dialog;
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    QStringList texts;
    for (const QAbstractButton *b : dialog.findChildren<QAbstractButton *>())
        texts << b->text();
    EXPECT_TRUE(texts.contains("打开(&O)") || texts.contains("打开")) << texts.join('|').toStdString();
    EXPECT_TRUE(texts.contains("取消") || texts.contains("取消(&C)")) << texts.join('|').toStdString();
    // Its list gives dates in Chinese too.
    EXPECT_EQ(QLocale().toString(QDate(2011, 10, 4), QStringLiteral("MMMM")), "十月");
}

} // namespace
