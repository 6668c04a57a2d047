/*
 * Links a pop-up of ratio cases and two number fields to the crop editor's state. A choice comes
 * in through select(), an edited number through commitCustomFields(), and both end in apply(), the
 * one place that writes to the state. The state is read for its ratio at construction and for its
 * picture size and crop at each apply(). It is held weakly, so the widget may outlive it.
 */
#include "Talvo_4/FileTools/CropAspectRatioPicker.h"

#include "Talvo_4/FileTools/CropEditorState.h"

#include "HVCoreUI/Pickers/EnumPicker.h"

#include "HVCore/Localization/HVBundle.h"
#include "HVCore/Localization/Localized.h"

#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>

#include <limits>

namespace {

// Also false for a default QSizeF, whose sides are -1, so a picker made without a state ends up
// disabled.
bool hasArea(const QSizeF& size)
{
    return size.width() > 0 && size.height() > 0;
}

} // namespace

// The shown case is settled in the initializer list, before the pop-up's binding can read it.
// Nothing here calls apply(), so building the picker does not itself reshape the crop.
CropAspectRatioPicker::CropAspectRatioPicker(CropEditorState* state, QWidget* parent)
    : QWidget(parent), m_state(state), m_type(CropAspectRatio::matching(state ? state->aspectRatio() : std::nullopt))
{
    setObjectName(QStringLiteral("CropAspectRatioPicker"));
    const QSizeF size = state ? state->pictureSize() : QSizeF();
    // The custom fields start from the picture's own proportions: 1920 x 1080 shows 16 and 9.
    m_custom = CropAspectRatio::reduced(Resolution(qint64(size.width()), qint64(size.height())));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    m_picker = new EnumPicker(
        HV::Binding<CropAspectRatio>([this] { return m_type; }, [this](const CropAspectRatio& type) { select(type); }),
        EnumPicker::Filter<CropAspectRatio>([](const CropAspectRatio&) { return true; }), EnumPicker::LabelBuilder());
    m_picker->setParent(this);
    m_picker->setAccessibleName(QStringLiteral("Aspect Ratio"));
    row->addWidget(m_picker);
    m_customRow = new QWidget(this);
    auto* custom = new QHBoxLayout(m_customRow);
    custom->setContentsMargins(0, 0, 0, 0);
    const auto makeField = [this](const QString& name) {
        auto* field = new QLineEdit(m_customRow);
        field->setObjectName(name);
        field->setAccessibleName(name);
        field->setFixedWidth(128);
        // The validator admits the whole int range, so a number such as 45 can be typed and is
        // brought into range on commit.
        field->setValidator(new QIntValidator(std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), field));
        connect(field, &QLineEdit::editingFinished, this, &CropAspectRatioPicker::commitCustomFields);
        return field;
    };
    m_customWidth = makeField(QStringLiteral("CustomWidth"));
    m_customHeight = makeField(QStringLiteral("CustomHeight"));
    custom->addWidget(m_customWidth);
    custom->addWidget(new QLabel(Localized(QStringLiteral(":"), HVBundle::main()), m_customRow));
    custom->addWidget(m_customHeight);
    row->addWidget(m_customRow);
    row->addStretch();
    refreshCustomFields();
    m_customRow->setVisible(m_type.type() == CropAspectRatio::Type::custom);
    // Zero is no side to hold a ratio to.
    setEnabled(hasArea(size));
}

// The early return keeps a repeated choice of the same case from reshaping a rectangle the user
// has since changed.
void CropAspectRatioPicker::select(CropAspectRatio type)
{
    if (type == m_type)
        return;
    m_type = type;
    m_customRow->setVisible(type.type() == CropAspectRatio::Type::custom);
    apply();
}

// Goes through the field texts so that typed and programmed values share one path: 50 and 0 become
// 30 and 1. The pop-up's case stays as it is.
void CropAspectRatioPicker::setCustomRatio(QSize ratio)
{
    m_customWidth->setText(QLocale().toString(ratio.width()));
    m_customHeight->setText(QLocale().toString(ratio.height()));
    commitCustomFields();
}

void CropAspectRatioPicker::commitCustomFields()
{
    // Text that does not parse in the current locale falls back to the last value. The lower bound
    // of 1 keeps a zero out of the division in apply().
    const auto read = [](const QLineEdit* field, int fallback) {
        bool ok = false;
        const int value = QLocale().toInt(field->text(), &ok);
        return qBound(1, ok ? value : fallback, 30);
    };
    const QSize clamped(read(m_customWidth, m_custom.width()), read(m_customHeight, m_custom.height()));
    const bool changed = clamped != m_custom;
    m_custom = clamped;
    // Runs even when nothing changed: with 30 stored, a typed 45 is clamped to 30 again and the
    // field must show that.
    refreshCustomFields();
    if (changed)
        apply();
}

void CropAspectRatioPicker::refreshCustomFields()
{
    m_customWidth->setText(QLocale().toString(m_custom.width()));
    m_customHeight->setText(QLocale().toString(m_custom.height()));
}

void CropAspectRatioPicker::apply()
{
    // The state may be gone by now, and a zero side would spoil the division for keepAspectRatio.
    if (!m_state || !hasArea(m_state->pictureSize()))
        return;
    const QSizeF size = m_state->pictureSize();
    std::optional<double> ratio = m_type.aspectRatio();
    switch (m_type.type()) {
    case CropAspectRatio::Type::freeform:
        ratio = std::nullopt;
        break;
    case CropAspectRatio::Type::keepAspectRatio:
        ratio = size.width() / size.height();
        break;
    case CropAspectRatio::Type::custom:
        // Converted before dividing, since 3 / 2 in whole numbers would give 1 and not 1.5.
        ratio = double(m_custom.width()) / double(m_custom.height());
        break;
    default:
        break;
    }
    m_state->setAspectRatio(ratio);
    // Without a ratio there is nothing to reshape to, so freeform ends here with the rectangle
    // untouched.
    if (ratio)
        m_state->setCrop(CropAspectRatio::reshaped(m_state->crop(), *ratio, size.height()));
}
