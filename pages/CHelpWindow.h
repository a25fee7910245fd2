#pragma once

// The program's own help viewer. It reads a compiled help book (.chm) with chmlib and shows its
// topics in a QTextBrowser, starting at the book's default topic. Links, pictures and style sheets
// are read from the book itself; links leaving the book go to the desktop's browser. A missing or
// damaged book shows a message in the window instead of topics.

#include <QList>
#include <QUrl>
#include <QWidget>

#include <optional>

class QPushButton;
class QTextBrowser;
class QTreeWidget;
class QTreeWidgetItem;
struct chmFile;

namespace tanvel {

class CHelpWindow : public QWidget {
    Q_OBJECT

public:
    // Topics inside the book are addressed as "chm:/path/in/book.htm".
    static constexpr const char *kScheme = "chm";

    explicit CHelpWindow(const QString &chmPath, QWidget *parent = nullptr);
    ~CHelpWindow() override;

    bool isBookOpen() const { return m_chm != nullptr; }
    // The absolute path of the book as given to the constructor.
    const QString &chmPath() const { return m_chm_path; }
    const QString &bookTitle() const { return m_title; }
    QUrl defaultTopic() const { return m_default_topic; }
    // The topic shown, without its anchor; empty while nothing of the book is shown.
    QUrl currentTopic() const { return m_current; }

    // The bytes of a file in the book ("/index.htm"), or nothing when the book lacks it.
    std::optional<QByteArray> readFile(const QString &pathInBook) const;

    // Shows a topic: link is absolute ("chm:/a.htm") or relative to the current topic ("b.htm#x").
    // A topic the book lacks shows a message instead. Returns whether the topic was found.
    bool showTopic(const QUrl &link);

    void goHome();
    void goBack();

private:
    void createControls();
    void placeControls();
    void connectControls();

    bool openBook();
    void readSystemFile();
    void fillTopicList();
    bool display(const QUrl &topic);
    void showMessage(const QString &heading, const QString &detail);
    void markTopicInList(const QUrl &topic);
    void followLink(const QUrl &link);
    void onTopicActivated(QTreeWidgetItem *item);
    QVariant loadBookResource(const QUrl &url) const;

    QString m_chm_path;
    chmFile *m_chm = nullptr;
    QString m_title;
    QUrl m_default_topic;
    QString m_contents_file; // the .hhc that lists the topics, if the book names one
    QUrl m_current;
    QList<QUrl> m_back; // topics to return to, newest last

    QPushButton *m_home = nullptr;
    QPushButton *m_back_button = nullptr;
    QTreeWidget *m_topics = nullptr;
    QTextBrowser *m_browser = nullptr;
};

// Opens the help book in its own window without an owner, centred on the screen of near (the
// window that asked for it), or raises the window that already shows the book. "book.chm::/a.htm"
// opens (or turns the open window) to that topic.
void ShowHelp(const QString &chmPath, QWidget *near);

} // namespace tanvel
