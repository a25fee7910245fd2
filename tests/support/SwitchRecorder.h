#pragma once

// The main window as a page sees it in a test: it only receives page-switch requests, and keeps
// them in order as (sender's step, step wanted).

#include "CSwitchPageEvent.h"

#include <QCoreApplication>
#include <QObject>

#include <utility>
#include <vector>

namespace tanvel {

class SwitchRecorder : public QObject {
public:
    using Switch = std::pair<int, int>; // (from, to)

    bool event(QEvent *e) override
    {
        if (e->type() != CSwitchPageEvent::kType)
            return QObject::event(e);
        const auto *s = static_cast<CSwitchPageEvent *>(e);
        m_requests.emplace_back(s->m_wparam, s->m_lparam);
        return true;
    }

    // The requests delivered so far, after letting posted ones through.
    std::vector<Switch> Delivered()
    {
        QCoreApplication::sendPostedEvents(this);
        return m_requests;
    }

    std::vector<Switch> m_requests;
};

} // namespace tanvel
