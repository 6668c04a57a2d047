/*
 * Builds one window with the editors' controls in two columns, bound to real format and preset
 * objects, and takes a screenshot of it in each interface language. The constructor first gives
 * the objects their values, so that the controls open with something to show, and then binds the
 * controls to them. The test clears the remembered file size unit before it builds a gallery and
 * puts it back at the end, so the pictures do not depend on what was chosen earlier on the
 * machine.
 */
#include "EditorTestSupport.h"

#include "TalvoUIKit/Editors/ColorReplacementEditorView.h"
#include "TalvoUIKit/Editors/CompressionView.h"
#include "TalvoUIKit/Editors/Constants.h"
#include "TalvoUIKit/Editors/DecimalSlider.h"
#include "TalvoUIKit/Editors/FileSizeRestrictionView.h"
#include "TalvoUIKit/Editors/FixedImageWidthComponents.h"
#include "TalvoUIKit/Editors/FramerateSelectionView.h"
#include "TalvoUIKit/Editors/IntegralSlider.h"
#include "TalvoUIKit/Editors/ScalingView.h"
#include "TalvoUIKit/Editors/WarningView.h"

#include "TalvoKit/Formats/H264Format.h"
#include "TalvoKit/Formats/Image/JPEGFormat.h"
#include "TalvoKit/Presets/ColorReplacementPreset.h"

#include "HVCoreUI/tests/support/InterfaceLanguage.h"
#include "HVCoreUI/tests/support/Screenshots.h"

#include "HVCore/Settings/SettingsManager.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// One of each control, over real kit objects, in titled sections.
class Gallery final : public QWidget
{
public:
    // The members bound here are declared further down, but they are initialised before this body
    // runs, so taking their addresses is sound.
    Gallery()
    {
        video.setBitrate(128000);
        video.setFramerate(VideoFormat::Framerate{12.5, std::nullopt, std::nullopt});
        // With a limit set, the file size row opens switched on; without one its number field and
        // unit picker would be hidden.
        jpeg.setFileSizeRestriction(2000);
        // Fixed size with letterbox is the choice that brings up the letterbox row along with the
        // width field and the options, so the scaling section shows more of its rows.
        jpeg.setScaling(Scaling::resolution(ResolutionScaling(1280, 720, ResolutionScaling::ScaleOptions::fixedWithLetterBox,
                                                              ResolutionScaling::Color(0.1, 0.2, 0.6))));
        auto* columns = new QHBoxLayout(this);
        auto* left = new QVBoxLayout;
        auto* right = new QVBoxLayout;
        columns->addLayout(left, 1);
        columns->addLayout(right, 1);

        // The bitrate slider listens to the format's changed signal, because other code can change
        // the format. The offset and the intensity are plain variables without a signal, so their
        // sliders have nothing to refresh on.
        QFormLayout* sliders = section(left, QStringLiteral("Sliders"));
        (new IntegralSlider(QStringLiteral("Bitrate"),
                            HV::Bindings::convert<qint64>(
                                HV::Binding<int>::property(&video, &VideoFormat::bitrate, &VideoFormat::setBitrate)),
                            1, {300, 200000}))
            ->refreshOn(&video, &Format::changed)
            ->addTo(sliders);
        (new IntegralSlider(QStringLiteral("Offset"), QStringLiteral("slider.horizontal.3"),
                            HV::Binding<qint64>::variable(&offset), 1, {-100, 100}))
            ->addTo(sliders);
        (new DecimalSlider(QStringLiteral("Intensity"), HV::Binding<double>::variable(&intensity), {0, 1}))->addTo(sliders);
        sliders->addRow(new CompressionView(FormatWithCompression(jpeg)));

        QVBoxLayout* symbols = column(left, QStringLiteral("Symbols and warning"));
        symbols->addWidget(new TalvoUIKit::FixedImageLabel(QStringLiteral("Document"), QStringLiteral("document")));
        symbols->addWidget(new TalvoUIKit::FixedImageSizeToggle(QStringLiteral("Letterbox"), QStringLiteral("distribute.vertical"),
                                                                HV::Binding<bool>::variable(&toggled)));
        symbols->addWidget(new WarningView(QStringLiteral("The source's quality is kept only with the same codec.")));

        QVBoxLayout* limits = column(left, QStringLiteral("File size"));
        // The format keeps its limit as an optional int, while the row works on an optional
        // qint64; convert bridges the two. This row and the scaling view edit the same JPEG
        // format, and both refresh on its changed signal.
        limits->addWidget((new FileSizeRestrictionView(
                               MediaFile::FileType::picture,
                               HV::Bindings::convert<qint64>(HV::Binding<std::optional<int>>::property(
                                   &jpeg, &BitmapImageFormat::fileSizeRestriction, &BitmapImageFormat::setFileSizeRestriction)),
                               Constants::FileSizeRestriction::defaultFileSize,
                               Constants::FileSizeRestriction::allowedRange, true))
                              ->refreshOn(&jpeg, &Format::changed));
        // The stretch takes the height left over in the column, so the boxes stay together at the
        // top instead of being pulled apart.
        left->addStretch(1);

        column(right, QStringLiteral("Frame rate"))->addWidget(new FramerateSelectionView(video));
        column(right, QStringLiteral("Scaling"))
            ->addWidget((new ScalingView(HV::Binding<std::optional<Scaling>>::property(&jpeg, &BitmapImageFormat::scaling,
                                                                                        &BitmapImageFormat::setScaling),
                                         true))
                            ->refreshOn(&jpeg, &Format::changed));
        // The explanation is passed as a function that makes a new label on each call, not as a
        // finished widget.
        column(right, QStringLiteral("Colour replacement"))
            ->addWidget(new ColorReplacementEditorView(
                HV::Binding<ImageColorReplacement>::property(&preset, &ColorReplacementPreset::colorReplacement,
                                                             &ColorReplacementPreset::setColorReplacement),
                [] {
                    auto* label = new QLabel(QStringLiteral("Pixels near the source colour take the target colour."));
                    label->setWordWrap(true);
                    return label;
                }));
        right->addStretch(1);
    }

