/*
 * Holds the form that the filter families fill, and turns a title, a binding and a range into a
 * slider row that follows the filter.
 */
#include "TalvoUIKit/DocumentEditors/ImageFilterCustomizationsView.h"

#include "TalvoUIKit/Bundle+TalvoUIKit.h"

#include "HVCore/Localization/Localized.h"

#include <QFormLayout>

#include <numbers>

ImageFilterCustomizationsView::ImageFilterCustomizationsView(ImageFilter& filter, QWidget* parent)
    : QWidget(parent), m_filter(&filter)
{
    setObjectName(QStringLiteral("ImageFilterCustomizationsView"));
    m_form = new QFormLayout(this);
    m_form->setContentsMargins(0, 0, 0, 0);
}

HV::Binding<double> ImageFilterCustomizationsView::degrees(const HV::Binding<double>& radians)
{
    constexpr double pi = std::numbers::pi;
    // Both lambdas hold their own copy of the radians binding, so the result may outlive the
    // argument. Typing 45 stores about 0.785.
    return HV::Binding<double>([radians] { return radians.get() * 180.0 / pi; },
                               [radians](const double& shown) { radians.set(shown * pi / 180.0); });
}

DecimalSlider* ImageFilterCustomizationsView::addRow(const char* title, const HV::Binding<double>& value,
                                                     DecimalSlider::Range range)
{
    auto* slider = new DecimalSlider(Localized(QString::fromUtf8(title), HV::Bundle::talvoUIKit()), value, range, this);
    slider->setObjectName(QString::fromUtf8(title));
    // Shows values set elsewhere; the filter must still exist when a row is added.
    slider->refreshOn(m_filter.data(), &ImageFilter::changed);
    slider->addTo(m_form);
    return slider;
}
