/*
 * Keeps the two presenters and the FAT check in function-local statics, each created on first use.
 * The setters swap in a new function and return the old one, so a caller can put it back later.
 * Presenters may be empty, which callers must test for; the check never is.
 */
#include "TalvoKit/Platform/DestinationPanel.h"

#include <QFile>

#include <utility>

#include <sys/vfs.h>

namespace {

DestinationPanel::Presenter& storedPresenter()
{
    static DestinationPanel::Presenter presenter;
    return presenter;
}

DestinationPanel::WarningPresenter& storedWarningPresenter()
{
    static DestinationPanel::WarningPresenter presenter;
    return presenter;
}

// The magic number of the msdos and vfat file systems (linux/magic.h).
constexpr long fatSuperMagic = 0x4d44;

bool isOnFATFileSystem(const QUrl& folder)
{
    struct statfs information {};
    // A folder that cannot be examined counts as not FAT. This includes a URL that is not a local
    // file, whose local path is empty.
    if (statfs(QFile::encodeName(folder.toLocalFile()).constData(), &information) != 0)
        return false;
    return static_cast<long>(information.f_type) == fatSuperMagic;
}

DestinationPanel::FATVolumeCheck& storedFATVolumeCheck()
{
    static DestinationPanel::FATVolumeCheck check = isOnFATFileSystem;
    return check;
}

} // namespace

DestinationPanel::Presenter DestinationPanel::setPresenter(Presenter presenter)
{
    return std::exchange(storedPresenter(), std::move(presenter));
}

const DestinationPanel::Presenter& DestinationPanel::presenter()
{
    return storedPresenter();
}

DestinationPanel::WarningPresenter DestinationPanel::setWarningPresenter(WarningPresenter presenter)
{
    return std::exchange(storedWarningPresenter(), std::move(presenter));
}

DestinationPanel::FATVolumeCheck DestinationPanel::setFATVolumeCheck(FATVolumeCheck check)
{
    // An empty check is replaced by the default, so isOnFATVolume() can call the stored function
    // without testing it.
    return std::exchange(storedFATVolumeCheck(), check ? std::move(check) : FATVolumeCheck(isOnFATFileSystem));
}

const DestinationPanel::WarningPresenter& DestinationPanel::warningPresenter()
{
    return storedWarningPresenter();
}

bool DestinationPanel::isOnFATVolume(const QUrl& folder)
{
    return storedFATVolumeCheck()(folder);
}
