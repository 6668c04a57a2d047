/*
 * Connects a text field to an integer binding through a tie, which writes the field's text from
 * the stored number and parses committed text back.
 */
#include "TalvoUIKit/Editors/IntegerFieldTie.h"

#include "TalvoUIKit/Editors/NumberField.h"
#include "TalvoUIKit/Editors/NumberTexts.h"

#include "HVCoreUI/Bindings/ControlBindings.h"

namespace TalvoUIKit {

HV::ControlTie* bindInteger(NumberField* field, HV::Binding<qint64> value, std::function<bool(qint64)> accepts)
{
    auto* tie = new HV::ControlTie(field, [field, value] { field->setText(NumberTexts::integerText(value.get())); });
    QObject::connect(field, &NumberField::committed, tie, [tie, value, accepts](const QString& text) {
        const std::optional<qint64> typed = NumberTexts::integerValue(text);
        if (typed && (!accepts || accepts(*typed)))
            value.set(*typed);
        // Runs after accepted and refused text alike, so a typed "abc" is replaced by the stored
        // number.
        tie->refresh();
    });
    QObject::connect(field, &NumberField::localeChanged, tie, &HV::ControlTie::refresh);
    tie->refresh();
    return tie;
}

} // namespace TalvoUIKit
