// Prints the memory need the kit counts for converting a picture to a type,
// in bytes, for bench/images/memory-table.sh:
//
//     PictureMemoryNeedProbe PICTURE FORMAT
//
// FORMAT is the raw value of the output's BitmapImageFileType (6 JPEG XL,
// 0 AVIF, 3 HEIC, 4 JPEG, ...).

#include "TalvoKit/Arguments/Helper/PictureMemoryNeed.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    bool valid = false;
    const int format = arguments.size() == 3 ? arguments[2].toInt(&valid) : -1;
    const std::optional<BitmapImageFileType> type =
        valid ? KitEnums::fromRawValue<BitmapImageFileType>(format) : std::nullopt;
    const std::optional<PictureMemoryNeed::Samples> samples =
        type ? PictureMemoryNeed::samplesOfFile(arguments[1]) : std::nullopt;
    if (!samples) {
        QTextStream(stderr) << "usage: PictureMemoryNeedProbe PICTURE FORMAT (a picture Qt reads)\n";
        return 2;
    }
    QTextStream(stdout) << PictureMemoryNeed::bytes(*samples, *type) << '\n';
    return 0;
}
