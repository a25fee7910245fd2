#include "CSystemServices.h"

#include "CAskDlg.h"
#include "CChooseCopyDlg.h"
#include "DatabaseFiles.h"
#include "SystemPlatform.h"

#include <QApplication>
#include <QDateTime>
#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QUrl>

namespace tanvel {

CSystemServices::CSystemServices(std::function<void(const std::string &)> helpViewer)
    : m_help_viewer(std::move(helpViewer))
{
}

COleDateTime CSystemServices::now()
{
    const QDateTime t = QDateTime::currentDateTime();
    return COleDateTime(t.date().year(), t.date().month(), t.date().day(), t.time().hour(), t.time().minute(),
                        t.time().second());
}

bool CSystemServices::isOnline()
{
    return SystemIsOnline();
}

namespace {

void ShowSystemBox(QMessageBox::Icon icon, const std::string &text, const std::string &caption)
{
    QMessageBox box(icon, QString::fromStdString(caption), QString::fromStdString(text), QMessageBox::Ok,
                    QApplication::activeWindow());
    box.exec();
}

} // namespace

void CSystemServices::alert(const std::string &text, const std::string &caption)
{
    ShowSystemBox(QMessageBox::NoIcon, text, caption);
}

void CSystemServices::warn(const std::string &text)
{
    ShowSystemBox(QMessageBox::Warning, text, kAlertCaption);
}

int CSystemServices::ask(const std::string &text, bool onlyOk)
{
    CAskDlg dlg;
    dlg.m_only_ok = onlyOk;
    dlg.m_text = QString::fromStdString(text);
    return dlg.exec();
}

void CSystemServices::openHelp(const std::string &file)
{
    if (m_help_viewer)
        m_help_viewer(file);
}

std::string CSystemServices::chooseSaveFile(const std::string &caption, const std::string &suggested,
                                            const std::string &filter)
{
    return QFileDialog::getSaveFileName(QApplication::activeWindow(), QString::fromStdString(caption),
                                        QString::fromStdString(suggested), QString::fromStdString(filter))
        .toStdString();
}

bool CSystemServices::openUrl(const std::string &address)
{
    return QDesktopServices::openUrl(QUrl(QString::fromStdString(address)));
}

bool CSystemServices::copyFile(const std::string &from, const std::string &to)
{
    return AtomicCopyFile(from, to);
}

int CSystemServices::chooseCopy(const std::string &text, const std::vector<CopyChoice> &choices)
{
    CChooseCopyDlg dlg(text, choices);
    return dlg.Choose();
}

} // namespace tanvel
