#pragma once

// The outside world as the program sees it: the clock, the network, the user's answers, help,
// links and file copies. Every page talks to the user and the world only through this object, so a
// test can script the answers, read what was shown, and set the clock and the network.

#include "calendar/COleDateTime.h"

#include <string>
#include <vector>

namespace tanvel {

class CServices {
public:
    virtual ~CServices() = default;

    // Local date and time to the second.
    virtual COleDateTime now() = 0;
    virtual bool isOnline() = 0;
    // The system message box with OK, under the program's name or the given caption.
    void alert(const std::string &text) { alert(text, kAlertCaption); }
    virtual void alert(const std::string &text, const std::string &caption) = 0;
    static constexpr const char *kAlertCaption = "tanvel";
    // The same box with the exclamation icon, for a failure the user asked to know about.
    virtual void warn(const std::string &text) { alert(text); }
    // The program's own question (OK and Cancel) or notice (OK only): 1 for OK, 2 for Cancel.
    virtual int ask(const std::string &text, bool onlyOk) = 0;
    // A book, or one of its topics as "book.chm::/topic.htm".
    virtual void openHelp(const std::string &file) = 0;
    // The save dialog: the path the user chose, or empty when cancelled. suggested is the path
    // offered (its folder is where the dialog opens); filter as "PNG 图片 (*.png)".
    virtual std::string chooseSaveFile(const std::string &caption, const std::string &suggested,
                                       const std::string &filter) = 0;
    // False when no program could open the address.
    virtual bool openUrl(const std::string &address) = 0;
    // An atomic copy (see AtomicCopyFile); false on failure.
    virtual bool copyFile(const std::string &from, const std::string &to) = 0;

    // A copy of the saved predictions that the user may take in.
    struct CopyChoice {
        std::string folder;     // the program's folder it was the backup of; empty when not known
        std::string file;       // where it is
        long long rows = 0;     // predictions it holds
        std::string lastChange; // when it last changed, "2026-05-01 14:30"; empty when not known
        bool operator==(const CopyChoice &) const = default;
    };
    // The program's own list of copies under the text: the index of the one chosen, or -1 for none.
    virtual int chooseCopy(const std::string &text, const std::vector<CopyChoice> &choices) = 0;
};

} // namespace tanvel
