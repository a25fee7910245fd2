/*
 * Shows a compiled HTML Help book in a window of its own, reading it through chmlib, which is
 * loaded at run time. The constructor builds the controls, then openBook checks the file and the
 * library, rejects a book cut short and reads #SYSTEM, which yields the title, the contents file
 * and a readable default topic. The sitemap then fills the topic tree, and the default topic is
 * shown. Every page and picture is read from the book by readFile, either in display or through
 * the browser's resource provider, under the window's own URL scheme. Links go through showTopic,
 * which keeps the back history, and ShowHelp either reuses a visible window for the same book or
 * opens a new one that deletes itself when closed.
 */
#include "CHelpWindow.h"

#include "ReadingFont.h"
#include "base/LazyLibrary.h"
#include "base/LibraryNames.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStyle>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStringDecoder>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>
#include <QtEndian>

#include <chm_lib.h>

#include <vector>

namespace tanvel {

namespace {

// chmlib, loaded with the first help window.
struct Chmlib {
    // openBook treats a null LoadedFunctions<Chmlib>() as the library being absent on this machine
    // and shows a notice instead of opening the book.
    LazyLibrary library{kChmLibrary};
    TANVEL_LAZY_FUNCTION(library, chm_open);
    TANVEL_LAZY_FUNCTION(library, chm_close);
    TANVEL_LAZY_FUNCTION(library, chm_enumerate);
    TANVEL_LAZY_FUNCTION(library, chm_resolve_object);
    TANVEL_LAZY_FUNCTION(library, chm_retrieve_object);
};

// A help topic is a few kilobytes; anything this large comes from a damaged book.
constexpr LONGUINT64 kMaxFileSize = 64 * 1024 * 1024;

// #SYSTEM entry codes (the book's settings as the compiler wrote them).
constexpr quint16 kSystemContentsFile = 0;
constexpr quint16 kSystemDefaultTopic = 2;
constexpr quint16 kSystemTitle = 3;

// Names in a book are bytes: chmcmd writes UTF-8, older compilers the book's Chinese code page.
QString decodeName(QByteArray bytes)
{
    // Everything from the first NUL byte onward is dropped, so a name padded with zeros decodes as
    // its text alone.
    if (const qsizetype nul = bytes.indexOf('\0'); nul >= 0)
        bytes.truncate(nul);
    // The decoder is stateless and gets the whole array in one call, so hasError reports any
    // invalid UTF-8 in the name. GB18030 text usually fails that test and falls through to the
    // next decoder.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    // GB18030 is tried only when this Qt build provides it; otherwise each byte is kept as
    // Latin-1, so a name is never lost.
    QStringDecoder gb("GB18030");
    if (gb.isValid())
        return gb(bytes);
    return QString::fromLatin1(bytes);
}

QString decodeHtml(const QByteArray &bytes)
{
    // The decoder is chosen from a BOM or a charset declared in the page. If none is found it
    // falls back to UTF-8.
    QStringDecoder decoder = QStringDecoder::decoderForHtml(bytes);
    if (!decoder.isValid())
        decoder = QStringDecoder(QStringDecoder::Utf8);
    return decoder(bytes);
}

QString unescapeAttribute(QString value)
{
    value.replace(QLatin1String("&lt;"), QLatin1String("<"));
    value.replace(QLatin1String("&gt;"), QLatin1String(">"));
    value.replace(QLatin1String("&quot;"), QLatin1String("\""));
    value.replace(QLatin1String("&#39;"), QLatin1String("'"));
    // &amp; is replaced last, so "&amp;lt;" becomes "&lt;" and not "<".
    value.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return value;
}

// The value of one attribute inside a tag's attribute text, or an empty string.
QString attribute(const QString &attributes, const QString &name)
{
    // Groups 2, 3 and 4 hold a double-quoted, single-quoted or bare value. Checking capturedStart
    // picks the group that matched, so an empty quoted value like name="" comes back as an empty
    // string.
    static const QRegularExpression pattern(
        QStringLiteral(R"re((\w+)\s*=\s*(?:"([^"]*)"|'([^']*)'|([^\s>]+)))re"));
    for (auto it = pattern.globalMatch(attributes); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.captured(1).compare(name, Qt::CaseInsensitive) != 0)
            continue;
        for (int group = 2; group <= 4; ++group)
            if (m.capturedStart(group) >= 0)
                return unescapeAttribute(m.captured(group));
    }
    return {};
}

std::vector<QByteArray> listFiles(chmFile *chm)
{
    std::vector<QByteArray> names;
    // The lambda captures nothing, so it converts to the C callback chmlib expects; the vector
    // reaches it through the context pointer.
    auto collect = [](chmFile *, chmUnitInfo *ui, void *context) -> int {
        static_cast<std::vector<QByteArray> *>(context)->emplace_back(ui->path);
        return CHM_ENUMERATOR_CONTINUE;
    };
    // The flags ask for files only, so every collected name is a candidate path for readFile.
    LoadedFunctions<Chmlib>()->chm_enumerate(chm, CHM_ENUMERATE_NORMAL | CHM_ENUMERATE_FILES, collect, &names);
    return names;
}

// A compiled book states its own length in its first header section. chmlib opens a book cut
// short, and its pages then decompress from missing data into garbage; such a book counts as
// damaged. A book too short to state its length is left to chmlib, which refuses it.
bool CutShort(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // A header shorter than 0x58 bytes, or one without the ITSF mark, is not judged here; chm_open
    // then refuses it.
    const QByteArray header = file.read(0x58);
    if (header.size() < 0x58 || !header.startsWith("ITSF"))
        return false;
    // The value at 0x38 is taken as the offset of the section whose length field lies eight bytes
    // past it.
    const quint64 section = qFromLittleEndian<quint64>(header.constData() + 0x38);
    QByteArray lengthField;
    // An offset beyond the end of the file, or a field that cannot be read in full, counts as cut
    // short.
    if (section > quint64(file.size()) || !file.seek(qint64(section) + 8) || (lengthField = file.read(8)).size() < 8)
        return true;
    // For example, a 1000-byte file whose field states 5000 is cut short.
    return qFromLittleEndian<quint64>(lengthField.constData()) > quint64(file.size());
}

QUrl bookUrl(const QString &pathInBook)
{
    QUrl url;
    url.setScheme(QLatin1String(CHelpWindow::kScheme));
    // A leading slash is added when missing, so "index.htm" and "/index.htm" give the same URL.
    url.setPath(pathInBook.startsWith(QLatin1Char('/')) ? pathInBook : QLatin1Char('/') + pathInBook);
    return url;
}

} // namespace

CHelpWindow::CHelpWindow(const QString &chmPath, QWidget *parent)
    : QWidget(parent, Qt::Window), m_chm_path(QFileInfo(chmPath).absoluteFilePath())
{
    createControls();
    placeControls();
    connectControls();

    setWindowTitle(tr("帮助"));
    // On failure openBook has already shown a notice in the browser, and the window keeps the
    // title "帮助".
    if (!openBook())
        return;
    fillTopicList();
    // The default topic goes to display directly and not through showTopic, so the start page is
    // not added to the back history.
    display(m_default_topic);
    // The title comes from #SYSTEM first, then from the default page's own title, and last from
    // the file's base name.
    if (m_title.isEmpty())
        m_title = m_browser->documentTitle();
    if (m_title.isEmpty())
        m_title = QFileInfo(m_chm_path).completeBaseName();
    setWindowTitle(m_title);
}

CHelpWindow::~CHelpWindow()
{
    // The provider lambda captures this, so it is removed before the book it reads from is closed.
    m_browser->document()->setResourceProvider(nullptr);
    if (m_chm)
        LoadedFunctions<Chmlib>()->chm_close(m_chm);
    m_chm = nullptr;
}

void CHelpWindow::createControls()
{
    m_home = new QPushButton(tr("主页"), this);
    m_home->setObjectName(QStringLiteral("helpHome"));
    m_back_button = new QPushButton(tr("后退"), this);
    m_back_button->setObjectName(QStringLiteral("helpBack"));
    // Disabled until display finds history to go back to.
    m_back_button->setShortcut(QKeySequence::Back);
    m_back_button->setEnabled(false);

    m_topics = new QTreeWidget(this);
    m_topics->setObjectName(QStringLiteral("helpTopics"));
    m_topics->setHeaderHidden(true);
    m_topics->setColumnCount(1);
    // The contents read like the reading's boxes: the face that sets lines apart, a little room
    // around each topic.
    m_topics->setFont(ReadingFont(14));
    m_topics->setStyleSheet(QStringLiteral("QTreeView::item { padding: 1px 2px; }"));

    m_browser = new QTextBrowser(this);
    m_browser->setObjectName(QStringLiteral("helpBrowser"));
    // Links are followed here, so that they resolve inside the book rather than on disk.
    m_browser->setOpenLinks(false);
    m_browser->document()->setDocumentMargin(12);
    // Every picture or style sheet a page refers to is fetched through loadBookResource, that is,
    // out of the book.
    m_browser->document()->setResourceProvider(
        [this](const QUrl &url) { return loadBookResource(url); });
}

void CHelpWindow::placeControls()
{
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_home);
    buttons->addWidget(m_back_button);
    buttons->addStretch();

