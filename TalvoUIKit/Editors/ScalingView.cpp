/*
 * Edits an optional scaling through a binding: a switch for whether there is one, a picker between
 * percentage and resolution, and the editor of the stored kind. User edits build a new value and
 * go through store(), which writes the binding and then refreshes. display() is the way back,
 * filling the controls from the binding. Only the picked type is kept here as well, and display()
 * brings it in line with the stored value.
 */
#include "TalvoUIKit/Editors/ScalingView.h"

#include "TalvoUIKit/Bundle+TalvoUIKit.h"
#include "TalvoUIKit/Editors/ColorWell.h"
#include "TalvoUIKit/Editors/FixedImageWidthComponents.h"
#include "TalvoUIKit/Editors/LabeledRow.h"
#include "TalvoUIKit/Editors/NumberField.h"
#include "TalvoUIKit/Editors/NumberTexts.h"
#include "TalvoUIKit/Editors/PickerOption.h"
#include "TalvoUIKit/Editors/ScaleOptions+Icon.h"

#include "HVCoreUI/Bindings/ControlBindings.h"
#include "HVCoreUI/Pickers/EnumPicker.h"

#include "HVCore/Localization/Localized.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

using Type = ScalingView::ScalingType;

// The list is built on the first call and lives on, so the returned reference stays valid. The
// numbers are the raw values of the cases, and the texts are keys for customLabel().
const std::vector<KitEnumTraits<Type>::Case>& KitEnumTraits<Type>::cases()
{
    static const std::vector<Case> list{{Type::resolution, 0, "Resolution"}, {Type::percentual, 1, "Percentual"}};
    return list;
}

// Localizes at each call rather than in the static list, so that the labels are not fixed to the
// language of the first use. A type that is not listed gives an empty text.
QString KitEnumTraits<Type>::customLabel(Type type)
{
    for (const Case& entry : cases()) {
        if (entry.value == type)
            return Localized(QString::fromUtf8(entry.labelKey), HV::Bundle::talvoUIKit());
    }
    return {};
}

namespace {

QString localized(const char* key)
{
    return Localized(QString::fromUtf8(key), HV::Bundle::talvoUIKit());
}

NumberField* integerField(QWidget* parent, const QString& accessibleName)
{
    auto* field = new NumberField(parent);
    field->setFixedWidth(56);
    field->setAccessibleName(accessibleName);
    return field;
}

} // namespace

// The starting value wherever no resolution is stored: for the switch, for a change of type and
// for editing a part of the resolution.
ResolutionScaling ScalingView::defaultResolutionScaling()
{
    return ResolutionScaling(1024, 768, ResolutionScaling::ScaleOptions::scaleDownToFit, ResolutionScaling::Color::black());
}

