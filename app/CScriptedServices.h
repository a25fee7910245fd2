#pragma once

// The services seam as a test or the screenshot program drives it: a settable clock and network,
// queued answers to questions, and a record of everything that was shown.

#include "CServices.h"
#include "DatabaseFiles.h"

#include <deque>
#include <string>
#include <vector>

namespace tanvel {

class CScriptedServices : public CServices {
public:
    COleDateTime now() override { return m_now; }
    bool isOnline() override { return m_online; }
    using CServices::alert;
    void alert(const std::string &text, const std::string &caption) override
    {
        m_alerts.push_back(text);
        m_alert_captions.push_back(caption);
    }
    void warn(const std::string &text) override { m_warnings.push_back(text); }
    int ask(const std::string &text, bool onlyOk) override
    {
        m_questions.push_back(text);
        if (onlyOk || m_answers.empty())
            return 1;
        const int answer = m_answers.front();
        m_answers.pop_front();
        return answer;
    }
    void openHelp(const std::string &file) override { m_help.push_back(file); }
    std::string chooseSaveFile(const std::string &, const std::string &suggested, const std::string &) override
    {
        m_save_offers.push_back(suggested);
        if (m_save_answers.empty())
            return {};
        std::string chosen = m_save_answers.front();
        m_save_answers.pop_front();
        return chosen;
    }
    bool openUrl(const std::string &address) override
    {
        m_urls.push_back(address);
        return m_url_opens;
    }
    bool copyFile(const std::string &from, const std::string &to) override
    {
        m_copies.push_back(from + " -> " + to);
        return !m_copy_fails && AtomicCopyFile(from, to);
    }
    int chooseCopy(const std::string &text, const std::vector<CopyChoice> &choices) override
    {
        m_copy_texts.push_back(text);
        m_copy_offers.push_back(choices);
        if (m_copy_answers.empty())
            return -1;
        const int answer = m_copy_answers.front();
        m_copy_answers.pop_front();
        return answer;
    }

    COleDateTime m_now{2011, 10, 4, 10, 25, 47};
    bool m_online = true;
    bool m_url_opens = true;
    bool m_copy_fails = false;
    std::deque<int> m_answers; // answers to questions with Cancel; 1 (OK) when empty
    std::deque<std::string> m_save_answers; // paths chosen in save dialogs; cancelled when empty
    std::deque<int> m_copy_answers;         // copies chosen from lists; none when empty

    std::vector<std::string> m_alerts;
    std::vector<std::string> m_alert_captions; // one for each alert
    std::vector<std::string> m_warnings;
    std::vector<std::string> m_questions;
    std::vector<std::string> m_help;
    std::vector<std::string> m_save_offers; // the path each save dialog offered
    std::vector<std::string> m_urls;
    std::vector<std::string> m_copies;
    std::vector<std::string> m_copy_texts;                // the text above each list of copies
    std::vector<std::vector<CopyChoice>> m_copy_offers;   // each list of copies offered
};

} // namespace tanvel
