/*
 * Stacks two pages, a progress row and a check box, and lets one answer decide what stays on
 * screen. The constructor either starts a coroutine that asks the encoder registry or, when the
 * format names no encoder, settles the answer itself. Both ways end in setCanDisable(). In the
 * second case answered() is emitted inside the constructor, before a caller can connect, so
 * callers should read canDisableHardwareAcceleration() first.
 */
#include "TalvoUIKit/Editors/HardwareAccelerationToggle.h"

#include "TalvoUIKit/Bundle+TalvoUIKit.h"

#include "TalvoKit/Arguments/EncoderRegistry.h"

#include "HVCoreUI/Bindings/ControlBindings.h"
#include "HVCoreUI/Controls/CircularProgressView.h"

#include "HVCore/Localization/Localized.h"
#include "HVCore/Logging/HVLog.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QStackedLayout>

#include <QCoroTask>

namespace {

// The parameters are taken by value because the coroutine outlives the constructor that starts it;
// references would dangle after the first suspension.
QCoro::Task<> askAvailability(QPointer<HardwareAccelerationToggle> row, QString encoder,
                              std::function<void(HardwareAccelerationToggle&, bool)> answer)
{
    const bool available = co_await EncoderRegistry::isEncoderAvailable(encoder);
    // The row may have been destroyed during the wait, which leaves the QPointer null.
    if (row)
        answer(*row, available);
}

} // namespace

HardwareAccelerationToggle::HardwareAccelerationToggle(VideoFormat& format, QWidget* parent)
    : QWidget(parent), m_format(&format)
{
    const QString title = Localized(QStringLiteral("Use Hardware Acceleration"), HV::Bundle::talvoUIKit());
    m_stack = new QStackedLayout(this);
    m_progressRow = new QWidget(this);
    auto* row = new QHBoxLayout(m_progressRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new QLabel(title, m_progressRow));
    row->addStretch(1);
    row->addWidget(HV::circularProgressView(CircularProgressView::ControlSize::small, m_progressRow), 0, Qt::AlignVCenter);
    m_stack->addWidget(m_progressRow);
    m_toggle = new QCheckBox(title, this);
    HV::bind(m_toggle, HV::Binding<bool>::property(&format, &VideoFormat::isHardwareAccelerationEnabled,
                                                   &VideoFormat::setHardwareAccelerationEnabled))
        ->refreshOn(&format, &Format::changed);
    m_stack->addWidget(m_toggle);
    m_stack->setCurrentWidget(m_progressRow);

    const std::optional<QString> encoder = format.encoderForNonHardwareAcceleratedConversions();
    if (!encoder) {
        HVLog([&] {
            return QString::fromLatin1(format.metaObject()->className())
                   + QStringLiteral(" supports hardware acceleration but does not declare which encoder is used in "
                                    "case of non-accelerated conversions.");
        });
        setCanDisable(true);
        return;
    }
    // Written inside a member function, the lambda may call the private setCanDisable(), which the
    // free coroutine could not.
    askAvailability(this, *encoder, [](HardwareAccelerationToggle& toggle, bool available) { toggle.setCanDisable(available); });
}

// Stores the answer before emitting, so that slots of answered() can already read it. A false
// answer hides the whole widget, whichever page is current.
void HardwareAccelerationToggle::setCanDisable(bool canDisable)
{
    m_canDisable = canDisable;
    if (canDisable)
        m_stack->setCurrentWidget(m_toggle);
    else
        setVisible(false);
    Q_EMIT answered();
}
