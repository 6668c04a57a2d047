/*
 * Edits the encoder name and argument text of one custom format, video or audio, through a shared
 * private constructor. The public constructors reduce their format to two string bindings and a
 * flag that selects the encoder set, so the rest of the class does not depend on the format's
 * type. The encoder names arrive later: loadEncoders() waits for the registry, then hands a sorted
 * list to setEncoders(), which makes the picker ask for its entries again.
 */
#include "TalvoUIKit/Editors/FullyCustomFormatView.h"

#include "TalvoUIKit/Bundle+TalvoUIKit.h"
#include "TalvoUIKit/Editors/OptionPickerRow.h"

#include "TalvoKit/Arguments/EncoderRegistry.h"

#include "HVCoreUI/Bindings/ControlBindings.h"

#include "HVCore/Localization/Localized.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPointer>

#include <QCoroTask>

#include <algorithm>

namespace {

QString localized(const char* key)
{
    return Localized(QString::fromUtf8(key), HV::Bundle::talvoUIKit());
}

// The view is passed as a QPointer by value, so the coroutine keeps its own copy and can tell
// after the wait whether the view still exists.
QCoro::Task<> loadEncoders(QPointer<FullyCustomFormatView> view, bool video,
                           std::function<void(FullyCustomFormatView&, QStringList)> store)
{
    const std::shared_ptr<const EncoderRegistry> registry = co_await EncoderRegistry::shared();
    if (!view)
        co_return;
    // The set is only referred to, not copied; the local shared pointer keeps the registry that
    // owns it alive.
    const QSet<QString>& names = video ? registry->videoEncoders() : registry->audioEncoders();
    // A QSet has no fixed order, so the names are copied to a list for sorting.
    QStringList sorted(names.cbegin(), names.cend());
    // Encoder names are ASCII: plain comparison is byte order.
    std::sort(sorted.begin(), sorted.end());
    store(*view, sorted);
}

// Binds a plain string member, which is read and assigned directly, without a setter. Once the
// format is gone, reads give an empty string and writes are dropped.
template<typename F>
HV::Binding<QString> field(F& format, QString F::*member)
{
    const QPointer<Format> guarded(&format);
    // Capturing the reference refers to the format itself, not to the parameter, so the lambdas
    // can outlive this call. The guard is checked before each access.
    return HV::Binding<QString>([guarded, &format, member] { return guarded ? format.*member : QString(); },
                                [guarded, &format, member](const QString& value) {
                                    if (guarded)
                                        format.*member = value;
                                });
}

} // namespace

FullyCustomFormatView::FullyCustomFormatView(FullyCustomVideoPreset::FullyCustomVideoFormat& format, QWidget* parent)
    : FullyCustomFormatView(localized("Video"), true, field(format, &FullyCustomVideoPreset::FullyCustomVideoFormat::encoder),
                            field(format, &FullyCustomVideoPreset::FullyCustomVideoFormat::arguments), parent)
{
}

FullyCustomFormatView::FullyCustomFormatView(FullyCustomVideoPreset::FullyCustomAudioFormat& format, QWidget* parent)
    : FullyCustomFormatView(localized("Audio"), false, field(format, &FullyCustomVideoPreset::FullyCustomAudioFormat::encoder),
                            field(format, &FullyCustomVideoPreset::FullyCustomAudioFormat::arguments), parent)
{
}

FullyCustomFormatView::FullyCustomFormatView(const QString& header, bool video, HV::Binding<QString> encoder,
                                             HV::Binding<QString> arguments, QWidget* parent)
    : EditorSection(header, parent)
{
    // The callback reads m_encoders anew each time it is asked, which is why a later refresh is
    // enough to show the loaded names.
    m_encoder = new OptionPickerRow(localized("Encoder"), std::function<QList<OptionPickerRow::Entry<QString>>()>([this] {
                                        QList<OptionPickerRow::Entry<QString>> entries;
                                        for (const QString& name : m_encoders)
                                            entries.append({name, name});
                                        return entries;
                                    }),
                                    encoder, this);
    m_encoder->setObjectName(QStringLiteral("Encoder"));
    m_encoder->addTo(form());
    m_arguments = new QLineEdit(this);
    m_arguments->setObjectName(QStringLiteral("Arguments"));
    m_arguments->setAccessibleName(localized("Arguments"));
    HV::bind(m_arguments, std::move(arguments));
    form()->addRow(localized("Arguments"), m_arguments);
    // Started last because setEncoders() uses m_encoder, which must exist by the time the list is
    // delivered.
    loadEncoders(this, video, [](FullyCustomFormatView& view, QStringList names) { view.setEncoders(std::move(names)); });
}

void FullyCustomFormatView::setEncoders(QStringList encoders)
{
    // The list and the flag are set before the refresh and the signal, so the picker and any
    // listener see the finished state.
    m_encoders = std::move(encoders);
    m_loaded = true;
    m_encoder->refresh();
    Q_EMIT encodersLoaded();
}
