#include "EditorTestSupport.h"

#include "TalvoUIKit/Editors/AudioQualitySection.h"
#include "TalvoUIKit/Editors/CollapsibleSection.h"
#include "TalvoUIKit/Editors/EditorSection.h"
#include "TalvoUIKit/Editors/FLACCompressionLevelSelectionView.h"
#include "TalvoUIKit/Editors/FileSizeRestrictionView.h"
#include "TalvoUIKit/Editors/FramerateSelectionView.h"
#include "TalvoUIKit/Editors/ImageFormatRestrictionsSection.h"
#include "TalvoUIKit/Editors/IntegralSlider.h"
#include "TalvoUIKit/Editors/NumberField.h"
#include "TalvoUIKit/Editors/OptionPickerRow.h"
#include "TalvoUIKit/Editors/PresetEditors.h"
#include "TalvoUIKit/Editors/QualityWarningViews.h"
#include "TalvoUIKit/Editors/ScalingView.h"
#include "TalvoUIKit/Editors/VideoAdvancedSection.h"
#include "TalvoUIKit/Editors/VideoQualitySection.h"
#include "TalvoUIKit/Editors/VideoSubtitlesSection.h"
#include "TalvoUIKit/Editors/VideoToImagesPresetView.h"

#include "TalvoKit/Formats/H264Format.h"
#include "TalvoKit/Formats/VideoFormat.h"
#include "TalvoKit/Presets/AudioPreset.h"
#include "TalvoKit/Presets/Preset.h"
#include "TalvoKit/Presets/PresetClass.h"
#include "TalvoKit/Presets/PresetRegistry.h"
#include "TalvoKit/Presets/VideoPreset.h"

#include "HVCoreUI/tests/support/Interaction.h"
#include "HVCoreUI/tests/support/Screenshots.h"

#include "HVCoreUI/Pickers/EnumPicker.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QToolButton>
#include <QRegularExpression>
#include <QFormLayout>
#include <QScrollArea>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>

