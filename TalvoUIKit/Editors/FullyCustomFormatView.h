#pragma once

#include "TalvoUIKit/Editors/EditorSection.h"

#include "TalvoKit/Presets/FullyCustomVideoPreset.h"

#include "HVCoreUI/Bindings/Binding.h"

#include <QStringList>

class OptionPickerRow;
class QLineEdit;

// The encoder section of a fully custom format, headed "Video" for the
// video format and "Audio" for the audio format: the "Encoder" picker over
// the encoders the FFmpeg program in use offers for that kind (with
// "copy"), by name in byte order, and the format's "Arguments". The list is
// loaded from the shared encoder registry each time a section is made; until
// it comes, and after a listing that failed, the picker is empty while the
// stored encoder stays and the arguments still edit. A section that is gone
// when the list comes is left alone. Nothing is checked.
class FullyCustomFormatView final : public EditorSection
{
    Q_OBJECT

public:
    explicit FullyCustomFormatView(FullyCustomVideoPreset::FullyCustomVideoFormat& format, QWidget* parent = nullptr);
    explicit FullyCustomFormatView(FullyCustomVideoPreset::FullyCustomAudioFormat& format, QWidget* parent = nullptr);

    // The encoders offered, once loaded.
    const QStringList& encoders() const { return m_encoders; }
    bool isLoaded() const { return m_loaded; }
    OptionPickerRow* encoder() const { return m_encoder; }
    QLineEdit* arguments() const { return m_arguments; }

Q_SIGNALS:
    // Emitted when the list came (also an empty one).
    void encodersLoaded();

private:
    FullyCustomFormatView(const QString& header, bool video, HV::Binding<QString> encoder, HV::Binding<QString> arguments,
                          QWidget* parent);
    void setEncoders(QStringList encoders);

    QStringList m_encoders;
    bool m_loaded = false;
    OptionPickerRow* m_encoder = nullptr;
    QLineEdit* m_arguments = nullptr;
};