    auto *splitter = new QSplitter(Qt::Horizontal, this);
    splitter->addWidget(m_topics);
    splitter->addWidget(m_browser);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({210, 590});
    splitter->setChildrenCollapsible(false);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addLayout(buttons);
    layout->addWidget(splitter, 1);
    resize(800, 600);
}

void CHelpWindow::connectControls()
{
    connect(m_home, &QPushButton::clicked, this, &CHelpWindow::goHome);
    connect(m_back_button, &QPushButton::clicked, this, &CHelpWindow::goBack);
    connect(m_browser, &QTextBrowser::anchorClicked, this, &CHelpWindow::followLink);
    connect(m_topics, &QTreeWidget::itemClicked, this, &CHelpWindow::onTopicActivated);
    connect(m_topics, &QTreeWidget::itemActivated, this, &CHelpWindow::onTopicActivated);
}

bool CHelpWindow::openBook()
{
    const QFileInfo info(m_chm_path);
    // Home stays disabled and the topic tree hidden unless the book opens with a readable default
    // topic.
    m_home->setEnabled(false);
    m_topics->hide();
    if (!info.exists()) {
        showMessage(tr("无法打开帮助文件"),
                    tr("找不到文件 %1。\n请确认帮助文件与本程序放在同一个文件夹中。").arg(m_chm_path));
        return false;
    }
    const Chmlib *chm = LoadedFunctions<Chmlib>();
    if (!chm) {
        showMessage(tr("无法打开帮助文件"), tr("本机缺少读取帮助文件的程序库 libchm1，请重新安装本程序。"));
        return false;
    }
    // A directory, or a book cut short, is never opened, so m_chm stays null and the damaged-book
    // notice follows.
    if (info.isFile() && !CutShort(m_chm_path))
        m_chm = chm->chm_open(QFile::encodeName(m_chm_path).constData());
    if (m_chm) {
        // A book cut short still opens; it is usable only if its pages can be read.
        readSystemFile();
        // readSystemFile leaves the default topic empty only when no candidate page could be read.
        if (!m_default_topic.isEmpty()) {
            m_home->setEnabled(true);
            return true;
        }
        chm->chm_close(m_chm);
        m_chm = nullptr;
    }
    showMessage(tr("无法打开帮助文件"),
                tr("文件 %1 不是有效的帮助文件，或者已经损坏。").arg(m_chm_path));
    return false;
}

// Reads the title, the default topic and the contents file. The default topic is the first of
// the named topic, the usual start pages and any page of the book that can actually be read.
void CHelpWindow::readSystemFile()
{
    QString named;
    // The record walk starts at byte 4, skipping the first four bytes of #SYSTEM.
    if (const auto system = readFile(QStringLiteral("/#SYSTEM")); system && system->size() >= 4) {
        const auto *data = reinterpret_cast<const uchar *>(system->constData());
        for (qsizetype pos = 4; pos + 4 <= system->size();) {
            // Each record is a little-endian code and length of two bytes each, then the value.
            // For example, 03 00 05 00 is followed by five bytes of title.
            const quint16 code = data[pos] | data[pos + 1] << 8;
            const quint16 length = data[pos + 2] | data[pos + 3] << 8;
            pos += 4;
            // A record whose value runs past the end stops the walk; records read before it are
            // kept.
            if (pos + length > system->size())
                break;
            const QByteArray value = system->mid(pos, length);
            pos += length;
            if (code == kSystemTitle)
                m_title = decodeName(value);
            else if (code == kSystemDefaultTopic)
                named = decodeName(value);
            else if (code == kSystemContentsFile)
                m_contents_file = decodeName(value);
        }
    }

    QStringList candidates;
    if (!named.isEmpty())
        candidates << named;
    // Candidates are tried in order: the named topic, four usual start pages, then every .htm or
    // .html page in enumeration order.
    candidates << QStringLiteral("/index.htm") << QStringLiteral("/index.html")
               << QStringLiteral("/default.htm") << QStringLiteral("/default.html");
    const std::vector<QByteArray> files = listFiles(m_chm);
    for (const QByteArray &name : files) {
        const QString path = decodeName(name);
        if (path.endsWith(QLatin1String(".htm"), Qt::CaseInsensitive)
            || path.endsWith(QLatin1String(".html"), Qt::CaseInsensitive))
            candidates << path;
        else if (m_contents_file.isEmpty() && path.endsWith(QLatin1String(".hhc"), Qt::CaseInsensitive))
            m_contents_file = path;
    }
    for (const QString &candidate : std::as_const(candidates)) {
        const QUrl url = bookUrl(candidate);
        // The round trip through bookUrl gives each candidate the leading slash readFile and the
        // tree's links use.
        if (readFile(url.path(QUrl::FullyDecoded))) {
            m_default_topic = url;
            break;
        }
    }
}

std::optional<QByteArray> CHelpWindow::readFile(const QString &pathInBook) const
{
    // Callers get nullopt for a closed book, a path too long for chmlib, a name that does not
    // resolve, an object over kMaxFileSize or a short read.
    if (!m_chm)
        return std::nullopt;
    QByteArray name = pathInBook.toUtf8();
    if (!name.startsWith('/'))
        name.prepend('/');
    if (name.size() > CHM_MAX_PATHLEN)
        return std::nullopt;
    // Callers may rely on this: m_chm is non-null only after chm_open was reached through a loaded
    // library.
    const Chmlib &chm = *LoadedFunctions<Chmlib>(); // loaded: the book is open
    chmUnitInfo info{};
    if (chm.chm_resolve_object(m_chm, name.constData(), &info) != CHM_RESOLVE_SUCCESS)
        return std::nullopt;
    if (info.length > kMaxFileSize)
        return std::nullopt;
    QByteArray data(static_cast<qsizetype>(info.length), Qt::Uninitialized);
    // A zero-length object is returned as an empty array without calling chm_retrieve_object.
    if (info.length == 0)
        return data;
    const LONGINT64 read = chm.chm_retrieve_object(m_chm, &info, reinterpret_cast<unsigned char *>(data.data()), 0,
                                                   static_cast<LONGINT64>(info.length));
    // A partial read is treated as failure, so a page is never shown half-decompressed.
    if (read != static_cast<LONGINT64>(info.length))
        return std::nullopt;
    return data;
}

// The contents file is a sitemap: nested <UL> lists of <OBJECT type="text/sitemap"> entries whose
// <param> tags give the entry's Name and its page (Local).
void CHelpWindow::fillTopicList()
{
    m_topics->clear();
    // With no contents file, or one that cannot be read, the tree is left empty and stays hidden.
    const auto bytes = m_contents_file.isEmpty() ? std::nullopt : readFile(m_contents_file);
    if (!bytes)
        return;
    const QString text = decodeHtml(*bytes);
    // Local links resolve against the contents file's own place. For example, "a.htm" in
    // "/toc/list.hhc" becomes "/toc/a.htm".
    const QUrl base = bookUrl(m_contents_file);

    static const QRegularExpression tag(
        QStringLiteral(R"(<\s*(/?)\s*(ul|object|param)\b([^>]*)>)"),
        QRegularExpression::CaseInsensitiveOption);
    // This is a stack of parents. Each opening <ul> pushes the item created last, which is null at
    // the top level, and each closing </ul> pops one.
    QList<QTreeWidgetItem *> parents;
    QTreeWidgetItem *last = nullptr;
    bool inEntry = false;
    QString name;
    QString local;
    for (auto it = tag.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const bool closing = !m.captured(1).isEmpty();
        const QString element = m.captured(2).toLower();
        if (element == QLatin1String("ul")) {
            if (closing) {
                if (!parents.isEmpty())
                    parents.removeLast();
            } else {
                parents.append(last);
            }
        } else if (element == QLatin1String("object")) {
            if (!closing) {
                // Only sitemap objects collect a Name and a Local. Other objects reset the pair
                // and are otherwise ignored.
                inEntry = attribute(m.captured(3), QStringLiteral("type")).compare(
                              QLatin1String("text/sitemap"), Qt::CaseInsensitive) == 0;
                name.clear();
                local.clear();
            } else if (inEntry) {
                inEntry = false;
                // An entry without a Name adds no item, so a nested list after it hangs under the
                // item created before.
                if (name.isEmpty())
                    continue;
                QTreeWidgetItem *parent = parents.isEmpty() ? nullptr : parents.last();
                // A null parent on the stack makes the item top-level.
                last = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(m_topics);
                last->setText(0, name);
                last->setToolTip(0, name);
                if (!local.isEmpty())
                    last->setData(0, Qt::UserRole, base.resolved(QUrl(local)));
            }
        } else if (inEntry) {
            const QString attributes = m.captured(3);
            const QString param = attribute(attributes, QStringLiteral("name"));
            if (param.compare(QLatin1String("Name"), Qt::CaseInsensitive) == 0)
                name = attribute(attributes, QStringLiteral("value"));
            else if (param.compare(QLatin1String("Local"), Qt::CaseInsensitive) == 0)
                local = attribute(attributes, QStringLiteral("value"));
        }
    }
    m_topics->expandAll();
    // The tree is shown only when at least one entry was found.
    m_topics->setVisible(m_topics->topLevelItemCount() > 0);
}

bool CHelpWindow::showTopic(const QUrl &link)
{
    // Relative links resolve against the page now shown. Only book-scheme targets are handled
    // here.
    const QUrl target = link.isRelative() ? m_current.resolved(link) : link;
    if (!m_chm || target.scheme() != QLatin1String(kScheme))
        return false;
    const QUrl page = target.adjusted(QUrl::RemoveFragment);
    // A link within the current page only scrolls and adds nothing to the history. This also makes
    // the second call from a click that both clicks and activates an item harmless.
    if (page == m_current) {
        if (target.hasFragment())
            m_browser->scrollToAnchor(target.fragment(QUrl::FullyDecoded));
        return true;
    }
    // The page being left goes on the history before the new one loads, even if the load then
    // fails.
    if (!m_current.isEmpty())
        m_back.append(m_current);
    return display(target);
}

void CHelpWindow::goHome()
{
    showTopic(m_default_topic);
}

void CHelpWindow::goBack()
{
    if (m_back.isEmpty())
        return;
    // display is called rather than showTopic, so going back never pushes the page being left;
    // back-button state follows from what remains.
    display(m_back.takeLast());
}

bool CHelpWindow::display(const QUrl &topic)
{
    const QUrl page = topic.adjusted(QUrl::RemoveFragment);
    // m_current takes the new page before the read, so a missing page still becomes the current
    // one and relative links resolve against it.
    m_current = page;
    m_back_button->setEnabled(!m_back.isEmpty());
    // The tree marks the page before it is read, so a missing page is still marked in the
    // contents.
    markTopicInList(page);
    const auto bytes = readFile(page.path(QUrl::FullyDecoded));
    if (!bytes) {
        showMessage(tr("找不到这一页"),
                    tr("帮助文件中没有“%1”这一页。").arg(page.path(QUrl::FullyDecoded)));
        return false;
    }
    // Pictures and style sheets of the page resolve against its own place in the book.
    QTextDocument *document = m_browser->document();
    // The base is set before setHtml so pictures fetched while the HTML loads resolve against this
    // page. It is set again after so the base still holds for anything fetched later.
    document->setBaseUrl(page);
    m_browser->setHtml(decodeHtml(*bytes));
    document->setBaseUrl(page);
    if (topic.hasFragment())
        m_browser->scrollToAnchor(topic.fragment(QUrl::FullyDecoded));
    return true;
}

void CHelpWindow::showMessage(const QString &heading, const QString &detail)
{
    // The base is cleared so the notice resolves nothing against the page shown before it.
    m_browser->document()->setBaseUrl(QUrl());
    QString html = QStringLiteral("<h2 style=\"color:#8b1a1a\">%1</h2>").arg(heading.toHtmlEscaped());
    // Each line of the detail becomes its own escaped paragraph.
    for (const QString &line : detail.split(QLatin1Char('\n')))
        html += QStringLiteral("<p>%1</p>").arg(line.toHtmlEscaped());
    m_browser->setHtml(html);
}

void CHelpWindow::markTopicInList(const QUrl &topic)
{
    // The tree's signals stay blocked while the selection is moved from code.
    const QSignalBlocker blocker(m_topics);
    m_topics->clearSelection();
    for (QTreeWidgetItemIterator it(m_topics); *it; ++it) {
        // The match ignores fragments, and the first matching item wins; with no match the
        // selection stays cleared.
        if ((*it)->data(0, Qt::UserRole).toUrl().adjusted(QUrl::RemoveFragment) == topic) {
            m_topics->setCurrentItem(*it);
            return;
        }
    }
}

void CHelpWindow::followLink(const QUrl &link)
{
    // Relative links and links in the book's scheme stay inside the book.
    if (link.isRelative() || link.scheme() == QLatin1String(kScheme)) {
        showTopic(link);
        return;
    }
    // A web address or mail link leaves the book; other schemes (scripts, other books) are ignored.
    static const QStringList outside = {QStringLiteral("http"), QStringLiteral("https"),
                                        QStringLiteral("mailto")};
    if (outside.contains(link.scheme(), Qt::CaseInsensitive))
        QDesktopServices::openUrl(link);
}

void CHelpWindow::onTopicActivated(QTreeWidgetItem *item)
{
    // Entries without a Local page carry an empty URL and do nothing when clicked.
    const QUrl topic = item ? item->data(0, Qt::UserRole).toUrl() : QUrl();
    if (!topic.isEmpty())
        showTopic(topic);
}

QVariant CHelpWindow::loadBookResource(const QUrl &url) const
{
    // Any other scheme, or a path the book lacks, yields an empty QVariant, and the browser gets
    // no data for it.
    if (url.scheme() != QLatin1String(kScheme))
        return {};
    if (auto bytes = readFile(url.path(QUrl::FullyDecoded)))
        return *bytes;
    return {};
}

void ShowHelp(const QString &chmPath, QWidget *near)
{
    // "book.chm::/topic.htm" names a topic, as HTML Help takes it.
    const qsizetype split = chmPath.indexOf(QLatin1String("::/"));
    const QString path = QFileInfo(split < 0 ? chmPath : chmPath.left(split)).absoluteFilePath();
    const QUrl topic =
        split < 0 ? QUrl() : QUrl(QLatin1String(CHelpWindow::kScheme) + QLatin1Char(':') + chmPath.mid(split + 2));
    for (QWidget *window : QApplication::topLevelWidgets()) {
        auto *help = qobject_cast<CHelpWindow *>(window);
        // Only a visible window for the same absolute path is reused; a hidden one is left alone
        // and a new window opens.
        if (help && help->chmPath() == path && help->isVisible()) {
            if (!topic.isEmpty())
                help->showTopic(topic);
            help->showNormal();
            help->raise();
            help->activateWindow();
            return;
        }
    }
    // No owner: the window outlives the dialog that asked for it, and the program's dialogs, which
    // block only their own owners, leave it free to take clicks, the wheel and a close.
    auto *help = new CHelpWindow(path);
    help->setAttribute(Qt::WA_DeleteOnClose);
    // The topic is shown only if the book opened, so the notice about a bad book stays visible.
    if (!topic.isEmpty() && help->isBookOpen())
        help->showTopic(topic);
    QScreen *screen = near ? near->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        // Wholly on the screen, whatever the screen's size and the scale factor.
        const QRect area = screen->availableGeometry();
        // The window is capped at nine tenths of the available area. For example, an 800×600 area
        // caps it at 720×540, while on 1280×720 the default 800×600 fits unchanged.
        const QSize size = help->size().boundedTo(area.size() * 9 / 10);
        help->setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size, area));
    }
    help->show();
    help->raise();
    help->activateWindow();
}

} // namespace tanvel
