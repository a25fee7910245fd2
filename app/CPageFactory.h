#pragma once

// How the main window gets its pages and dialogs without knowing their classes: the program wires
// in the real pages, a test may wire in stand-ins.

#include "calendar/COleDateTime.h"

class QObject;
class QWidget;

namespace tanvel {

class CPageFactory {
public:
    virtual ~CPageFactory() = default;

    // A new page for the step (10..18), parentless, 810 x 590; it posts its page-switch requests to
    // owner. viewing is set for the result page opened from the history page.
    virtual QWidget *CreatePage(int step, QObject *owner, bool viewing) = 0;
    // The prediction setup dialog, modal. True on OK, with the chosen target date.
    virtual bool RunSetupDialog(QWidget *parent, COleDateTime &date) = 0;
    // The about box, modal.
    virtual void RunAboutBox(QWidget *parent) = 0;
};

} // namespace tanvel
