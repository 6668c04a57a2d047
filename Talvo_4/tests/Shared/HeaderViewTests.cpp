/*
 * Builds headers with and without a file and trailing content, then checks their texts, heights
 * and layout. Each header is placed in a strip of one common window, since positions can be
 * measured only after that window is shown. The texts are checked before that, including how a
 * header follows its file when the custom name changes.
 */
#include "Talvo_4/Shared/HeaderView.h"
#include "Talvo_4/Shared/WindowHeaderView.h"

#include "TalvoKit/Media/AudioFile.h"

#include "HVCoreUI/tests/support/Screenshots.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The path does not have to exist: the tests need only a file object whose name comes from its
// URL.
std::shared_ptr<AudioFile> song()
{
    return std::make_shared<AudioFile>(QUrl::fromLocalFile(QStringLiteral("/nonexistent/talvo/Concert.flac")),
                                       QList<AudioTrack>{}, QList<VideoTrack>{}, 100.0, QList<AudioFile::Chapter>{});
}

// The icon is a QLabel as well, but one without text, so it is left out here.
QStringList labelTexts(const QWidget* header)
{
    QStringList texts;
    for (const QLabel* label : header->findChildren<QLabel*>())
        if (!label->text().isEmpty())
            texts.append(label->text());
    return texts;
}

// Headers over header strips, as the sheets lay them.
class Strips final : public QWidget
{
public:
    // Takes the header over: the strip belongs to this window and the header to the strip, so Qt
    // deletes both with the window. Strips start at 0, 48 and 96, each 38 high with a gap of 10. A
    // header begins 7 below the strip's top, so one 30 high ends at 37 and still fits.
    void add(HeaderView* header)
    {
        auto* strip = new WindowHeaderView(38, this);
        strip->setGeometry(0, m_next, 520, 38);
        header->setParent(strip);
        header->setGeometry(0, 7, 520, header->height());
        m_next += 48;
        resize(520, m_next);
    }

private:
    int m_next = 0;
};

TEST(HeaderView, ShowsTheLabelAndTheFilesName)
{
    // Declared before the strips and so destroyed after them; the headers are given only a raw
    // pointer to the file.
    auto file = song();
    Strips strips;
    auto* bare = new HeaderView({nullptr, QStringLiteral("Trimming"), QStringLiteral("timeline.selection"), 24, 0, nullptr});
    strips.add(bare);
    // Without a file there is neither a name nor the dash before it.
    EXPECT_EQ(labelTexts(bare), QStringList{QStringLiteral("Trimming")});
    EXPECT_TRUE(bare->fileText().isEmpty());
    EXPECT_EQ(bare->height(), 24);

    file->setCustomName(QStringLiteral("Live at Noon"));
    auto* named = new HeaderView({file.get(), QStringLiteral("Split File"), QStringLiteral("arrow.trianglehead.branch"),
                                  24, 0, nullptr});
    strips.add(named);
    EXPECT_EQ(labelTexts(named),
              (QStringList{QStringLiteral("Split File"), QStringLiteral("\u2013"), QStringLiteral("Live at Noon")}));

    // It follows the name; without one it shows the file name.
    file->setCustomName(QStringLiteral("Encore"));
    // Nothing is refreshed in between, so the header has to react to the change by itself.
    EXPECT_EQ(named->fileText(), QStringLiteral("Encore"));
    file->setCustomName(std::nullopt);
    EXPECT_EQ(named->fileText(), QStringLiteral("Concert.flac"));

    auto* button = new QPushButton(QStringLiteral("Reset"));
    auto* trailing = new HeaderView({file.get(), QStringLiteral("Cropping"), QStringLiteral("crop"), 30, 8, button});
    strips.add(trailing);
    EXPECT_EQ(trailing->additionalContent(), button);
    EXPECT_EQ(trailing->height(), 30);
    EXPECT_EQ(named->additionalContent(), nullptr);

    strips.show();
    // Lets the layouts run, as the geometry read below is not settled before.
    QCoreApplication::processEvents();
    const QImage shot = HV::Testing::saveScreenshot(&strips, QStringLiteral("HeaderView-bare-named-trailing"));
    EXPECT_FALSE(shot.isNull());

    // Without trailing content the title stands in the middle; with it the
    // title leads and the content ends the row.
    const QLabel* title = named->findChildren<QLabel*>().at(1);
    const QLabel* name = named->findChildren<QLabel*>().last();
    const int left = named->findChildren<QLabel*>().first()->geometry().left();
    // The middle of the row may be up to 4 pixels off the header's middle, which leaves room for
    // rounding.
    EXPECT_LE(std::abs((left + name->geometry().right()) / 2 - named->width() / 2), 4);
    EXPECT_LE(title->geometry().left(), named->width() / 2);
    const QLabel* trailingIcon = trailing->findChildren<QLabel*>().first();
    EXPECT_EQ(trailingIcon->geometry().left(), 16);
    // QRect::right() is the last pixel inside, one less than left plus width: with a width of 520
    // and a margin of 16 it is 503.
    EXPECT_EQ(button->geometry().right(), trailing->width() - 16 - 1);
    // The space below is padding, within the fixed height.
    EXPECT_LE(button->geometry().bottom(), trailing->height() - 8);
}

} // namespace
