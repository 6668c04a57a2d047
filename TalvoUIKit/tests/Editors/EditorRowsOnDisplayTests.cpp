#include "EditorTestSupport.h"

#include "TalvoUIKit/Editors/AudioQualitySection.h"
#include "TalvoUIKit/Editors/EditorSection.h"
#include "TalvoUIKit/Editors/IntegralSlider.h"
#include "TalvoUIKit/Editors/OptionPickerRow.h"
#include "TalvoUIKit/Editors/PresetEditors.h"
#include "TalvoUIKit/Editors/QualityWarningViews.h"
#include "TalvoUIKit/Editors/VideoQualitySection.h"

#include "TalvoKit/Formats/H264Format.h"
#include "TalvoKit/Formats/VideoFormat.h"
#include "TalvoKit/Presets/AudioPreset.h"
#include "TalvoKit/Presets/Preset.h"
#include "TalvoKit/Presets/PresetRegistry.h"
#include "TalvoKit/Presets/VideoPreset.h"

#include "HVCoreUI/tests/support/Interaction.h"
#include "HVCoreUI/tests/support/Screenshots.h"

#include <QComboBox>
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
            const int asked = row->hasHeightForWidth() ? row->heightForWidth(row->width()) : row->sizeHint().height();
            const bool grows = row->sizePolicy().verticalPolicy() & QSizePolicy::ExpandFlag;
            if (row->height() <= 0)
                broken.append(name + QStringLiteral(" is 0 pixels high"));
            else if (!label && !grows && row->height() > asked)
                broken.append(name + QStringLiteral(" is taller than it asks (room of a row that went)"));
            else if (!section->rect().contains(row->geometry()))
                broken.append(name + QStringLiteral(" sticks out of its section"));
        }
    }
    // A section is as tall as its shown rows ask, keeping no room of a row
    // that went.
    for (EditorSection* section : editor->findChildren<EditorSection*>()) {
        if (!section->isVisible())
            continue;
        const int asked = section->hasHeightForWidth() ? section->heightForWidth(section->width()) : section->sizeHint().height();
        if (section->height() > asked)
            broken.append(section->accessibleName() + QStringLiteral(" section keeps the room of a row that went"));
    }
    return broken;
}

// Whether the editor's layout has settled: the scroll area's content is as
// tall as it asks (or as the viewport).
bool isLaidOut(const OpenEditor& open)
{
    const QWidget* content = open.scroll->widget();
    return content->height() == std::max(open.scroll->viewport()->height(), content->sizeHint().height());
}

// Where every widget of the editor is and what it asks for, to see when a
// change has run its course up the layouts (one level a turn).
QList<QRect> layoutState(QWidget* editor)
{
    QList<QRect> state;
    for (QWidget* widget : editor->findChildren<QWidget*>()) {
        state.append(widget->isVisible() ? widget->geometry() : QRect());
        state.append(QRect(QPoint(), widget->isVisible() ? widget->sizeHint() : QSize()));
    }
    return state;
}

bool shown(const QWidget* row)
{
    return row != nullptr && row->isVisible() && row->height() > 0;
}

} // namespace

