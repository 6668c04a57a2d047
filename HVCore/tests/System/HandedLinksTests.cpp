/*
 * Fills a process-wide table of link paths with add(), lets handedArguments() rewrite argument
 * lists through it, and takes the entries out again with remove(). An entry ties a path to its
 * twin and to a descriptor number. The paths and numbers here are plain values, with no links or
 * open descriptors made for them.
 */
#include "HVCore/System/HandedLinks.h"

#include <gtest/gtest.h>

// Arguments that are a link's path, or a path inside a folder's link, take
// the twin's path and hand its descriptor once; other arguments, paths that
// only begin alike and paths of links that went stay as they are.
TEST(HandedLinks, ArgumentsThroughLinksTakeTheirTwins)
{
    HandedLinks::add(QStringLiteral("/private/Outputs/key"), QStringLiteral("/private/Outputs/key-handed"), 41);
    HandedLinks::add(QStringLiteral("/private/link-a/clip.mov"), QStringLiteral("/private/link-a-handed/clip.mov"), 42);
    // Descriptors come in order of first use, without repeats: a path of link-a followed by two
    // under key gives 42, 41. A path matches whole or up to a slash, so key2 does not count as
    // inside key.
    const struct {
        const char* what;
        QStringList arguments;
        QStringList handed;
        QList<int> descriptors;
    } cases[] = {
        {"none", {QStringLiteral("-json"), QStringLiteral("/elsewhere/clip.mov")},
         {QStringLiteral("-json"), QStringLiteral("/elsewhere/clip.mov")}, {}},
        {"a file's link", {QStringLiteral("-tagsFromFile"), QStringLiteral("/private/link-a/clip.mov")},
         {QStringLiteral("-tagsFromFile"), QStringLiteral("/private/link-a-handed/clip.mov")}, {42}},
        {"inside a folder's link",
         {QStringLiteral("/private/link-a/clip.mov"), QStringLiteral("/private/Outputs/key/.work/.out.mp4"),
          QStringLiteral("/private/Outputs/key/other.mp4")},
         {QStringLiteral("/private/link-a-handed/clip.mov"), QStringLiteral("/private/Outputs/key-handed/.work/.out.mp4"),
          QStringLiteral("/private/Outputs/key-handed/other.mp4")},
         {42, 41}},
        {"only alike", {QStringLiteral("/private/Outputs/key2/out.mp4"), QStringLiteral("/private/link-a/clip.mov.json")},
         {QStringLiteral("/private/Outputs/key2/out.mp4"), QStringLiteral("/private/link-a/clip.mov.json")}, {}},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.what);
        const HandedLinks::HandedArguments handed = HandedLinks::handedArguments(testCase.arguments);
        EXPECT_EQ(handed.arguments, testCase.handed);
        EXPECT_EQ(handed.descriptors, testCase.descriptors);
    }
    // Entries are removed by the link's own path, not the twin's. The table outlives the test, so
    // leftovers would affect later calls in this process.
    HandedLinks::remove(QStringLiteral("/private/Outputs/key"));
    HandedLinks::remove(QStringLiteral("/private/link-a/clip.mov"));
    const QStringList gone{QStringLiteral("/private/Outputs/key/out.mp4"), QStringLiteral("/private/link-a/clip.mov")};
    EXPECT_EQ(HandedLinks::handedArguments(gone).arguments, gone);
    EXPECT_TRUE(HandedLinks::handedArguments(gone).descriptors.isEmpty());
}
