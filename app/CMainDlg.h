#pragma once

// tanvel's main window, and the map of the program.
//
// One application object, CPredictApp, holds everything a prediction shares: the target date and
// its lunar conversion, the user's sex and zodiac animal, the three hexagram engines of the current
// reading (CGuaEngine, built by SetCurrentRecord), the current record, and the saved predictions
// (HistoryStore over the encrypted "tanvel.mdb"). Pages keep no reading of their own: they read
// and call the application object, and talk to the user and the world through its services seam.
//
// The main window shows one page at a time in its page host. A prediction runs: start button ->
// setup dialog -> method choice (10) -> time / number / character casting page (11/12/13) ->
// confirm (14) -> result (15), from which advice and score windows open and the record is saved.
// The history button leads to 16 and from there to 15 in viewing mode; the profile button to 17.
// The statistics page (18) opens from its own button and from the history page.
// A page never creates the next page: it posts a page-switch request (CSwitchPageEvent: its own
// step, the step wanted) to this window, which accepts only the transitions of its table,
// destroys the current page and creates the next through the page factory.

#include <QDialog>

namespace tanvel {

class CPageFactory;
class CPageHost;
class CPictureButton;
class CPredictApp;

class CMainDlg : public QDialog {
    Q_OBJECT

public:
    static constexpr const char *kCaption = "周易Quillon V1.8";

    CMainDlg(CPredictApp &app, CPageFactory &pages, QWidget *parent = nullptr);
    ~CMainDlg() override;

    // The date header: "拟测日期  阳历:Y-M-D  阴历:" and the lunar texts of the calendar.
    void UpdateDateLabel();

    int m_page = 0;
    bool m_viewing = false;

    CPageHost *pageHost() const { return m_pages; }
    QString dateText() const;

    // The help book's topic for a step ("result.htm"), for F1; the main window's own topic with no
    // page shown.
    static const char *HelpTopic(int step);

    // The steps of leaving: the exit question, then pages, connection and backup. True when the
    // window may close.
    bool ExitSteps();

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void reject() override;

private:
    void CreateControls();
    void PlaceControls();
    void SkinControls();
    void ConnectControls();

    // The question before a running prediction is abandoned; false when the user cancels.
    bool AskBeforeLeaving();
    void ShowPage(int step, bool viewing);
    void SwitchPage(int from, int to);

    void OnStart();
    void OnHistory();
    void OnProfile();
    void OnHelp();
    // F1: the help of the page in front.
    void OnPageHelp();
    void OnAbout();
    void OnJournal();

    CPredictApp &m_app;
    CPageFactory &m_factory;
    CPageHost *m_pages = nullptr;
    CPictureButton *m_start = nullptr;
    CPictureButton *m_history = nullptr;
    CPictureButton *m_profile = nullptr;
    CPictureButton *m_help = nullptr;
    CPictureButton *m_about = nullptr;
    CPictureButton *m_exit = nullptr;
    CPictureButton *m_journal = nullptr;
    CPictureButton *m_date_label = nullptr;
    bool m_closing = false;
};

} // namespace tanvel