namespace {

// The editor in a scroll area under a stretch, as the presets pane shows it.
struct OpenEditor final
{
    std::unique_ptr<QScrollArea> scroll;
    QWidget* editor = nullptr;
};

OpenEditor openEditor(Preset& preset)
{
    OpenEditor open;
    open.scroll = std::make_unique<QScrollArea>();
    open.scroll->setWidgetResizable(true);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    open.editor = TalvoUIKit::makeEditor(preset, content);
    column->addWidget(open.editor);
    column->addStretch(1);
    open.scroll->setWidget(content);
    open.scroll->resize(620, 900);
    return open;
}

// The height a widget asks for at the width it has.
int askedHeight(const QWidget* widget)
{
    return widget->hasHeightForWidth() ? widget->heightForWidth(widget->width()) : widget->sizeHint().height();
}

// What is wrong with the rows of the editor's forms now: a row shown that
// is 0 pixels high, that keeps the room of a row that went, or that sticks
// out of its section. Empty when every shown row is whole.
QStringList brokenRows(QWidget* editor)
{
    QStringList broken;
    for (QFormLayout* form : editor->findChildren<QFormLayout*>()) {
        QWidget* section = form->parentWidget();
        if (section == nullptr || !section->isVisible())
            continue;
        for (int index = 0; index < form->count(); ++index) {
            int line = 0;
            QFormLayout::ItemRole role = QFormLayout::LabelRole;
            form->getItemPosition(index, &line, &role);
            // A label stands as high as its row.
            QWidget* row = form->itemAt(index)->widget();
            const bool label = role == QFormLayout::LabelRole;
            if (row == nullptr || !row->isVisible())
                continue;
            const QString name = row->accessibleName().isEmpty() ? QString::fromLatin1(row->metaObject()->className())
                                                                 : row->accessibleName();
            const int asked = askedHeight(row);
            const bool grows = row->sizePolicy().verticalPolicy() & QSizePolicy::ExpandFlag;
            if (row->height() <= 0)
                broken.append(name + QStringLiteral(" is 0 pixels high"));
            else if (!label && !grows && row->height() > asked)
                broken.append(name + QStringLiteral(" is taller than it asks (room of a row that went)"));
            else if (!section->rect().contains(row->geometry()))
                broken.append(name + QStringLiteral(" sticks out of its section"));
        }
    }
    // The editor stands above a stretch: it is as tall as it asks, keeping
    // no room of a row that went anywhere in it.
    if (editor->height() > askedHeight(editor))
        broken.append(QStringLiteral("The editor keeps the room of a row that went"));
    // A section is as tall as its shown rows ask, keeping no room of a row
    // that went.
    for (EditorSection* section : editor->findChildren<EditorSection*>()) {
        if (!section->isVisible())
            continue;
        if (section->height() > askedHeight(section))
            broken.append(section->accessibleName() + QStringLiteral(" section keeps the room of a row that went"));
    }
    return broken;
}

// Whether the editor's layout has settled: the scroll area's content is as
// tall as it needs at its width (or as the viewport). Content whose text
// wraps needs the height for its width; other content at least its minimum.
bool isLaidOut(const OpenEditor& open)
{
    const QWidget* content = open.scroll->widget();
    const int needed = content->hasHeightForWidth() ? content->heightForWidth(content->width())
                                                    : content->minimumSizeHint().height();
    return content->height() == std::max(open.scroll->viewport()->height(), needed);
}

// Where the editor and every widget in it are and what they ask for (also
// as a height for their width), to see when a change has run its course up
// the layouts (one level a turn).
QList<QRect> layoutState(QWidget* editor)
{
    QList<QRect> state;
    QList<QWidget*> widgets = editor->findChildren<QWidget*>();
    widgets.prepend(editor);
    for (QWidget* widget : widgets) {
        const bool visible = widget->isVisible();
        state.append(visible ? widget->geometry() : QRect());
        state.append(QRect(QPoint(), visible ? widget->sizeHint() : QSize()));
        state.append(QRect(0, 0, 0, visible ? askedHeight(widget) : 0));
    }
    return state;
}

bool shown(const QWidget* row)
{
    return row != nullptr && row->isVisible() && row->height() > 0;
}

// One choice made while the editor is open, with the rows that show after
// it and those that go.
struct Step
{
    const char* name;
    std::function<void(QWidget* editor, Preset& preset)> choose;
    std::function<QList<QWidget*>(QWidget* editor)> shownRows;
    std::function<QList<QWidget*>(QWidget* editor)> hiddenRows;
};

// Finds the editor's view of type T.
template<typename T>
T* in(QWidget* editor)
{
    return editor->findChild<T*>();
}

// What a step reads from the editor: the rows it names, found anew each time.
using Rows = std::function<QList<QWidget*>(QWidget* editor)>;
Rows none()
{
    return [](QWidget*) { return QList<QWidget*>{}; };
}

void pick(QComboBox* box, const char* text)
{
    ASSERT_TRUE(box);
    EditorTesting::pickInPopUp(box, QString::fromUtf8(text));
}

void pick(OptionPickerRow* row, const char* text)
{
    ASSERT_TRUE(row);
    pick(row->comboBox(), text);
}

void click(QAbstractButton* button)
{
    ASSERT_TRUE(button);
    ASSERT_TRUE(button->isVisible());
    button->click();
}

// The quality modes, the advanced options and the subtitles of a video
// editor. `rateType` is the format's constant-quality mode; the keyframe
// interval is H.264's own.
QList<Step> videoSteps(const char* rateType, bool keyframes)
{
    const auto quality = [](QWidget* editor) { return in<VideoQualitySection>(editor); };
    const auto subtitles = [](QWidget* editor) { return in<VideoSubtitlesSection>(editor); };
    const auto advanced = [](QWidget* editor) { return in<VideoAdvancedSection>(editor); };
    const bool crf = QString::fromUtf8(rateType).startsWith(QStringLiteral("CRF"));
    const Rows bitrates = [=](QWidget* editor) { return QList<QWidget*>{quality(editor)->bitrate(), quality(editor)->maximumBitrate()}; };
    const Rows rates = [=](QWidget* editor) { return QList<QWidget*>{quality(editor)->crf(), quality(editor)->constantQuality()}; };
    const Rows burnedRows = [=](QWidget* editor) {
        return QList<QWidget*>{subtitles(editor)->fontSizeToggle(), subtitles(editor)->fontName(), subtitles(editor)->verticalOffset()};
    };
    const Rows allBurnedRows = [=](QWidget* editor) { return burnedRows(editor) << subtitles(editor)->fontSize(); };
    QList<Step> steps{
        {"Custom", [=](QWidget* editor, Preset&) { pick(quality(editor)->quality(), "Custom"); },
         [=](QWidget* editor) { return QList<QWidget*>{quality(editor)->mode(), quality(editor)->customWarning()}; }, bitrates},
        {"Bitrate", [=](QWidget* editor, Preset&) { pick(quality(editor)->mode(), "Bitrate"); }, bitrates, rates},
        {rateType, [=](QWidget* editor, Preset&) { pick(quality(editor)->mode(), rateType); },
         [=](QWidget* editor) {
             return QList<QWidget*>{crf ? static_cast<QWidget*>(quality(editor)->crf()) : quality(editor)->constantQuality()};
         },
         bitrates},
        {"Bitrate again", [=](QWidget* editor, Preset&) { pick(quality(editor)->mode(), "Bitrate"); }, bitrates, rates},
        {"Copy", [=](QWidget* editor, Preset&) { pick(quality(editor)->quality(), "Copy"); },
         [=](QWidget* editor) { return QList<QWidget*>{quality(editor)->copyWarning()}; },
         [=](QWidget* editor) { return bitrates(editor) << quality(editor)->mode(); }},
        {"Scaling", [](QWidget*, Preset& preset) { dynamic_cast<VideoPreset&>(preset).videoFormat().setScaling(Scaling::percentual(50)); },
         none(), [=](QWidget* editor) { return QList<QWidget*>{quality(editor)->copyWarning()}; }},
        {"Burned subtitles", [](QWidget*, Preset& preset) { dynamic_cast<VideoPreset&>(preset).setBurnSubtitlesIntoVideo(true); },
         burnedRows, none()},
        {"Subtitles kept apart", [](QWidget*, Preset& preset) { dynamic_cast<VideoPreset&>(preset).setBurnSubtitlesIntoVideo(false); },
         none(), allBurnedRows},
        {"Burn subtitles", [=](QWidget* editor, Preset&) { click(subtitles(editor)->burnSubtitles()); }, burnedRows, none()},
        {"Font size", [=](QWidget* editor, Preset&) { click(subtitles(editor)->fontSizeToggle()); },
         [=](QWidget* editor) { return QList<QWidget*>{subtitles(editor)->fontSize()}; }, none()},
        {"Keep subtitles apart", [=](QWidget* editor, Preset&) { click(subtitles(editor)->burnSubtitles()); }, none(), allBurnedRows},
        {"Advanced", [=](QWidget* editor, Preset&) { click(advanced(editor)->section()->header()); },
         [=](QWidget* editor) { return QList<QWidget*>{advanced(editor)->framerate()->picker()}; }, none()},
        {"Custom frame rate", [=](QWidget* editor, Preset&) { pick(advanced(editor)->framerate()->picker(), "Custom"); },
         [=](QWidget* editor) { return QList<QWidget*>{advanced(editor)->framerate()->customField()}; }, none()},
    };
    if (keyframes) {
        steps.append({"Keyframe interval", [=](QWidget* editor, Preset&) { click(advanced(editor)->keyframeIntervalToggle()); },
                      [=](QWidget* editor) { return QList<QWidget*>{advanced(editor)->keyframeInterval()}; }, none()});
        steps.append({"Free keyframes", [=](QWidget* editor, Preset&) { click(advanced(editor)->keyframeIntervalToggle()); },
                      none(), [=](QWidget* editor) { return QList<QWidget*>{advanced(editor)->keyframeInterval()}; }});
    }
    return steps;
}

// The restrictions of a still image: the file size limit (and, where the
// format compresses to it, the compression's choice), and the scaling.
QList<Step> imageSteps(bool compressionChoice)
{
    const auto restrictions = [](QWidget* editor) { return in<ImageFormatRestrictionsSection>(editor); };
    const auto scaling = [=](QWidget* editor) { return restrictions(editor)->scaling(); };
    const Rows limitRows = [=](QWidget* editor) {
        QList<QWidget*> rows{restrictions(editor)->fileSizeRestriction()->field(), restrictions(editor)->fileSizeRestriction()->unitPicker()};
        if (compressionChoice)
            rows.append(restrictions(editor)->scalableCompression());
        return rows;
    };
    const Rows resolutionRows = [=](QWidget* editor) {
        return QList<QWidget*>{scaling(editor)->widthField(), scaling(editor)->scaleOptionsPicker()};
    };
    QList<Step> steps{
        {"File size limit", [=](QWidget* editor, Preset&) { click(restrictions(editor)->fileSizeRestriction()->toggle()); }, limitRows, none()},
    };
    if (compressionChoice)
        steps.append({"By compression", [=](QWidget* editor, Preset&) { click(restrictions(editor)->compressionToggle()); }, limitRows, none()});
    steps.append({
        {"Resize", [=](QWidget* editor, Preset&) { click(scaling(editor)->resizeToggle()); },
         [=](QWidget* editor) { return resolutionRows(editor) << scaling(editor)->typePicker(); }, none()},
        {"Letterbox", [=](QWidget* editor, Preset&) { pick(scaling(editor)->scaleOptionsPicker()->comboBox(), "Fixed with Letterbox"); },
         [=](QWidget* editor) { return resolutionRows(editor) << scaling(editor)->letterBoxRow(); }, none()},
        {"Percentual", [=](QWidget* editor, Preset&) { pick(scaling(editor)->typePicker()->comboBox(), "Percentual"); },
         [=](QWidget* editor) { return QList<QWidget*>{scaling(editor)->percentageField()}; },
         [=](QWidget* editor) { return resolutionRows(editor) << scaling(editor)->letterBoxRow(); }},
        {"No resizing", [=](QWidget* editor, Preset&) { click(scaling(editor)->resizeToggle()); }, none(),
         [=](QWidget* editor) { return QList<QWidget*>{scaling(editor)->typePicker(), scaling(editor)->percentageField()}; }},
        {"No file size limit", [=](QWidget* editor, Preset&) { click(restrictions(editor)->fileSizeRestriction()->toggle()); }, none(),
         limitRows},
    });
    return steps;
}

} // namespace

