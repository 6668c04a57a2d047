/*
 * Chooses and builds the editor that suits a video format's concrete type. makeOrBasic() asks
 * make(), which returns an editor for the types it knows and null for others, and then falls back
 * to the basic view. The constructor hands over to addOwnParts(), where one branch per type either
 * wraps a basic view with extra rows or builds its rows alone. The helpers above bind each row to
 * the format and refresh it on the changed signal, so no row keeps a value that the format has
 * since replaced.
 */
#include "TalvoUIKit/Editors/VideoFormatEditorView.h"

#include "TalvoUIKit/Bundle+TalvoUIKit.h"
#include "TalvoUIKit/Editors/AnimationView.h"
#include "TalvoUIKit/Editors/EditorFonts.h"
#include "TalvoUIKit/Editors/EditorSection.h"
#include "TalvoUIKit/Editors/FullyCustomFormatView.h"
#include "TalvoUIKit/Editors/IntegralSlider.h"
#include "TalvoUIKit/Editors/OptionPickerRow.h"
#include "TalvoUIKit/Editors/ScalingView.h"
#include "TalvoUIKit/Editors/VideoFormatBasicView.h"
#include "TalvoUIKit/Editors/WrappedLabel.h"

#include "TalvoKit/Formats/AV1Format.h"
#include "TalvoKit/Formats/DNXHDFormat.h"
#include "TalvoKit/Formats/H264Format.h"
#include "TalvoKit/Formats/HAPFormat.h"
#include "TalvoKit/Formats/HEVCFormat.h"
#include "TalvoKit/Formats/Image/RAWFormat.h"
#include "TalvoKit/Formats/MJPEGFormat.h"
#include "TalvoKit/Formats/ProResFormat.h"
#include "TalvoKit/Formats/VPXFormat.h"
#include "TalvoKit/Presets/AnimatedImagePresets.h"
#include "TalvoKit/Presets/FullyCustomVideoPreset.h"

#include "HVCoreUI/Bindings/ControlBindings.h"

#include "HVCore/Localization/HVBundle.h"
#include "HVCore/Localization/Localized.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace {

QString localized(const char* key)
{
    return Localized(QString::fromUtf8(key), HV::Bundle::talvoUIKit());
}

template<typename T>
using Entries = QList<OptionPickerRow::Entry<T>>;

// A picker named by its English title, following the format.
template<typename T>
OptionPickerRow* picker(const QString& title, const char* name, std::function<Entries<T>()> entries, HV::Binding<T> value,
                        Format& format, QFormLayout* form, QWidget* parent)
{
    // The title may be translated while the object name stays the English one, so a lookup by name
    // works in any language.
    auto* row = new OptionPickerRow(title, std::move(entries), std::move(value), parent);
    row->setObjectName(QString::fromLatin1(name));
    row->refreshOn(&format, &Format::changed);
    row->addTo(form);
    return row;
}

// One literal serves as both the translation key and the object name, so rewording a title also
// renames the widget.
template<KitEnum E, typename Object, typename Get, typename Set>
OptionPickerRow* enumPicker(const char* title, Object& format, Get getter, Set setter, QFormLayout* form, QWidget* parent)
{
    return picker<E>(localized(title), title, [] { return OptionPickerRow::entriesOf(KitEnums::allCases<E>()); },
                     HV::Binding<E>::property(&format, getter, setter), format, form, parent);
}

// The format stores an int while the slider works on qint64, so the binding is converted on the
// way. The range is inclusive of what the caller passes and is fixed when the row is made.
IntegralSlider* slider(const char* title, HV::Binding<int> value, IntegralSlider::Range range, Format& format,
                       QFormLayout* form, QWidget* parent)
{
    auto* row = new IntegralSlider(localized(title), HV::Bindings::convert<qint64>(value), 1, range, parent);
    row->setObjectName(QString::fromLatin1(title));
    row->refreshOn(&format, &Format::changed);
    row->addTo(form);
    return row;
}

