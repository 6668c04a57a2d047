// The help book's folder: "index.json" (the configuration) and the article
// files, read and grouped as a book; then its pictures' places and its own
// encoded form read back. The input's parts, split at NUL bytes (which no
// JSON text holds), are the index and up to three articles.

#include "fuzz/FuzzSupport.h"

#include "HVCore/HelpBook/HelpBook.h"
#include "HVCore/HelpBook/HelpBookError.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSupport::prepare();
    static QTemporaryDir folder;
    static const QStringList names{QStringLiteral("index.json"), QStringLiteral("welcome.json"),
                                   QStringLiteral("command-line.json"), QStringLiteral("Other.json")};
    const QList<QByteArray> parts = FuzzSupport::bytes(data, size).split('\0');
    const QDir book(folder.path());
    for (qsizetype index = 0; index < names.size(); ++index) {
        QFile file(book.filePath(names.at(index)));
        if (index >= parts.size()) {
            file.remove();
            continue;
        }
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(parts.at(index));
    }
    try {
        const HelpBook read(QUrl::fromLocalFile(folder.path()));
        for (const HelpBookArticle& article : read.articles())
            for (const HelpBookArticle::Item& item : article.items)
                if (item.type == HelpBookArticle::ItemType::image)
                    read.imageURL(item.value);
        HelpBook::fromJson(read.toJson());
    } catch (const HelpBookError&) {
        // A book that cannot be read, refused with the failed step.
    }
    return 0;
}