ScalingView::ScalingView(HV::Binding<std::optional<Scaling>> scaling, bool showLabelIcon, QWidget* parent)
    : QWidget(parent), m_scaling(std::move(scaling))
{
    const std::optional<Scaling> initial = m_scaling.get();
    // Set before the picker is made, as the picker reads this member and not the binding. With no
    // scaling stored, the type starts as resolution.
    m_scalingType = initial && initial->kind() == Scaling::Kind::percentual ? ScalingType::percentual
                                                                            : ScalingType::resolution;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);

    // 1. The switch.
    const QString resize = localized("Resize");
    // Switching on stores the default resolution, whichever type was picked before.
    const HV::Binding<bool> isOn = HV::Bindings::boolean(m_scaling, Scaling::resolution(defaultResolutionScaling()));
    if (showLabelIcon) {
        auto* toggle = new TalvoUIKit::FixedImageSizeToggle(resize, QStringLiteral("arrow.down.left.and.arrow.up.right"),
                                                            isOn, this);
        m_resizeToggle = toggle->checkBox();
        column->addWidget(toggle);
    } else {
        auto* checkBox = new QCheckBox(resize, this);
        HV::bind(checkBox, isOn);
        m_resizeToggle = checkBox;
        column->addWidget(checkBox);
    }

    // 2. The type and the detail editor of the stored case.
    m_detailRow = new QWidget(this);
    auto* detail = new QHBoxLayout(m_detailRow);
    detail->setContentsMargins(0, 0, 0, 0);
    // The picker is bound to the type alone; a choice goes through chooseType(), which replaces
    // the whole scaling.
    m_typePicker = new EnumPicker(
        PickerOption<ScalingType>::binding(HV::Binding<ScalingType>([this] { return m_scalingType; },
                                                                    [this](const ScalingType& type) { chooseType(type); })),
        EnumPicker::Filter<PickerOption<ScalingType>>(), EnumPicker::LabelBuilder());
    // The picker is made without a parent, so the row takes ownership of it here.
    m_typePicker->setParent(m_detailRow);
    detail->addWidget(m_typePicker, 0, Qt::AlignTop);
    detail->addStretch(1);
    m_details = new QStackedWidget(m_detailRow);
    m_percentualEditor = makePercentualEditor();
    m_resolutionEditor = makeResolutionEditor();
    m_details->addWidget(m_percentualEditor);
    m_details->addWidget(m_resolutionEditor);
    detail->addWidget(m_details, 0, Qt::AlignTop);
    column->addWidget(m_detailRow);

    // 3. The bars' colour of a letter-box.
    const QString letterBox = localized("Letterbox color");
    m_letterBoxRow = new QWidget(this);
    auto* letterBoxLayout = new QHBoxLayout(m_letterBoxRow);
    letterBoxLayout->setContentsMargins(0, 0, 0, 0);
    letterBoxLayout->addWidget(LabeledRow::titleLabel(letterBox, QStringLiteral("distribute.vertical"))());
    m_letterBoxWell = new ColorWell(m_letterBoxRow);
    m_letterBoxWell->setAccessibleName(letterBox);
    letterBoxLayout->addWidget(m_letterBoxWell);
    letterBoxLayout->addStretch(1);
    column->addWidget(m_letterBoxRow);

    // Made after the controls, because display() uses them without null checks.
    m_tie = new HV::ControlTie(this, [this] { display(); });
    // clicked() comes from the user and not from the setChecked() in display(), so this refresh
    // does not set off another.
    connect(m_resizeToggle, &QAbstractButton::clicked, this, &ScalingView::refresh);
    connect(m_letterBoxWell, &ColorWell::colorPicked, this, [this](const QColor& picked) {
        // Converted to RGB first, so that the three channels are read from one colour model as
        // fractions from 0 to 1.
        const QColor color = picked.toRgb();
        editResolution([&color](ResolutionScaling& scaling) {
            scaling.setLetterBoxColor(ResolutionScaling::Color(color.redF(), color.greenF(), color.blueF()));
        });
    });
}

QWidget* ScalingView::makePercentualEditor()
{
    // Has no parent yet; the stacked widget takes ownership when the editor is added to it.
    auto* editor = new QWidget;
    auto* row = new QHBoxLayout(editor);
    row->setContentsMargins(0, 0, 0, 0);
    m_percentage = integerField(editor, localized("Percentual"));
    row->addWidget(m_percentage, 0, Qt::AlignVCenter);
    row->addWidget(new QLabel(QStringLiteral("%"), editor), 0, Qt::AlignVCenter);
    connect(m_percentage, &NumberField::committed, this, [this](const QString& text) {
        // A number below the minimum is stored as the minimum, with no upper limit set here. A
        // text that is no whole number stores nothing, and the refresh puts the old percentage
        // back.
        if (const std::optional<qint64> percentage = TalvoUIKit::NumberTexts::integerValue(text))
            store(Scaling::percentual(std::max(*percentage, minimumPercentage)));
        else
            refresh();
    });
    connect(m_percentage, &NumberField::localeChanged, this, &ScalingView::refresh);
    return editor;
}

QWidget* ScalingView::makeResolutionEditor()
{
    auto* editor = new QWidget;
    auto* column = new QVBoxLayout(editor);
    column->setContentsMargins(0, 0, 0, 0);
    auto* size = new QHBoxLayout;
    m_width = integerField(editor, localized("Width"));
    m_height = integerField(editor, localized("Height"));
    size->addStretch(1);
    size->addWidget(m_width, 0, Qt::AlignVCenter);
    size->addWidget(new QLabel(QStringLiteral("x"), editor), 0, Qt::AlignVCenter);
    size->addWidget(m_height, 0, Qt::AlignVCenter);
    size->addStretch(1);
    column->addLayout(size);
    using Option = PickerOption<ResolutionScaling::ScaleOptions>;
    m_scaleOptions = new EnumPicker(
        Option::binding(HV::Binding<ResolutionScaling::ScaleOptions>(
            [this] {
                const std::optional<Scaling> scaling = m_scaling.get();
                // With a percentage or nothing stored there is no resolution to read, so the
                // picker shows the option of the default, scaleDownToFit.
                const std::optional<ResolutionScaling> resolution = scaling ? scaling->resolutionScaling() : std::nullopt;
                return resolution.value_or(defaultResolutionScaling()).scaleOptions();
            },
            [this](const ResolutionScaling::ScaleOptions& options) {
                editResolution([options](ResolutionScaling& scaling) { scaling.setScaleOptions(options); });
            })),
        EnumPicker::DisplayType::label, EnumPicker::Filter<Option>(), EnumPicker::LabelBuilder());
    m_scaleOptions->setParent(editor);
    column->addWidget(m_scaleOptions, 0, Qt::AlignHCenter);

    // Wires one size field. The slot outlives this function, so it captures the flag by value.
    const auto commitSize = [this](NumberField* field, bool width) {
        connect(field, &NumberField::committed, this, [this, width](const QString& text) {
            const std::optional<qint64> typed = TalvoUIKit::NumberTexts::integerValue(text);
            if (!typed) {
                // Replaces the unreadable text with the stored size.
                refresh();
                return;
            }
            // A size below the smallest frame is stored as the smallest,
            // and the field shows it.
            const qint64 size = std::max(*typed, minimumDimension);
            // Only one side changes: typing 800 as the width of 1024 x 768 stores 800 x 768, with
            // no regard to the proportions.
            editResolution([size, width](ResolutionScaling& scaling) {
                if (width)
                    scaling.setWidth(size);
                else
                    scaling.setHeight(size);
            });
        });
        connect(field, &NumberField::localeChanged, this, &ScalingView::refresh);
    };
    commitSize(m_width, true);
    commitSize(m_height, false);
    return editor;
}

