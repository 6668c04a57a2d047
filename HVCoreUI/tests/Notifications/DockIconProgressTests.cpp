/*
 * Feeds progress values to the dock icon and watches both results: the application's window icon,
 * redrawn as a picture with a bar, and the launcher updates sent over a private session bus. A spy
 * on a second connection to that bus collects the updates, which arrive through the event loop and
 * so have to be waited for. The window icon belongs to the whole process, so each test leaves the
 * standard one behind for the next.
 */
#include "HVCoreUI/Images/StandardImages.h"
#include "HVCoreUI/Notifications/DockIconProgress.h"
#include "HVCoreUI/tests/FakeNotificationServer.h"
#include "HVCoreUI/tests/ScopedSessionBus.h"
#include "HVCoreUI/tests/support/Interaction.h"
#include "HVCoreUI/tests/support/Screenshots.h"

#include <QDBusConnection>
#include <QGuiApplication>
#include <QObject>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Sees the launcher updates on the bus, as a dock would.
class LauncherSpy final : public QObject
{
    Q_OBJECT

public:
    struct Update
    {
        QString applicationURI;
        double progress;
        bool visible;
    };

    // The address is part of the connection's name, because Qt hands back an existing connection
    // when a name is used twice. The name is declared before the connection, whose initializer
    // reads it.
    explicit LauncherSpy(const QString& address)
        : m_name(QStringLiteral("launcher spy ") + address), m_connection(QDBusConnection::connectToBus(address, m_name))
    {
        // An empty service and path match signals from any sender. The slot is looked up by its
        // signature as text, so a changed parameter type in update() would break the link only at
        // run time.
        m_connection.connect(QString(), QString(), QStringLiteral("com.canonical.Unity.LauncherEntry"),
                             QStringLiteral("Update"), this, SLOT(update(QString, QVariantMap)));
    }
    ~LauncherSpy() override { QDBusConnection::disconnectFromBus(m_name); }

    QList<Update> updates;

public Q_SLOTS:
    void update(const QString& applicationURI, const QVariantMap& properties)
    {
        // A property missing from the map reads as 0.0 or false, so an update without
        // "progress-visible" counts as hidden.
        updates.append({applicationURI, properties.value(QStringLiteral("progress")).toDouble(),
                        properties.value(QStringLiteral("progress-visible")).toBool()});
    }

private:
    QString m_name;
    QDBusConnection m_connection;
};

// Counts the images it draws.
class CountingProgress : public DockIconProgress
{
public:
    QImage createProgressImage() const override
    {
        ++drawn;
        return DockIconProgress::createProgressImage();
    }
    // Mutable because the drawing method it counts is const. Direct calls from a test count as
    // well, not only redraws of the icon.
    mutable int drawn = 0;
};

class KeepsItsPicture final : public CountingProgress
{
public:
    bool providesCustomIconEvenWithNoProgress() const override { return true; }
};

bool showsStandardIcon()
{
    // Equal cache keys mean the same shared icon data; two icons that merely look alike would
    // differ.
    return QGuiApplication::windowIcon().cacheKey() == HV::StandardImages::applicationIcon().cacheKey();
}

// The order matters: the session and the spy need the bus's address, and destruction in reverse
// disconnects the spy before the bus ends.
struct Bus
{
    FakeNotificationServer bus{std::nullopt};
    ScopedSessionBus session{bus.address()};
    LauncherSpy spy{bus.address()};
};

// The bar's pixels along the middle row of the track.
bool isWhite(const QImage& image, int x)
{
    return HV::Testing::isNear(image.pixelColor(x, 93), Qt::white, 16);
}
bool isBlack(const QImage& image, int x)
{
    return HV::Testing::isNear(image.pixelColor(x, 93), Qt::black, 16);
}

} // namespace

TEST(DockIconProgress, RedrawsOnlyForChangesAboveOnePercent)
{
    struct Case
    {
        std::vector<double> values;
        int redraws;
    };
    // Changes are measured from the value last drawn, not the value last set. In the third case
    // 0.509 is 0.009 away from 0.5 and draws nothing, 0.515 is 0.015 away and draws, and 0.52 is
    // again only 0.005 away: two redraws. Measured step by step, no change there would exceed
    // 0.01.
    for (const Case& entry : {Case{{0.5, 0.505}, 1}, Case{{0.5, 0.52}, 2}, Case{{0.5, 0.509, 0.515, 0.52}, 2},
                              Case{{0.2, 0.4, 0.6, 0.8}, 4}}) {
        Bus bus;
        ASSERT_FALSE(bus.bus.address().isEmpty()) << "no private bus";
        CountingProgress progress;
        for (double value : entry.values)
            progress.setProgressValue(value);
        EXPECT_EQ(progress.drawn, entry.redraws) << entry.values.back();
        // The value is kept even when the change was too small to draw.
        EXPECT_EQ(progress.progressValue(), entry.values.back());
        ASSERT_TRUE(HV::Testing::waitUntil([&] { return bus.spy.updates.size() == entry.redraws; }));
        for (const LauncherSpy::Update& update : bus.spy.updates) {
            EXPECT_EQ(update.applicationURI, QStringLiteral("application://com.halvard.Talvo.desktop"));
            EXPECT_TRUE(update.visible);
        }
        EXPECT_FALSE(showsStandardIcon());
        // Leaves the range, which puts the standard icon back before the next case.
        progress.setProgressValue(1.0);
    }
}

