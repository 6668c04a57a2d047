#pragma once

#include "TalvoKit/Platform/PlatformImageFilter.h"
#include "TalvoKit/Values/PersistenceKey.h"

#include "HVCore/Concurrency/PointerEquatable.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>
#include <QVariant>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

class ImageFilter;

// A class of the image-filter family as a value known at run time: its
// display name, its stable type identifier and its two initializers. The
// registry lists these; each class has exactly one, so they compare by
// identity.
class ImageFilterClass final
{
public:
    using MakeFunction = std::unique_ptr<ImageFilter> (*)();
    using RestoreFunction = std::unique_ptr<ImageFilter> (*)(const PersistedDictionary& dictionary);

    // The descriptor of a concrete filter class T (see TALVO_IMAGE_FILTER_CLASS).
    template<typename T>
    static const ImageFilterClass& of();

    // The display name, looked up in the kit's string tables at each call.
    QString filterName() const;
    // "com.halvard.filter." and lower-case words joined by dots; stored in
    // presets and helper payloads, never changed.
    const QString& filterTypeID() const { return m_filterTypeID; }
    // A filter at the class's defaults with a fresh id.
    std::unique_ptr<ImageFilter> make() const { return m_make(); }
    // The filter a dictionary form describes; none (logged) without a usable
    // "id". The parameters the class knows are read leniently: a missing or
    // unreadable one is 0.0, not its default. "filterTypeID" is not looked
    // at.
    std::unique_ptr<ImageFilter> make(const PersistedDictionary& dictionary) const { return m_restore(dictionary); }

    bool operator==(const ImageFilterClass& other) const { return this == &other; }

private:
    ImageFilterClass(const char* filterNameKey, QString filterTypeID, MakeFunction make, RestoreFunction restore)
        : m_filterNameKey(filterNameKey), m_filterTypeID(std::move(filterTypeID)), m_make(make), m_restore(restore)
    {}

    const char* m_filterNameKey;
    QString m_filterTypeID;
    MakeFunction m_make;
    RestoreFunction m_restore;
};

// One adjustment of a still picture with its parameter values: a blur, a
// colour or exposure correction, a colour effect, sharpening, noise
// reduction or a stylization. Picture presets keep an ordered chain of them,
// the conversion helper receives the chain in its payload, and the renderer
// (applyingFilters) runs it over a picture.
//
// A filter does no pixel work itself: createFilter() names an operation of
// the libvips layer and sets its inputs. It persists as a dictionary: "id"
// (the UUID as 36 upper-case characters), "filterTypeID" and one number per
// parameter under the parameter's name.
//
// Filters are models of the main thread: one changed() signal tells of every
// real change of a parameter. Two filter objects are never equal, however
// alike; valueHash() compares their contents within one run.
class ImageFilter : public QObject, public PointerEquatable<ImageFilter>
{
    Q_OBJECT

public:
    using Filters = QList<std::shared_ptr<ImageFilter>>;

    // Combines values in the order they are fed, from a seed chosen anew for
    // each run: its results are never stored or sent.
    class Hasher final
    {
    public:
        Hasher();
        void combine(const QString& text);
        // By numeric value: 0.0 and -0.0 alike.
        void combine(double value);
        std::size_t finalize() const;

    private:
        void mix(std::uint64_t value);
        std::uint64_t m_state;
    };

    // A number parameter of a class: its key in the dictionary form (also
    // its name), its default, and the input of the operation it sets (null:
    // the class sets its inputs itself).
    struct NumberParameter final
    {
        const char* key;
        double defaultValue;
        const char* inputKey;
    };

    ~ImageFilter() override;

    // Fixed for the life of the object: fresh from make(), stored from the
    // dictionary form.
    const QUuid& id() const { return m_id; }
    // The class of the filter; each concrete class supplies it.
    virtual const ImageFilterClass& filterClass() const = 0;
    QString filterName() const { return filterClass().filterName(); }
    const QString& filterTypeID() const { return filterClass().filterTypeID(); }

    // A new operation of the libvips layer with every parameter set as its
    // input, owned by the caller; none (logged "Failed to create <name>.")
    // when the layer has no operation of that name. The base names the
    // operation of its class and sets the inputs of its number parameters in
    // declaration order.
    virtual std::optional<PlatformImageFilter> createFilter() const;

