/*
 * Builds four number fields from one table that pairs each title with a check function and the
 * QRectF getter for the same value. A committed number goes to the check together with the current
 * crop, ratio and picture size, and the rectangle that comes back replaces the whole crop. The
 * state's change signal then refreshes all four fields, since one entry may alter several values.
 */
#include "Talvo_4/FileTools/CropTextFields.h"

#include "Talvo_4/FileTools/CropEditorState.h"
#include "Talvo_4/FileTools/CropFieldChecks.h"
#include "Talvo_4/Shared/VStackTextField.h"

#include "HVCore/Localization/HVBundle.h"
#include "HVCore/Localization/Localized.h"

#include <QHBoxLayout>

#include <functional>

#include <utility>

namespace {

using Check = QRectF (*)(double, const QRectF&, std::optional<double>, const QSizeF&);
using Component = double (QRectF::*)() const;

} // namespace

CropTextFields::CropTextFields(CropEditorState* state, QWidget* parent) : QWidget(parent), m_state(state)
{
    setObjectName(QStringLiteral("CropTextFields"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    const struct
    {
        QString title;
        Check check;
        Component component;
    } fields[] = {
        {QStringLiteral("X"), &CropFieldChecks::x, &QRectF::x},
        {QStringLiteral("Y"), &CropFieldChecks::y, &QRectF::y},
        {Localized(QStringLiteral("Width"), HVBundle::main()), &CropFieldChecks::width, &QRectF::width},
        {Localized(QStringLiteral("Height"), HVBundle::main()), &CropFieldChecks::height, &QRectF::height},
    };
    for (const auto& field : fields) {
        // Copied out of the table, which is local to the constructor while the handlers live as
        // long as the fields.
        const Component component = field.component;
        const Check check = field.check;
        // The check writes the whole rectangle; the field's own value is
        // then already in place.
        HV::Binding<double> value([this, component] { return m_state ? std::invoke(component, m_state->crop()) : 0.0; },
                                  [](const double&) {});
        auto* entry = new VStackTextField(
            field.title, value,
            [this, check, component](double entered) {
                // Without a state there is nothing to check against, and the number is handed back
                // as typed.
                if (!m_state)
                    return entered;
                const QRectF result = check(entered, m_state->crop(), m_state->aspectRatio(), m_state->pictureSize());
                m_state->setCrop(result);
                // Hands back this field's value after the check, which may differ from what was
                // typed.
                return std::invoke(component, result);
            },
            this);
        entry->setAccessibleName(field.title);
        if (state)
            entry->refreshOn(state, &CropEditorState::cropChanged);
        row->addWidget(entry);
        m_fields.append(entry);
    }
}

CropTextFields::~CropTextFields()
{
    // Left to QWidget, the children would be deleted only after m_state is gone. The list is
    // emptied before the first deletion, so fields() shows no dangling pointers meanwhile.
    qDeleteAll(std::exchange(m_fields, {}));
}
