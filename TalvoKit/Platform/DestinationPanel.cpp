#include "TalvoKit/Platform/DestinationPanel.h"

#include <QFile>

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

} // namespace

void DestinationPanel::setPresenter(Presenter presenter)
{
    storedPresenter() = std::move(presenter);
}

const DestinationPanel::Presenter& DestinationPanel::presenter()
{
    return storedPresenter();
}

void DestinationPanel::setWarningPresenter(WarningPresenter presenter)
{
    storedWarningPresenter() = std::move(presenter);
}

const DestinationPanel::WarningPresenter& DestinationPanel::warningPresenter()
{
    return storedWarningPresenter();
}

bool DestinationPanel::isOnFATVolume(const QUrl& folder)
{
    struct statfs information {};
    if (statfs(QFile::encodeName(folder.toLocalFile()).constData(), &information) != 0)
        return false;
    return static_cast<long>(information.f_type) == fatSuperMagic;
}
