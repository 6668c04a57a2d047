#include "TalvoKit/Platform/PlatformImageFilter.h"

#include "TalvoKit/Platform/VipsImageOperations.h"
#include "TalvoKit/Platform/VipsImaging.h"

#include "HVCore/Logging/HVLog.h"

using vips::VImage;

std::optional<PlatformImageFilter> PlatformImageFilter::named(const QString& name)
{
    if (!VipsImageOperations::operation(name))
        return std::nullopt;
    return PlatformImageFilter(name);
}

QStringList PlatformImageFilter::availableNames()
{
    return VipsImageOperations::operationNames();
}

std::optional<PlatformImageFilter::Value> PlatformImageFilter::value(const QString& key) const
{
    for (const Input& input : m_inputs)
        if (input.key == key)
            return input.value;
    return std::nullopt;
}

void PlatformImageFilter::setValue(const QString& key, Value value)
{
    for (Input& input : m_inputs) {
        if (input.key == key) {
            input.value = std::move(value);
            return;
        }
    }
    m_inputs.append({key, std::move(value)});
}

std::optional<VImage> PlatformImageFilter::outputImage(const VImage& input) const
{
    const VipsImageOperations::Operation* operation = VipsImageOperations::operation(m_name);
    if (!operation || !VipsImaging::start() || !input.get_image())
        return std::nullopt;
    try {
        VImage output = (*operation)(input, VipsImageOperations::Inputs(*this));
        if (output.width() != input.width() || output.height() != input.height() || output.bands() != input.bands())
            return std::nullopt;
        return output;
    } catch (const std::exception& error) {
        HVLog([&] { return m_name + QStringLiteral(" failed: ") + VipsImaging::errorText(error); });
        return std::nullopt;
    }
}
