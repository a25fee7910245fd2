// Bitmap files beside the program over arbitrary contents: the header is read, then parts of the
// picture drawn, without reading outside the file or writing outside the canvas. Each input is a
// file after its "BM" signature, so that Qt's other image readers never take the file over.

#include "BitmapFile.h"

#include <QImage>
#include <QPainter>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include <unistd.h>

namespace {

struct ScratchFile {
    std::string path = "/tmp/tanvel-fuzz-bitmap-" + std::to_string(::getpid()) + ".bmp";
    ~ScratchFile() { std::remove(path.c_str()); }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const ScratchFile scratch;
    std::FILE *f = std::fopen(scratch.path.c_str(), "wb");
    if (!f)
        return 0;
    std::fputs("BM", f);
    std::fwrite(data, 1, size, f);
    std::fclose(f);

    tanvel::BitmapFile file(QString::fromStdString(scratch.path));
    QImage canvas(48, 40, QImage::Format_RGB32);
    canvas.fill(0);
    QPainter painter(&canvas);
    file.draw(painter, QRect(-3, 2, 60, 30), canvas.rect());
    file.draw(painter, QRect(5, 5, 10, 10), QRect(7, 0, 3, 40));
    return 0;
}
