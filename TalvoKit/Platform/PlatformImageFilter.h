#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

// A two-component input of a named image filter (a colour temperature and
// tint, a point).
struct ImageFilterVector final
{
    double x = 0.0;
    double y = 0.0;

    bool operator==(const ImageFilterVector&) const = default;
};

// A colour input of a named image filter: red, green and blue as given,
// 0 to 1 for the colours of the sRGB gamut.
struct ImageFilterColor final
{
    double red = 0.0;
    double green = 0.0;
    double blue = 0.0;

    bool operator==(const ImageFilterColor&) const = default;
};

// The input keys the image filters use.
namespace ImageFilterInputKeys {
inline constexpr const char* radius = "inputRadius";
inline constexpr const char* angle = "inputAngle";
inline constexpr const char* brightness = "inputBrightness";
inline constexpr const char* contrast = "inputContrast";
inline constexpr const char* saturation = "inputSaturation";
inline constexpr const char* ev = "inputEV";
inline constexpr const char* intensity = "inputIntensity";
inline constexpr const char* color = "inputColor";
inline constexpr const char* sharpness = "inputSharpness";
inline constexpr const char* scale = "inputScale";
} // namespace ImageFilterInputKeys

// One named image operation with its named inputs, run over libvips: the
// filters of the kit name what they want ("CIGaussianBlur", "CISepiaTone",
// ...) and set its inputs; the renderer of the filter library
// (Imaging/Filters, VipsImageOperations::outputImage) then runs it on a
// picture. Each operation keeps the meaning of its inputs: angles in radians,
// radii and scales in pixels of the picture (the vignette's radius relative
// to the picture's half diagonal), and the neutral values of an operation
// leave the picture as it is. An input that is not set takes the operation's
// own default.
//
// A value type: copying it copies the name and the inputs. Usable from any
// thread.
class PlatformImageFilter final
{
public:
    using Value = std::variant<double, ImageFilterVector, ImageFilterColor>;
    struct Input final
    {
        QString key;
        Value value;

        bool operator==(const Input&) const = default;
    };

    // The operation of that name, without inputs; none for a name no
    // operation has (the name is compared exactly).
    static std::optional<PlatformImageFilter> named(const QString& name);
    // Every name an operation has.
    static QStringList availableNames();

    const QString& name() const { return m_name; }
    // The inputs in the order they were first set.
    const QList<Input>& inputs() const { return m_inputs; }
    std::optional<Value> value(const QString& key) const;
    // Sets an input, replacing its earlier value in place.
    void setValue(const QString& key, Value value);

private:
    explicit PlatformImageFilter(QString name) : m_name(std::move(name)) {}

    QString m_name;
    QList<Input> m_inputs;
};
