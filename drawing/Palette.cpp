#include "drawing/Palette.h"

#include <QByteArray>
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

namespace palette {

namespace {

// The faces the pictures are drawn with in the build (the Windows package ships them cut down, so
// a picture drawn finer there has the same glyphs), then Windows' own for a character beyond the cut.
QFont face(const QStringList &families, int pixels, bool bold)
{
    QFont f;
    f.setFamilies(families);
    f.setPixelSize(pixels);
    f.setBold(bold);
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

#ifndef _WIN32
// The file fontconfig gives for a family, or nothing.
std::string fileOfFamily(const char *family)
{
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

void shareHeiFile()
{
#ifndef _WIN32
    static bool done = false;
    if (done)
        return;
    done = true;
    const std::string file = fileOfFamily("WenQuanYi Zen Hei Mono");
    if (file.empty() || file != fileOfFamily("WenQuanYi Zen Hei"))
        return;
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat st {};
    void *map = MAP_FAILED;
    if (::fstat(fd, &st) == 0 && st.st_size > 0)
        map = ::mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    ::close(fd);
    if (map == MAP_FAILED)
        return;
    // The system's faces are listed first, so that these, added after, take their place: a face
    // registered again replaces the one before it. The mapping stays for the program's life.
    QFontDatabase::families();
    if (QFontDatabase::addApplicationFontFromData(
            QByteArray::fromRawData(static_cast<const char *>(map), static_cast<qsizetype>(st.st_size))) < 0)
        ::munmap(map, static_cast<size_t>(st.st_size));
#endif
}

QFont song(int pixels, bool bold)
{
    return face({QStringLiteral("AR PL UMing CN"), QStringLiteral("SimSun"), QStringLiteral("NSimSun")}, pixels, bold);
}

QFont hei(int pixels, bool bold)
{
    shareHeiFile();
    return face({QStringLiteral("WenQuanYi Zen Hei"), QStringLiteral("SimHei"), QStringLiteral("Microsoft YaHei")}, pixels, bold);
}

} // namespace palette
