#pragma once

// The services seam as the running program uses it: the system clock, the routing tables, Qt's
// message box, the program's own message dialog, the help window, Qt's save dialog, the desktop's
// URL handler, atomic file copies and the program's list of copies to take in.

#include "CServices.h"

#include <functional>

namespace tanvel {

class CSystemServices : public CServices {
public:
    // helpViewer opens a help file (a .chm path) in the program's help window.
    explicit CSystemServices(std::function<void(const std::string &)> helpViewer);

    COleDateTime now() override;
    bool isOnline() override;
    using CServices::alert;
    void alert(const std::string &text, const std::string &caption) override;
    void warn(const std::string &text) override;
    int ask(const std::string &text, bool onlyOk) override;
    void openHelp(const std::string &file) override;
    std::string chooseSaveFile(const std::string &caption, const std::string &suggested,
                               const std::string &filter) override;
    bool openUrl(const std::string &address) override;
    bool copyFile(const std::string &from, const std::string &to) override;
    int chooseCopy(const std::string &text, const std::vector<CopyChoice> &choices) override;

private:
    std::function<void(const std::string &)> m_help_viewer;
};

} // namespace tanvel
