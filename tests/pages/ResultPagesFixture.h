#pragma once

// Shared pieces of the confirm, result, advice and score tests: a reading in a fresh program folder
// with its database, a stand-in for the main window that records page-switch requests, and a check
// of which embedded bitmap a picture button shows.

#include "BitmapResource.h"
#include "CPredictApp.h"
#include "CScriptedServices.h"
#include "CSwitchPageEvent.h"
#include "TempFolder.h"
#include "SwitchRecorder.h"
#include "ShowActive.h"
#include "ShowsFace.h"

#include <QApplication>
#include <QEnterEvent>
#include <QImage>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace resultpages {

// 2011-10-04 with 乾 over 乾, changing line 1: mutual 乾, changed 姤; ratings 75, 70, 40.
class ReadingTest : public testing::Test {
protected:
    void SetUp() override
    {
        app.OpenDatabase();
        app.SetTargetDate(tanvel::COleDateTime(2011, 10, 4));
        app.SetCurrentRecord(1, 1, 1, "时间起卦法", "无");
    }

    int Rows() const { return app.m_history.m_total_count; }

    tanvel::TempFolder folder;
    tanvel::TempFolder backup;
    tanvel::CScriptedServices services;
    tanvel::CPredictApp app{services, folder.path(), backup.file("tanvel.bak")};
};

// The pointer over the button, or gone from it; the button's window must be active.
inline void Hover(QWidget *button, bool over)
{
    if (over) {
        const QPoint at(2, 2);
        QEnterEvent enter(at, button->mapTo(button->window(), at), button->mapToGlobal(at));
        QCoreApplication::sendEvent(button, &enter);
    } else {
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(button, &leave);
    }
}

// What the page paints at p matches its background file there.
inline bool PaintsBackground(QWidget *page, const char *file, QPoint p)
{
    const QImage background(QString::fromUtf8(file));
    const QImage shot = page->grab().toImage().convertToFormat(QImage::Format_RGB32);
    return !background.isNull() && shot.pixel(p) == background.convertToFormat(QImage::Format_RGB32).pixel(p);
}

} // namespace resultpages