// A toggle over a format's flag, shown while `shown` holds.
template<typename Object>
QCheckBox* conditionalToggle(const char* title, Object& format, HV::Binding<bool> value, std::function<bool()> shown,
                             QFormLayout* form, QWidget* parent)
{
    auto* toggle = new QCheckBox(localized(title), parent);
    toggle->setObjectName(QString::fromLatin1(title));
    // The tie to the format's signal makes the check mark follow changes that come from other rows
    // or from code.
    HV::bind(toggle, std::move(value))->refreshOn(&format, &Format::changed);
    form->addRow(toggle);
    // The condition is asked again on each change of the format, since another row may alter what
    // it depends on. The toggle is the connection's context, so the lambda never runs with a
    // deleted toggle.
    const auto follow = [toggle, shown] { toggle->setVisible(shown()); };
    QObject::connect(&format, &Format::changed, toggle, follow);
    follow();
    return toggle;
}

// The rows of a format that may copy the other codec's tracks.
template<typename F>
void addOtherFormatsToggle(const char* title, F& format, QFormLayout* form, QWidget* parent)
{
    // The callbacks hold a guarded pointer because they may outlive the format. Once it is gone,
    // reading gives false, writing does nothing and the condition no longer holds.
    const QPointer<F> guarded(&format);
    conditionalToggle(title, format,
                      HV::Binding<bool>([guarded] { return guarded && guarded->allowCopyingOfOtherCompatibleTracks(); },
                                        [guarded](const bool& allow) {
                                            if (guarded)
                                                guarded->setAllowCopyingOfOtherCompatibleTracks(allow);
                                        }),
                      [guarded] {
                          // Both conditions are needed: if the preset allows additional formats
                          // but copying of the compatible track is off, the toggle is hidden.
                          // Hiding it writes nothing, so the stored flag is unchanged when it
                          // appears again.
                          return guarded && guarded->presetAllowsAdditionalFormats() && guarded->allowCopyingOfCompatibleTrack();
                      },
                      form, parent);
}

// Binds the optional scaling as a whole, so an unset scaling stays distinct from any set one. The
// view is returned unplaced and the caller adds it to the column.
ScalingView* scalingView(VideoFormat& format, QWidget* parent)
{
    auto* view = new ScalingView(
        HV::Binding<std::optional<Scaling>>::property(&format, &VideoFormat::scaling, &VideoFormat::setScaling), false, parent);
    view->refreshOn(&format, &Format::changed);
    return view;
}

// A section with an empty title, placed at the end of the column at once, so the order of calls is
// the order on screen.
EditorSection* plainSection(QWidget* parent, QVBoxLayout* column)
{
    auto* section = new EditorSection(QString(), parent);
    column->addWidget(section);
    return section;
}

// Offers profile, resolution, bitrate and frame rate as four independent pickers. No list is
// narrowed by what another picker holds, so a user can choose a combination that does not exist;
// the footer says so.
void addDNXHDRows(DNXHDFormat& format, QWidget* parent, QVBoxLayout* column)
{
    EditorSection* section = plainSection(parent, column);
    section->setFooterText(localized("Note: Not all combinations are valid. Please refer to the format's documentation "
                                     "for allowed combinations."));
    QFormLayout* form = section->form();
    using Profile = DNXHDFormat::Profile;
    using Bitrate = DNXHDFormat::Bitrate;
    using Framerate = VideoFormat::Framerate;
    picker<Profile>(localized("Profile"), "Profile", [] {
        Entries<Profile> entries;
        for (const Profile& profile : Profile::availableProfiles())
            entries.append({profile.label(), profile});
        return entries;
    }, HV::Binding<Profile>::property(&format, &DNXHDFormat::profile, &DNXHDFormat::setProfile), format, form, section);
    picker<Resolution>(localized("Resolution"), "Resolution", [] {
        Entries<Resolution> entries;
        for (const Resolution& resolution : DNXHDFormat::dnxhdResolutions())
            entries.append({DNXHDFormat::resolutionLabel(resolution), resolution});
        return entries;
    }, HV::Binding<Resolution>::property(&format, &DNXHDFormat::resolution, &DNXHDFormat::setResolution), format, form, section);
    picker<Bitrate>(localized("Bitrate"), "Bitrate", [] {
        Entries<Bitrate> entries;
        for (const Bitrate& bitrate : Bitrate::allowedBitrates())
            entries.append({bitrate.label(), bitrate});
        return entries;
    }, HV::Binding<Bitrate>::property(&format, &DNXHDFormat::forcedBitrate, &DNXHDFormat::setForcedBitrate), format, form, section);
    // The format's frame rate may be unset, but the picker needs a value to show.
    const HV::Binding<std::optional<Framerate>> framerate = HV::Binding<std::optional<Framerate>>::property(
        &format, &VideoFormat::framerate, &VideoFormat::setFramerate);
    picker<Framerate>(localized("Framerate"), "Framerate", [] {
        Entries<Framerate> entries;
        for (const Framerate& rate : Framerate::dnxhdFramerates())
            entries.append({rate.label(), rate});
        // An unset rate is shown as the first entry of the same list that fills the picker, so the
        // fallback is one of the choices. constFirst() requires that list not to be empty.
        return entries;
    }, HV::Bindings::nonoptional(framerate, Framerate::dnxhdFramerates().constFirst()), format, form, section);
}

} // namespace

