/*
 * Builds the fonts for reading text and for 黑体, each first calling ShareHeiFile, and registers any
 * font files found beside the program. On systems other than Windows, ShareHeiFile asks fontconfig
 * for the file behind each of the two WenQuanYi families. When one file backs both, it maps that
 * file once and registers it with Qt from the mapped memory. A static flag keeps this to the first
 * call.
 */
#include "ReadingFont.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFontDatabase>
#include <QStringList>

#ifndef _WIN32
#include <fontconfig/fontconfig.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

#include <string>
#endif

namespace tanvel {

namespace {

#ifndef _WIN32
// The file fontconfig gives for a family, or nothing.
std::string FileOfFamily(const char *family)
{
    // FcFontList gives the matches in its own order, and only the first match's file is taken; the
    // result is empty when nothing matches or that match has no file.
    std::string file;
    FcPattern *pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8 *>(family));
    FcObjectSet *objects = FcObjectSetBuild(FC_FILE, nullptr);
    if (FcFontSet *set = FcFontList(nullptr, pattern, objects)) {
        FcChar8 *name = nullptr;
        if (set->nfont > 0 && FcPatternGetString(set->fonts[0], FC_FILE, 0, &name) == FcResultMatch)
            file = reinterpret_cast<const char *>(name);
        FcFontSetDestroy(set);
    }
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    return file;
}
#endif

} // namespace

void ShareHeiFile()
{
#ifndef _WIN32
    // The flag is set before any step that can fail, so a failed attempt is not tried again on
    // later calls.
    static bool done = false;
    if (done)
        return;
    done = true;
    const std::string file = FileOfFamily("WenQuanYi Zen Hei Mono");
    // Sharing pays only when both families resolve to the same file; otherwise each face keeps its
    // own file.
    if (file.empty() || file != FileOfFamily("WenQuanYi Zen Hei"))
        return;
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat st {};
    void *map = MAP_FAILED;
    // A zero-length mmap fails, hence the size check; closing the descriptor afterwards leaves the
    // mapping valid.
    if (::fstat(fd, &st) == 0 && st.st_size > 0)
        map = ::mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    ::close(fd);
    if (map == MAP_FAILED)
        return;
    // The system's faces are listed first, so that these, added after, take their place: a face
    // registered again replaces the one before it. The mapping stays for the program's life.
    QFontDatabase::families();
    // fromRawData does not copy, so Qt reads the mapping itself; it is unmapped only when
    // registration fails, which returns -1.
    if (QFontDatabase::addApplicationFontFromData(
            QByteArray::fromRawData(static_cast<const char *>(map), static_cast<qsizetype>(st.st_size))) < 0)
        ::munmap(map, static_cast<size_t>(st.st_size));
#endif
}

QFont ReadingFont(int pixels)
{
    ShareHeiFile();
    QFont font;
    // Families are tried in order, so the Noto face serves only where the WenQuanYi Mono face is
    // missing.
    font.setFamilies(QStringList{QStringLiteral("WenQuanYi Zen Hei Mono"), QStringLiteral("Noto Sans Mono CJK SC")});
    font.setPixelSize(pixels);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

QFont HeiFont(int pixels)
{
    ShareHeiFile();
    QFont font(QStringLiteral("黑体"));
    font.setPixelSize(pixels);
    return font;
}

void LoadShippedFonts()
{
    const QDir folder(QCoreApplication::applicationDirPath() + QStringLiteral("/fonts"));
    for (const QString &name : folder.entryList({QStringLiteral("*.otf"), QStringLiteral("*.ttf")}, QDir::Files))
        QFontDatabase::addApplicationFont(folder.filePath(name));
}

} // namespace tanvel
