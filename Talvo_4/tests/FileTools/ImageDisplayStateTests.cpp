/*
 * Checks how ImageDisplayState compares, hashes and hands out its image. Table rows are compared
 * in both directions, and image identity counts rather than pixels: a QImage copy keeps the
 * cacheKey of its source, while a second image of the same colour has another. Equal states must
 * hash alike, so that a QSet keeps one of them.
 */
#include "Talvo_4/FileTools/ImageDisplayState.h"

#include <QHash>
#include <QSet>

#include <gtest/gtest.h>

namespace {

QImage filled(Qt::GlobalColor color)
{
    // Each call allocates its own pixel data, which gives two images of one colour different cache
    // keys.
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

TEST(ImageDisplayState, ComparesKindsAndImageObjects)
{
    const QImage red = filled(Qt::red);
    const QImage sameRed = red;              // a copy shares the object
    const QImage otherRed = filled(Qt::red); // equal pixels, another object
    struct Case
    {
        const char* name;
        ImageDisplayState first;
        ImageDisplayState second;
        bool equal;
    };
    const QList<Case> cases{
        {"loaded, same image", ImageDisplayState::loaded(red), ImageDisplayState::loaded(sameRed), true},
        {"loaded, other image", ImageDisplayState::loaded(red), ImageDisplayState::loaded(otherRed), false},
        {"loading without both", ImageDisplayState::loading(), ImageDisplayState(), true},
        {"loading without and with", ImageDisplayState::loading(), ImageDisplayState::loading(red), false},
        {"loading, same previous", ImageDisplayState::loading(red), ImageDisplayState::loading(sameRed), true},
        {"loading and loaded", ImageDisplayState::loading(red), ImageDisplayState::loaded(red), false},
        {"error and error", ImageDisplayState::error(), ImageDisplayState::error(), true},
        {"error and loading", ImageDisplayState::error(), ImageDisplayState::loading(), false},
        {"error and loaded", ImageDisplayState::error(), ImageDisplayState::loaded(red), false},
    };
    for (const Case& row : cases) {
        EXPECT_EQ(row.first == row.second, row.equal) << row.name;
        EXPECT_EQ(row.second == row.first, row.equal) << row.name;
        // Hashes are compared for equal rows alone, with one seed on both sides; unequal states
        // may collide without breaking a QSet.
        if (row.equal) {
            EXPECT_EQ(qHash(row.first, 7), qHash(row.second, 7)) << row.name;
        }
    }
    EXPECT_NE(qHash(ImageDisplayState::loading()), qHash(ImageDisplayState::error()));
}

TEST(ImageDisplayState, CarriesItsImage)
{
    const QImage blue = filled(Qt::blue);
    EXPECT_EQ(ImageDisplayState().kind(), ImageDisplayState::Kind::loading);
    EXPECT_FALSE(ImageDisplayState().image());
    EXPECT_EQ(ImageDisplayState::loading(blue).image()->cacheKey(), blue.cacheKey());
    EXPECT_EQ(ImageDisplayState::loaded(blue).kind(), ImageDisplayState::Kind::loaded);
    EXPECT_FALSE(ImageDisplayState::error().image());

    // The two loaded states share blue's cache key and collapse into one element, which with the
    // error state makes two.
    QSet<ImageDisplayState> states{ImageDisplayState::loaded(blue), ImageDisplayState::loaded(blue),
                                   ImageDisplayState::error()};
    EXPECT_EQ(states.size(), 2);
}

} // namespace