TEST(DockIconProgress, LeavingTheRangeAlwaysRestoresTheStandardIcon)
{
    struct Case
    {
        std::vector<double> values;
    };
    // 0.995 to 1.0 and 0.005 to −0.001 are changes below one percent, which would not redraw
    // inside the range but must still end the progress. 7.0 and NaN count as outside too.
    for (const Case& entry : {Case{{0.5, 1.0}}, Case{{0.995, 1.0}}, Case{{0.3, 0.0}}, Case{{0.005, -0.001}},
                              Case{{0.4, 7.0}}, Case{{0.4, std::numeric_limits<double>::quiet_NaN()}}}) {
        Bus bus;
        ASSERT_FALSE(bus.bus.address().isEmpty()) << "no private bus";
        DockIconProgress progress;
        for (double value : entry.values)
            progress.setProgressValue(value);
        EXPECT_TRUE(showsStandardIcon()) << entry.values.back();
        EXPECT_FALSE(progress.showsProgress());
        // One update for the value in range and one for leaving it. The last must carry a progress
        // from 0 to 1 even after 7.0 or NaN, as NaN would fail both comparisons below.
        ASSERT_TRUE(HV::Testing::waitUntil([&] { return bus.spy.updates.size() == 2; })) << entry.values.back();
        EXPECT_FALSE(bus.spy.updates.back().visible);
        EXPECT_GE(bus.spy.updates.back().progress, 0.0);
        EXPECT_LE(bus.spy.updates.back().progress, 1.0);
    }
}

TEST(DockIconProgress, DrawsTheBarOverTheIcon)
{
    DockIconProgress progress;
    QImage standardIcon(128, 128, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it is cleared before the icon is painted over it.
    standardIcon.fill(Qt::transparent);
    {
        QPainter painter(&standardIcon);
        HV::StandardImages::applicationIcon().paint(&painter, standardIcon.rect());
    }
    struct Case
    {
        double value;
        const char* screenshot;
        int barEnd; // where the white bar ends on the track (x)
    };
    // The ends fit 4 + 120 × value: 0.5 gives 64, and 0.99 gives 122.8, about 123. For 0.005 that
    // would be 4.6, but 16 is expected: a tiny value still shows a bar 12 pixels wide.
    for (const Case& entry : {Case{0.005, "DockIconProgress-0.005", 16}, Case{0.5, "DockIconProgress-0.5", 64},
                              Case{0.99, "DockIconProgress-0.99", 123}}) {
        progress.setProgressValue(entry.value);
        EXPECT_TRUE(progress.showsProgress());
        const QImage image = HV::Testing::saveScreenshot(progress.createProgressImage(), QString::fromUtf8(entry.screenshot));
        ASSERT_EQ(image.size(), QSize(128, 128));
        // The white frame, the black track from x 2, the white bar from x 4.
        EXPECT_TRUE(isWhite(image, 1)) << entry.value;
        EXPECT_TRUE(isBlack(image, 3)) << entry.value;
        EXPECT_TRUE(isWhite(image, 8)) << entry.value;
        EXPECT_TRUE(isWhite(image, entry.barEnd - 3)) << entry.value;
        EXPECT_TRUE(isBlack(image, entry.barEnd + 2)) << entry.value;
        // Above the bar the application's icon stays as it is.
        EXPECT_EQ(image.pixelColor(64, 40), standardIcon.pixelColor(64, 40)) << entry.value;
        progress.setProgressValue(0.0);
    }
    EXPECT_TRUE(showsStandardIcon());
}

TEST(DockIconProgress, ASubclassCanKeepItsPictureWithoutProgress)
{
    KeepsItsPicture progress;
    progress.setProgressValue(0.5);
    progress.setProgressValue(1.0);
    EXPECT_FALSE(showsStandardIcon());
    // Drawn for 0.5 and again for 1.0, where the base class would return to the standard icon.
    // Checked here because the direct call below raises the count too.
    EXPECT_EQ(progress.drawn, 2);
    progress.updateDockIcon();
    EXPECT_FALSE(showsStandardIcon());
    const QImage full = progress.createProgressImage();
    EXPECT_TRUE(isWhite(full, 120)); // the bar never runs past the track
    EXPECT_TRUE(isBlack(full, 125));
    // This class never gives the icon back by itself, so the test does it for those that follow.
    QGuiApplication::setWindowIcon(HV::StandardImages::applicationIcon());
}

#include "DockIconProgressTests.moc"