// Every choice that shows or hides rows, switched while the editor is open:
// the rows it shows appear at once, whole and inside their section, and
// the rows it hides go. Each step is a screenshot.
TEST(EditorRowsOnDisplay, EveryChoiceShowsItsRowsWhole)
{
    const auto audio = [](QWidget* editor) { return in<AudioQualitySection>(editor); };
    const QList<Step> audioSteps{
        {"Custom", [=](QWidget* editor, Preset&) { pick(audio(editor)->quality(), "Custom"); },
         [=](QWidget* editor) { return QList<QWidget*>{audio(editor)->bitrate()}; }, none()},
        {"High", [=](QWidget* editor, Preset&) { pick(audio(editor)->quality(), "High"); }, none(),
         [=](QWidget* editor) { return QList<QWidget*>{audio(editor)->bitrate()}; }},
    };
    const auto flac = [](QWidget* editor) { return in<FLACCompressionLevelSelectionView>(editor); };
    const Rows level = [=](QWidget* editor) { return QList<QWidget*>{flac(editor)->picker()}; };
    const QList<Step> flacSteps{
        {"Compression level", [=](QWidget* editor, Preset&) { click(flac(editor)->toggle()); }, level, none()},
        {"Default compression", [=](QWidget* editor, Preset&) { click(flac(editor)->toggle()); }, none(), level},
    };
    const auto images = [](QWidget* editor) { return in<VideoToImagesPresetView>(editor); };
    const Rows interval = [=](QWidget* editor) { return QList<QWidget*>{images(editor)->intervalRow()}; };
    const QList<Step> extractSteps{
        {"Custom interval", [=](QWidget* editor, Preset&) { pick(images(editor)->extract(), "Custom"); }, interval, none()},
        {"Every frame", [=](QWidget* editor, Preset&) { pick(images(editor)->extract(), "Every frame"); }, none(), interval},
    };
    // By the preset's class.
    const struct
    {
        const char* presetClass;
        QList<Step> steps;
    } cases[] = {
        {"HEVCPreset", videoSteps("CQ (Constant Quality)", false)},
        {"MP4Preset", videoSteps("CRF (Constant Rate Factor)", true)},
        {"AV1Preset", videoSteps("CRF (Constant Rate Factor)", false)},
        {"iPhonePreset", videoSteps("CRF (Constant Rate Factor)", true)},
        {"MP3Preset", audioSteps},
        {"FLACPreset", flacSteps},
        {"JPEGPreset", imageSteps(true)},
        {"PNGPreset", imageSteps(false)},
        {"VideoToImagesPreset", extractSteps},
    };

    ScopedPresetStore presets;
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.presetClass);
        const QList<const PresetClass*>& classes = PresetRegistry::allPresetTypes();
        const auto found = std::find_if(classes.begin(), classes.end(), [&](const PresetClass* presetClass) {
            return presetClass->className() == QString::fromUtf8(entry.presetClass);
        });
        ASSERT_NE(found, classes.end());
        // The built-in preset of the class where there is one, or a new one.
        std::unique_ptr<Preset> made;
        Preset* preset = presets.registry().presetNamed((*found)->defaultName());
        if (preset == nullptr || !(*found)->isClassOf(*preset)) {
            made = (*found)->make();
            preset = made.get();
        }
        ASSERT_TRUE(preset);
        if (auto* video = dynamic_cast<VideoPreset*>(preset); video && dynamic_cast<H264Format*>(&video->videoFormat()))
            dynamic_cast<H264Format&>(video->videoFormat()).setHardwareAccelerationEnabled(false);
        OpenEditor open = openEditor(*preset);
        ASSERT_TRUE(open.editor);
        ASSERT_TRUE(HV::Testing::showActivated(open.scroll.get()));
        QString shotName = (*found)->defaultName();
        shotName.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")), QStringLiteral("-"));
        for (const Step& step : entry.steps) {
            SCOPED_TRACE(step.name);
            step.choose(open.editor, *preset);
            const QList<QWidget*> wanted = step.shownRows(open.editor);
            const QList<QWidget*> gone = step.hiddenRows(open.editor);
            QList<QRect> last;
            const bool settled = HV::Testing::waitUntil([&] {
                // Settled: nothing moved or asked for other room since the
                // last turn.
                const QList<QRect> now = layoutState(open.editor);
                const bool still = now == last;
                last = now;
                if (!still || !isLaidOut(open) || !brokenRows(open.editor).isEmpty())
                    return false;
                for (QWidget* row : wanted) {
                    if (!shown(row))
                        return false;
                }
                return true;
            });
            EXPECT_TRUE(settled) << brokenRows(open.editor).join(QStringLiteral("; ")).toStdString();
            for (QWidget* row : wanted)
                EXPECT_TRUE(shown(row)) << (row ? row->accessibleName().toStdString() : "no row");
            for (QWidget* row : gone)
                EXPECT_TRUE(row == nullptr || !row->isVisible()) << row->accessibleName().toStdString();
            QString stepName = QString::fromUtf8(step.name);
            stepName.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")), QStringLiteral("-"));
            // The screen shows the step once it is painted.
            open.scroll->repaint();
            HV::Testing::saveScreenshot(open.scroll.get(), QStringLiteral("EditorRows-%1-%2").arg(shotName, stepName));
        }
    }
}