// Every choice that shows or hides rows, switched while the editor is open:
// the rows it shows appear at once, whole and inside their section, and
// the rows it hides go. Each step is a screenshot.
TEST(EditorRowsOnDisplay, EveryChoiceShowsItsRowsWhole)
{
    using Quality = Format::Quality;
    using Type = VideoFormat::CustomQualityType;
    struct Step
    {
        const char* name;
        std::function<void(QWidget* editor, Preset& preset)> choose;
        // The rows that show after the step, and those that go.
        std::function<QList<QWidget*>(QWidget* editor)> shownRows;
        std::function<QList<QWidget*>(QWidget* editor)> hiddenRows;
    };
    const auto quality = [](QWidget* editor) { return editor->findChild<VideoQualitySection*>(); };
    const auto pick = [](OptionPickerRow* row, const char* text) {
        ASSERT_TRUE(row);
        EditorTesting::pickInPopUp(row->comboBox(), QString::fromUtf8(text));
    };
    const auto videoSteps = [&](const char* rateType) {
        return QList<Step>{
            {"Custom", [&](QWidget* editor, Preset&) { pick(quality(editor)->quality(), "Custom"); },
             [&](QWidget* editor) { return QList<QWidget*>{quality(editor)->mode(), quality(editor)->customWarning()}; },
             [&](QWidget* editor) { return QList<QWidget*>{quality(editor)->bitrate(), quality(editor)->maximumBitrate()}; }},
            {"Bitrate", [&](QWidget* editor, Preset&) { pick(quality(editor)->mode(), "Bitrate"); },
             [&](QWidget* editor) { return QList<QWidget*>{quality(editor)->bitrate(), quality(editor)->maximumBitrate()}; },
             [&](QWidget* editor) { return QList<QWidget*>{quality(editor)->crf(), quality(editor)->constantQuality()}; }},
            {rateType, [&, rateType](QWidget* editor, Preset&) { pick(quality(editor)->mode(), rateType); },
             [&, rateType](QWidget* editor) {
                 return QList<QWidget*>{QString::fromUtf8(rateType).startsWith(QStringLiteral("CRF")) ? static_cast<QWidget*>(quality(editor)->crf())
                                                                       : quality(editor)->constantQuality()};
             },
             [&](QWidget* editor) { return QList<QWidget*>{quality(editor)->bitrate(), quality(editor)->maximumBitrate()}; }},
            {"Bitrate again", [&](QWidget* editor, Preset&) { pick(quality(editor)->mode(), "Bitrate"); },
             [&](QWidget* editor) { return QList<QWidget*>{quality(editor)->bitrate(), quality(editor)->maximumBitrate()}; },
             [&](QWidget* editor) { return QList<QWidget*>{quality(editor)->crf(), quality(editor)->constantQuality()}; }},
            {"Copy", [&](QWidget* editor, Preset&) { pick(quality(editor)->quality(), "Copy"); },
             [&](QWidget* editor) { return QList<QWidget*>{quality(editor)->copyWarning()}; },
             [&](QWidget* editor) {
                 return QList<QWidget*>{quality(editor)->mode(), quality(editor)->bitrate(), quality(editor)->maximumBitrate()};
             }},
            {"Scaling", [](QWidget*, Preset& preset) { dynamic_cast<VideoPreset&>(preset).videoFormat().setScaling(Scaling::percentual(50)); },
             [](QWidget*) { return QList<QWidget*>{}; },
             [&](QWidget* editor) { return QList<QWidget*>{quality(editor)->copyWarning()}; }},
            {"Burned subtitles",
             [](QWidget*, Preset& preset) { dynamic_cast<VideoPreset&>(preset).setBurnSubtitlesIntoVideo(true); },
             [](QWidget*) { return QList<QWidget*>{}; }, [](QWidget*) { return QList<QWidget*>{}; }},
            {"Subtitles kept apart",
             [](QWidget*, Preset& preset) { dynamic_cast<VideoPreset&>(preset).setBurnSubtitlesIntoVideo(false); },
             [](QWidget*) { return QList<QWidget*>{}; }, [](QWidget*) { return QList<QWidget*>{}; }},
        };
    };
    const auto audio = [](QWidget* editor) { return editor->findChild<AudioQualitySection*>(); };
    const QList<Step> audioSteps{
        {"Custom", [&](QWidget* editor, Preset&) { pick(audio(editor)->quality(), "Custom"); },
         [&](QWidget* editor) { return QList<QWidget*>{audio(editor)->bitrate()}; }, [](QWidget*) { return QList<QWidget*>{}; }},
        {"High", [&](QWidget* editor, Preset&) { pick(audio(editor)->quality(), "High"); },
         [](QWidget*) { return QList<QWidget*>{}; }, [&](QWidget* editor) { return QList<QWidget*>{audio(editor)->bitrate()}; }},
    };
    const struct
    {
        const char* preset;
        QList<Step> steps;
    } cases[] = {
        {"HEVC (H.265)", videoSteps("CQ (Constant Quality)")},
        {"MP4", videoSteps("CRF (Constant Rate Factor)")},
        {"MP3", audioSteps},
    };

    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.preset);
        ScopedPresetStore presets;
        Preset* preset = presets.registry().presetNamed(QString::fromUtf8(entry.preset));
        ASSERT_TRUE(preset);
        if (auto* video = dynamic_cast<VideoPreset*>(preset); video && dynamic_cast<H264Format*>(&video->videoFormat()))
            dynamic_cast<H264Format&>(video->videoFormat()).setHardwareAccelerationEnabled(false);
        OpenEditor open = openEditor(*preset);
        ASSERT_TRUE(open.editor);
        ASSERT_TRUE(HV::Testing::showActivated(open.scroll.get()));
        QString shotName = QString::fromUtf8(entry.preset);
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
