#include "TalvoKit/Platform/Workspace.h"

#include "HVCore/Logging/HVError.h"
#include "HVCore/tests/AwaitTask.h"
#include "HVCore/tests/ScopedHook.h"

#include <gtest/gtest.h>

namespace {

QCoro::Task<bool> record(QList<QUrl>* opened, QUrl url)
{
    opened->append(url);
    co_return true;
}

QCoro::Task<bool> open(QUrl url)
{
    auto opening = Workspace::open(url);
    co_await opening;
    co_return true;
}

} // namespace

// Only absolute URLs of other applications reach the opener: local files,
// requests to this application, data and script URLs and anything without
// a scheme are refused with an error, whatever the case of their scheme.
TEST(Workspace, OpensOnlyURLsOfOtherApplications)
{
    QList<QUrl> opened;
    ScopedHook<Workspace::Opener> opener{&Workspace::setOpener, [&opened](QUrl url) { return record(&opened, url); }};
    struct Case
    {
        const char* url;
        bool opens;
    };
    const QList<Case> cases = {
        {"myapp://done?id=7&success=true", true},
        {"https://example.com/finished", true},
        {"x-callback:done", true},
        {"file:///tmp/script.sh", false},
        {"FILE:///tmp/script.sh", false},
        {"talvo:///tmp/in.wav?action=convert&preset=MP3", false},
        {"Talvo://again", false},
        {"data:text/html,<b>hi</b>", false},
        {"javascript:alert(1)", false},
        {"JavaScript:alert(1)", false},
        {"relative/path?success=true", false},
        {"", false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.url);
        const QUrl url(QString::fromUtf8(test.url));
        EXPECT_EQ(Workspace::canOpen(url), test.opens);
        opened.clear();
        const TaskOutcome<bool> result = awaitTask(open(url));
        EXPECT_TRUE(result.finished);
        if (test.opens) {
            EXPECT_FALSE(result.error);
            EXPECT_EQ(opened, QList<QUrl>{url});
        } else {
            EXPECT_TRUE(result.errorAs<HVError>().has_value());
            EXPECT_TRUE(opened.isEmpty());
        }
    }
}
