/*
 * Puts one slider on the compression binding of the format it was given and ties it to that
 * format's signal.
 */
#include "TalvoUIKit/Editors/CompressionView.h"

#include "TalvoUIKit/Bundle+TalvoUIKit.h"
#include "TalvoUIKit/Editors/IntegralSlider.h"

#include "HVCore/Localization/Localized.h"

#include <QVBoxLayout>

CompressionView::CompressionView(FormatWithCompression format, QWidget* parent)
    : QWidget(parent), m_format(std::move(format))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // From here on m_format must be used, since the parameter was moved from.
    m_slider = new IntegralSlider(Localized(QStringLiteral("Compression (%)"), HV::Bundle::talvoUIKit()),
                                  m_format.compressionBinding(), 1, {0, 100}, this);
    // Without a format there is no signal to follow.
    if (m_format.format() != nullptr)
        m_slider->refreshOn(m_format.format(), &Format::changed);
    layout->addWidget(m_slider);
}
