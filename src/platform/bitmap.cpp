#include "platform/bitmap.h"

#include "platform/exceptions.h"

#include <QByteArray>
#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <unordered_map>

namespace {

// Decoded pictures by file name. Every sprite loads its own bitmap (a shot
// is made most ticks), but decoding the same small file again each time
// would be wasted work; the entry is used only while the file on disk is
// the very one that was decoded.
struct Decoded {
    dev_t device;
    ino_t inode;
    off_t size;
    timespec modified;
    QImage picture;
};

std::unordered_map<std::string, Decoded>& DecodedPictures()
{
    static std::unordered_map<std::string, Decoded> pictures;
    return pictures;
}

bool SameFile(const Decoded& entry, const struct stat& info)
{
    return entry.device == info.st_dev && entry.inode == info.st_ino && entry.size == info.st_size
        && entry.modified.tv_sec == info.st_mtim.tv_sec && entry.modified.tv_nsec == info.st_mtim.tv_nsec;
}

QImage Decode(const QByteArray& data)
{
    // Only Windows bitmaps are sprites; anything else is no valid bitmap,
    // whatever other format it might be.
    if (!data.startsWith("BM"))
        return {};
    QImage image;
    if (!image.loadFromData(data, "BMP") || image.isNull())
        return {};
    return image.convertToFormat(QImage::Format_RGB32);
}

TColor ToColor(QRgb pixel) { return RGB(qRed(pixel), qGreen(pixel), qBlue(pixel)); }

}  // namespace

void TBitmap::LoadFromFile(const std::string& fileName)
{
    const std::string openError = "Cannot open file " + fileName;
    struct stat info {};
    if (::stat(fileName.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || ::access(fileName.c_str(), R_OK) != 0)
        throw EFOpenError(openError);

    auto& cache = DecodedPictures();
    auto found = cache.find(fileName);
    if (found == cache.end() || !SameFile(found->second, info)) {
        QFile file(QString::fromStdString(fileName));
        if (!file.open(QIODevice::ReadOnly))
            throw EFOpenError(openError);
        const QImage decoded = Decode(file.readAll());
        if (decoded.isNull())
            throw EInvalidGraphic("Bitmap image is not valid");
        found = cache.insert_or_assign(fileName, Decoded{info.st_dev, info.st_ino, info.st_size, info.st_mtim, decoded})
                    .first;
    }
    picture = found->second.picture;
    maskedValid = false;
}

void TBitmap::SetTransparent(bool on)
{
    if (transparent != on) {
        transparent = on;
        maskedValid = false;
    }
}

TColor TBitmap::TransparentColor() const
{
    if (fixedTransparentColor || picture.isNull())
        return transparentColor;
    // The automatic choice: the colour of the lower-left pixel.
    return ToColor(picture.pixel(0, picture.height() - 1));
}

void TBitmap::SetTransparentColor(TColor color)
{
    fixedTransparentColor = true;
    transparentColor = color;
    maskedValid = false;
}

const QImage& TBitmap::DrawingPicture() const
{
    if (!transparent)
        return picture;
    if (!maskedValid) {
        const TColor key = TransparentColor();
        masked = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        for (int row = 0; row < masked.height(); ++row) {
            auto* line = reinterpret_cast<QRgb*>(masked.scanLine(row));
            for (int column = 0; column < masked.width(); ++column)
                line[column] = ToColor(line[column]) == key ? 0u : (line[column] | 0xFF000000u);
        }
        maskedValid = true;
    }
    return masked;
}
