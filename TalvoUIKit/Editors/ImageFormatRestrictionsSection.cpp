/*
 * Binds three restrictions of an image format to controls: scaling, file-size limit and, where
 * supported, the choice to meet the limit by compression. Each control writes through its own
 * binding, and the format's changed() signal brings the controls up to date again. The same signal
 * drives refresh(), which shows or hides the compression block, so setting or clearing the limit
 * in the view above takes effect on the block through the format, not through a direct link
 * between the two.
 */
#include "TalvoUIKit/Editors/ImageFormatRestrictionsSection.h"

#include "TalvoUIKit/Bundle+TalvoUIKit.h"
#include "TalvoUIKit/Editors/Constants.h"
#include "TalvoUIKit/Editors/EditorFonts.h"
#include "TalvoUIKit/Editors/FileSizeRestrictionView.h"
#include "TalvoUIKit/Editors/ScalingView.h"
#include "TalvoUIKit/Editors/WrappedLabel.h"

#include "HVCoreUI/Bindings/ControlBindings.h"

#include "HVCore/Localization/Localized.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QVBoxLayout>

namespace {

QString localized(const char* key)
{
    return Localized(QString::fromUtf8(key), HV::Bundle::talvoUIKit());
}

} // namespace

ImageFormatRestrictionsSection::ImageFormatRestrictionsSection(BitmapImageFormat& format, QWidget* parent)
    : EditorSection(localized("Restrictions"), parent), m_format(&format)
{
    m_scaling = new ScalingView(HV::Binding<std::optional<Scaling>>::property(&format, &BitmapImageFormat::scaling,
                                                                              &BitmapImageFormat::setScaling),
                                false, this);
    m_scaling->refreshOn(&format, &Format::changed);
    form()->addRow(m_scaling);

    // The format keeps the limit as an optional int while the view edits an optional qint64, hence
    // the conversion around the binding.
    m_fileSizeRestriction = new FileSizeRestrictionView(
        MediaFile::FileType::picture,
        HV::Bindings::convert<qint64>(HV::Binding<std::optional<int>>::property(
            &format, &BitmapImageFormat::fileSizeRestriction, &BitmapImageFormat::setFileSizeRestriction)),
        Constants::FileSizeRestriction::defaultFileSize, Constants::FileSizeRestriction::allowedRange, false, this);
    m_fileSizeRestriction->refreshOn(&format, &Format::changed);
    form()->addRow(m_fileSizeRestriction);

    // Asked once, at construction. For other formats the block and its check box stay null and no
    // connection to refresh() is made.
    if (format.supportsScalableCompression()) {
        // The check box and its explanation share one container, so a single setVisible() covers
        // both.
        m_scalableCompression = new QWidget(this);
        auto* column = new QVBoxLayout(m_scalableCompression);
        column->setContentsMargins(0, 0, 0, 0);
        m_compressionToggle = new QCheckBox(localized("Restrict File Size by Compression"), m_scalableCompression);
        HV::bind(m_compressionToggle,
                 HV::Binding<bool>::property(&format, &BitmapImageFormat::fileSizeRestrictionUsesCompression,
                                             &BitmapImageFormat::setFileSizeRestrictionUsesCompression))
            ->refreshOn(&format, &Format::changed);
        column->addWidget(m_compressionToggle);
        auto* explanation = new WrappedLabel(localized("By default, file size restriction will downscale the image until it "
                                                 "reaches the desired file size. Doing so by compression keeps the "
                                                 "image resolution and increases compression instead."),
                                       m_scalableCompression);
        explanation->setFont(TalvoUIKit::subheadlineFont(explanation->font()));
        column->addWidget(explanation);
        form()->addRow(m_scalableCompression);
        connect(&format, &Format::changed, this, &ImageFormatRestrictionsSection::refresh);
    }
    // Sets the starting visibility, as changed() has not been emitted for this section yet.
    refresh();
}

// The test is whether a limit is present, not how large it is. Once the format is gone, the
// QPointer is null and the block is hidden.
void ImageFormatRestrictionsSection::refresh()
{
    if (m_scalableCompression != nullptr)
        m_scalableCompression->setVisible(m_format && m_format->fileSizeRestriction().has_value());
}
