#pragma once

#include <QString>
#include <QUrl>

#include <optional>

// The maker's web pages that the About window and the privacy pane open:
// the website ("HVWebsite") and the social page ("HVSocialPage") of the
// program's information dictionary, which the build settings
// TALVO_WEBPAGE_URL and TALVO_SOCIAL_PAGE_URL write; empty by default, and
// then their buttons are disabled. Tests replace the current pages.
// Main thread.
struct MakerPages final
{
    std::optional<QUrl> website;
    std::optional<QUrl> socialPage;

    // The website's page at the path ("/policy/eula/"); nothing without a
    // website.
    std::optional<QUrl> websitePage(const QString& path) const;

    // The pages of the information dictionary.
    static MakerPages system();
    // The pages in use: the system's, read on first use, unless replaced.
    static const MakerPages& current();
    // Replaces the pages in use; returns the previous ones.
    static MakerPages setCurrent(MakerPages pages);

    // The web address under the key of the information dictionary: an http
    // or https address with a host, else nothing.
    static std::optional<QUrl> informationPage(const QString& key);
};