// These types must match the branches of addOwnParts(). A type listed only here would get an empty
// editor, and one with only a branch there would never reach it and get the basic view instead.
VideoFormatEditorView* VideoFormatEditorView::make(VideoFormat& format, QWidget* parent)
{
    const bool ownEditor = dynamic_cast<H264Format*>(&format) || dynamic_cast<HEVCFormat*>(&format)
                           || dynamic_cast<VPXFormat*>(&format) || dynamic_cast<AV1Format*>(&format)
                           || dynamic_cast<ProResFormat*>(&format) || dynamic_cast<HAPFormat*>(&format)
                           || dynamic_cast<MJPEGFormat*>(&format) || dynamic_cast<RAWFormat*>(&format)
                           || dynamic_cast<DNXHDFormat*>(&format) || dynamic_cast<AnimationFormat*>(&format)
                           || dynamic_cast<FullyCustomVideoPreset::FullyCustomVideoFormat*>(&format);
    return ownEditor ? new VideoFormatEditorView(format, parent) : nullptr;
}

// Returns a widget for any format, so callers need no null check. The new widget belongs to the
// given parent.
QWidget* VideoFormatEditorView::makeOrBasic(VideoFormat& format, QWidget* parent)
{
    if (VideoFormatEditorView* own = make(format, parent))
        return own;
    return new VideoFormatBasicView(format, {}, {}, parent);
}

VideoFormatEditorView::VideoFormatEditorView(VideoFormat& format, QWidget* parent) : QWidget(parent)
{
    addOwnParts(format);
}

