#pragma once

// The program's pages and dialogs, as the main window asks for them.

#include "CPageFactory.h"

namespace tanvel {

class CPredictApp;

class CPages : public CPageFactory {
public:
    explicit CPages(CPredictApp &app) : m_app(app) {}

    QWidget *CreatePage(int step, QObject *owner, bool viewing) override;
    bool RunSetupDialog(QWidget *parent, COleDateTime &date) override;
    void RunAboutBox(QWidget *parent) override;

private:
    CPredictApp &m_app;
};

} // namespace tanvel