// Fills the controls from one reading of the binding. Run it through refresh() and not directly,
// so that the tie knows the changes are not the user's.
void ScalingView::display()
{
    const std::optional<Scaling> scaling = m_scaling.get();
    m_resizeToggle->setChecked(scaling.has_value());
    m_detailRow->setVisible(scaling.has_value());
    // Stays false for no scaling, for a percentage and for the other scale options, so the colour
    // row shows only for a letter-box.
    bool letterBox = false;
    if (scaling) {
        // The picker follows the stored case, also after the switch stored
        // the default resolution below a percentage chosen before.
        m_scalingType = scaling->kind() == Scaling::Kind::percentual ? ScalingType::percentual : ScalingType::resolution;
        // The stored kind picks the page: a percentage is tried first, then a resolution. The
        // fields of the hidden page keep their old texts until their kind is stored again.
        if (const std::optional<qint64> percentage = scaling->percentage()) {
            m_details->setCurrentWidget(m_percentualEditor);
            m_percentage->setText(TalvoUIKit::NumberTexts::integerText(*percentage));
        } else if (const std::optional<ResolutionScaling> resolution = scaling->resolutionScaling()) {
            m_details->setCurrentWidget(m_resolutionEditor);
            m_width->setText(TalvoUIKit::NumberTexts::integerText(resolution->width()));
            m_height->setText(TalvoUIKit::NumberTexts::integerText(resolution->height()));
            letterBox = resolution->scaleOptions() == ResolutionScaling::ScaleOptions::fixedWithLetterBox;
            const ResolutionScaling::Color& color = resolution->letterBoxColor();
            m_letterBoxWell->setColor(QColor::fromRgbF(float(color.r()), float(color.g()), float(color.b())));
        }
    }
    m_letterBoxRow->setVisible(letterBox);
    // The pickers read through their own bindings, so they are refreshed last, once m_scalingType
    // is up to date.
    m_typePicker->refresh();
    m_scaleOptions->refresh();
}

void ScalingView::chooseType(ScalingType type)
{
    // Without this, choosing the current type again would reset the user's numbers to the
    // defaults.
    if (type == m_scalingType)
        return;
    m_scalingType = type;
    // Nothing is carried over between the types: going from 50% to a resolution gives 1024 x 768,
    // and going back gives the default percentage, not 50.
    if (type == ScalingType::percentual)
        store(Scaling::percentual(defaultPercentage));
    else
        store(Scaling::resolution(defaultResolutionScaling()));
}

// Changes a copy of the stored resolution and stores it whole, so the parts that `change` leaves
// alone are kept. If a percentage or nothing is stored, the edit starts from the default and the
// result becomes a resolution. `change` runs before this returns, so callers may capture locals by
// reference.
void ScalingView::editResolution(const std::function<void(ResolutionScaling&)>& change)
{
    const std::optional<Scaling> scaling = m_scaling.get();
    const std::optional<ResolutionScaling> stored = scaling ? scaling->resolutionScaling() : std::nullopt;
    ResolutionScaling resolution = stored.value_or(defaultResolutionScaling());
    change(resolution);
    store(Scaling::resolution(resolution));
}

// Refreshes after each write, so that the fields show the value as stored: a number raised to the
// minimum replaces the one typed, and the page follows a change of type.
void ScalingView::store(std::optional<Scaling> scaling)
{
    m_scaling.set(std::move(scaling));
    refresh();
}

// Goes through the tie, which runs display(). The view connects to no change signal of the
// scaling, so a change made elsewhere shows at the next call.
void ScalingView::refresh()
{
    m_tie->refresh();
}
