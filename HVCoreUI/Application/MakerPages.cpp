/*
 * Reads the maker's web addresses from the information dictionary and keeps one replaceable set of
 * them for the whole program, filled by the first call of current() or setCurrent().
 */
#include "HVCoreUI/Application/MakerPages.h"

#include "HVCore/Application/ApplicationSetup.h"

#include <QVariant>

namespace {

std::optional<MakerPages>& replaced()
{
    static std::optional<MakerPages> pages;
    return pages;
}

} // namespace

std::optional<QUrl> MakerPages::websitePage(const QString& path) const
{
    if (!website)
        return std::nullopt;
    QUrl page = *website;
    QString base = page.path();
    // Avoids a double slash at the joint: "/shop/" with "/policy/eula/" gives
    // "/shop/policy/eula/". The given path must bring its own leading slash.
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    page.setPath(base + path);
    return page;
}

MakerPages MakerPages::system()
{
    return MakerPages{informationPage(QStringLiteral("HVWebsite")), informationPage(QStringLiteral("HVSocialPage"))};
}

const MakerPages& MakerPages::current()
{
    std::optional<MakerPages>& pages = replaced();
    if (!pages)
        pages = system();
    return *pages;
}

MakerPages MakerPages::setCurrent(MakerPages pages)
{
    // Copied before the assignment, because current() returns a reference into the very storage
    // that is overwritten next.
    MakerPages previous = current();
    replaced() = std::move(pages);
    return previous;
}

std::optional<QUrl> MakerPages::informationPage(const QString& key)
{
    const QVariant value = ApplicationSetup::mainInformationDictionary().value(key);
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    const QUrl url(value.toString(), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty()
        || (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http")))
        return std::nullopt;
    return url;
}
