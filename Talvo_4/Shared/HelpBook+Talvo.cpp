/*
 * Finds the help folder next to the running executable, loads the book from it on the first
 * request and hands out that one object from then on.
 */
#include "Talvo_4/Shared/HelpBook+Talvo.h"

#include "HVCore/HelpBook/HelpBook.h"
#include "HVCore/Logging/HVFatalError.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace TalvoHelpBook {

QString folder()
{
    const QString executableFolder = QCoreApplication::applicationDirPath();
    const QStringList candidates = {executableFolder + QStringLiteral("/help"),
                                    executableFolder + QStringLiteral("/../share/talvo/help")};
    for (const QString& candidate : candidates) {
        if (QFileInfo(candidate).isDir())
            return QDir::cleanPath(candidate);
    }
    // With neither folder there, the first candidate is still returned, so callers get a path that
    // may not exist.
    return QDir::cleanPath(candidates.constFirst());
}

const HelpBook& shared()
{
    // The book is never deleted, so references to it stay valid until the process ends.
    static const HelpBook* book = [] {
        try {
            return new HelpBook(QUrl::fromLocalFile(folder()));
        } catch (const std::exception& error) {
            HVFatalError(QStringLiteral("The help book cannot be read: ") + QString::fromUtf8(error.what()));
        }
    }();
    return *book;
}

} // namespace TalvoHelpBook