    H264Format video;
    JPEGFormat jpeg;
    ColorReplacementPreset preset{QStringLiteral("com.halvard.test.gallery"), QStringLiteral("Gallery")};
    qint64 offset = -20;
    double intensity = 0.333;
    bool toggled = true;

private:
    // Adds a titled box to the column and returns its form layout, for controls that add
    // themselves as form rows. The box belongs to the widget tree once it is in the layout;
    // column() below does the same for controls stacked as whole widgets.
    QFormLayout* section(QVBoxLayout* into, const QString& title)
    {
        auto* box = new QGroupBox(title);
        auto* form = new QFormLayout(box);
        into->addWidget(box);
        return form;
    }
    QVBoxLayout* column(QVBoxLayout* into, const QString& title)
    {
        auto* box = new QGroupBox(title);
        auto* layout = new QVBoxLayout(box);
        into->addWidget(box);
        return layout;
    }
};

} // namespace

// The gallery of the editors' controls, in English and in German.
TEST(EditorGallery, ShowsOneOfEachControl)
{
    const QString key = FileSizeRestrictionView::defaultUnitKey(MediaFile::FileType::picture).persistenceKey.rawValue;
    const QVariant savedUnit = SettingsManager::shared().storedObject(key);
    // Cleared before any gallery exists, because a file size row reads the remembered unit when it
    // is made.
    SettingsManager::shared().storeObject(QVariant(), key);
    for (const QString& language : {QStringLiteral("en"), QStringLiteral("de")}) {
        // Set before the gallery is built, so its texts are made in this language, and undone only
        // after the gallery is gone, as locals are destroyed in reverse order.
        const HV::Testing::ScopedInterfaceLanguage scoped(language);
        Gallery gallery;
        gallery.resize(960, gallery.sizeHint().height());
        gallery.show();
        // Lets the pending layout and paint events run before the picture is taken.
        QCoreApplication::processEvents();
        // Interface language and number locale vary separately, so both go into the name: the
        // English pass gives "EditorGallery-en", or "EditorGallery-en-de_DE" in a German run.
        const QImage shot = HV::Testing::saveScreenshot(
            &gallery, QStringLiteral("EditorGallery-%1%2").arg(language, EditorTesting::isGermanRun() ? "-de_DE" : ""));
        // Also checks that the columns fit: Qt widens a top-level widget to its layout's minimum,
        // so texts needing more than 960 would make the picture wider.
        EXPECT_EQ(shot.width(), 960);
        EXPECT_TRUE(HV::Testing::hasInk(shot));
        EXPECT_FALSE(gallery.findChildren<IntegralSlider*>().isEmpty());
    }
    // The checks in the loop are EXPECTs, which do not leave the test, so the saved unit is put
    // back after a failed check too.
    SettingsManager::shared().storeObject(savedUnit, key);
}