// The first matching cast wins, so a type derived from another one tested here would have to come
// before it. Branches that set m_basic leave placing it to the end; the others add their widgets
// to the column themselves.
void VideoFormatEditorView::addOwnParts(VideoFormat& format)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    if (auto* h264 = dynamic_cast<H264Format*>(&format)) {
        // The empty second argument leaves the "Video" section as it is; the rows go to the
        // advanced section instead. The callback's form and parent are that section's, and its
        // parent hides the one of the enclosing scope.
        m_basic = new VideoFormatBasicView(format, {}, [h264](QFormLayout* form, QWidget* parent) {
            // profile is overloaded, so the getter without arguments has to be picked explicitly
            // for the binding.
            enumPicker<H264Format::Profile>("Profile", *h264, qOverload<>(&H264Format::profile), &H264Format::setProfile,
                                            form, parent);
            addOtherFormatsToggle("Allow copying of HEVC tracks", *h264, form, parent);
        }, this);
    } else if (auto* hevc = dynamic_cast<HEVCFormat*>(&format)) {
        m_basic = new VideoFormatBasicView(format, {}, [hevc](QFormLayout* form, QWidget* parent) {
            addOtherFormatsToggle("Allow copying of H.264 tracks", *hevc, form, parent);
        }, this);
    } else if (auto* vpx = dynamic_cast<VPXFormat*>(&format)) {
        // Here the callback comes second, which puts the encoder among the rows of the "Video"
        // section, below the scaling, and not in the advanced one.
        m_basic = new VideoFormatBasicView(format, [vpx](QFormLayout* form, QWidget* parent) {
            enumPicker<VPXFormat::Encoder>("Encoder", *vpx, &VPXFormat::encoder, &VPXFormat::setEncoder, form, parent);
        }, {}, this);
    } else if (auto* av1 = dynamic_cast<AV1Format*>(&format)) {
        m_basic = new VideoFormatBasicView(format, [av1](QFormLayout* form, QWidget* parent) {
            // Calls picker() directly, since the presets are plain numbers without an enum to
            // list, and the texts come from the main bundle and not from this library's own.
            picker<int>(Localized(QStringLiteral("Preset"), HVBundle::main()), "Preset", [] {
                Entries<int> entries;
                // Both ends are included, so the picker offers 13 entries, "0" to "12", each
                // labelled with the number it stores.
                for (int preset = 0; preset <= 12; ++preset)
                    entries.append({QString::number(preset), preset});
                return entries;
            }, HV::Binding<int>::property(av1, &AV1Format::preset, &AV1Format::setPreset), *av1, form, parent);
            auto* note = new WrappedLabel(Localized(QStringLiteral("Presets with lower values produce better results, but take "
                                                             "longer to convert. Presets with higher values are faster, but "
                                                             "may produce compression artifacts."),
                                              HVBundle::main()),
                                    parent);
            note->setObjectName(QStringLiteral("PresetNote"));
            note->setFont(TalvoUIKit::subheadlineFont(note->font()));
            form->addRow(note);
        }, {}, this);
    } else if (auto* proRes = dynamic_cast<ProResFormat*>(&format)) {
        // The profile gets a section of its own, which is added to the column now and so stands
        // above the basic view added at the end.
        EditorSection* section = plainSection(this, column);
        enumPicker<ProResFormat::Profile>("Profile", *proRes, &ProResFormat::profile, &ProResFormat::setProfile,
                                          section->form(), section);
        m_basic = new VideoFormatBasicView(format, {}, {}, this);
    } else if (auto* hap = dynamic_cast<HAPFormat*>(&format)) {
        // Without a basic view there are no quality or advanced rows, so the scaling has to be
        // added here.
        column->addWidget(scalingView(format, this));
        EditorSection* section = plainSection(this, column);
        QFormLayout* form = section->form();
        enumPicker<HAPFormat::Format>("Format", *hap, &HAPFormat::format, &HAPFormat::setFormat, form, section);
        // The condition is constant, so this toggle is always shown; the helper is used for its
        // binding and its refresh.
        conditionalToggle("Use Compressor", *hap, HV::Binding<bool>::property(hap, &HAPFormat::useCompressor, &HAPFormat::setUseCompressor),
                          [] { return true; }, form, section);
        // The upper bound is kept at 1 or more so that the range is never reversed: a maximum of 0
        // gives 1 to 1, a maximum of 8 gives 1 to 8.
        slider("Chunks", HV::Binding<int>::property(hap, &HAPFormat::chunks, &HAPFormat::setChunks),
               {1, qMax(1, HAPFormat::maxChunks())}, format, form, section);
    } else if (auto* mjpeg = dynamic_cast<MJPEGFormat*>(&format)) {
        column->addWidget(scalingView(format, this));
        EditorSection* section = plainSection(this, column);
        slider("Quality", HV::Binding<int>::property(mjpeg, &MJPEGFormat::qualityIndex, &MJPEGFormat::setQualityIndex),
               {1, 100}, format, section->form(), section);
    } else if (dynamic_cast<RAWFormat*>(&format)) {
        column->addWidget(scalingView(format, this));
    } else if (auto* dnxhd = dynamic_cast<DNXHDFormat*>(&format)) {
        addDNXHDRows(*dnxhd, this, column);
    } else if (auto* animation = dynamic_cast<AnimationFormat*>(&format)) {
        column->addWidget(new AnimationView(*animation, this));
    } else if (auto* custom = dynamic_cast<FullyCustomVideoPreset::FullyCustomVideoFormat*>(&format)) {
        column->addWidget(new FullyCustomFormatView(*custom, this));
    }
    // Added last so that it follows any section a branch has placed. It is null for the types that
    // build their rows without it.
    if (m_basic != nullptr)
        column->addWidget(m_basic);
}