    // The dictionary form, new on each call: "id", "filterTypeID", then each
    // parameter in declaration order.
    PersistedDictionary dictionaryRepresentation() const;
    // Feeds the type identifier, then each parameter in declaration order.
    void hash(Hasher& hasher) const;
    // The hash of the type and the parameter values, not of the id.
    std::size_t valueHash() const;
    // One hasher fed by every filter in order: it changes when a filter is
    // added, removed, moved or changed.
    static std::size_t valueHash(const Filters& filters);

    // The filter a dictionary form describes, of the registered class its
    // "filterTypeID" names (exactly); none (logged) without a text
    // identifier, for an identifier no class has, or without a usable "id".
    static std::unique_ptr<ImageFilter> filter(const PersistedDictionary& dictionary);

    // The dictionary as log lines print it.
    static QString printed(const PersistedDictionary& dictionary);

Q_SIGNALS:
    // Emitted after a parameter changed to a different value; never for a
    // write of the value it already had.
    void changed();

protected:
    // One parameter of the dictionary form and of the hash: a number, or the
    // raw text of a choice.
    struct Parameter final
    {
        QString key;
        QVariant value;
    };

    // A fresh id; the number parameters at their defaults. A class with
    // parameters of other kinds gives no numbers and no operation name here
    // and overrides createFilter(), parameters() and restoreParameters().
    ImageFilter(const char* operationName, std::span<const NumberParameter> numbers);

    // The parameters in declaration order; the base gives its numbers.
    virtual QList<Parameter> parameters() const;
    // Reads the parameters from a dictionary form; the base reads its numbers
    // leniently (readNumber).
    virtual void restoreParameters(const PersistedDictionary& dictionary);
    // The base's part of restoring from a dictionary form: the "id". False
    // (logged "No ID in: " and the dictionary) when it is missing, no text or
    // no UUID.
    bool restoreIdentity(const PersistedDictionary& dictionary);

    // A parameter of a dictionary form, read leniently: a number as it is, a
    // numeric text by its reading, anything else or nothing 0.0.
    static double readNumber(const PersistedDictionary& dictionary, const QString& key);

    // The number parameter at a declaration index, and its write: stored,
    // and changed() emitted when it differs numerically.
    double number(std::size_t index) const { return m_numbers[index]; }
    void setNumber(std::size_t index, double value);

    // The operation of that name with the inputs set in order, or none,
    // logged "Failed to create <name>.".
    static std::optional<PlatformImageFilter> makeFilter(const QString& name,
                                                         const QList<PlatformImageFilter::Input>& inputs);

private:
    template<typename T>
    friend std::unique_ptr<ImageFilter> restoreFilter(const PersistedDictionary& dictionary);

    QUuid m_id;
    const char* m_operationName;
    std::span<const NumberParameter> m_numberParameters;
    std::vector<double> m_numbers;
};

template<typename T>
std::unique_ptr<ImageFilter> restoreFilter(const PersistedDictionary& dictionary)
{
    std::unique_ptr<ImageFilter> filter = std::make_unique<T>();
    filter->restoreParameters(dictionary);
    if (!filter->restoreIdentity(dictionary))
        return nullptr;
    return filter;
}

template<typename T>
const ImageFilterClass& ImageFilterClass::of()
{
    static const ImageFilterClass descriptor(
        T::staticFilterNameKey(), QString::fromUtf8(T::staticFilterTypeID()),
        []() -> std::unique_ptr<ImageFilter> { return std::make_unique<T>(); }, &restoreFilter<T>);
    return descriptor;
}

// Declares the class-level members of a concrete filter class: its English
// display name (the key of the string tables) and its type identifier.
#define TALVO_IMAGE_FILTER_CLASS(Class, FilterNameText, FilterTypeIDText)                                      \
public:                                                                                                        \
    static constexpr const char* staticFilterNameKey() { return FilterNameText; }                              \
    static constexpr const char* staticFilterTypeID() { return FilterTypeIDText; }                             \
    const ImageFilterClass& filterClass() const override { return ImageFilterClass::of<Class>(); }             \
                                                                                                               \
private:
