#pragma once

#include "TalvoKit/Platform/QuartzFilter.h"
#include "TalvoKit/Presets/Preset.h"
#include "TalvoKit/Values/Scaling.h"

#include <optional>

// The base of the presets that write PDF documents through the conversion
// helper: PDF inputs, ".pdf", stitching. Stores nothing of its own.
class PDFBasePreset : public Preset
{
    Q_OBJECT

public:
    MediaFile::FileType outputFileType() const override { return MediaFile::FileType::pdf; }
    bool canHandleMedia(MediaFile::FileType type) const override { return type == MediaFile::FileType::pdf; }
    FeatureSet customizableFeatureSet() override { return {Feature::stitching}; }
    std::optional<QString> pathExtension() override { return QStringLiteral("pdf"); }
    bool supportsStitching() const override { return true; }

protected:
    using Preset::Preset;
};

// Applies one PDF filter (QuartzFilter) to a PDF document: the helper's
// "applyPDFFilter" with the filter file's path in the payload, for the first
// input only. Stores the filter's own name under "QuartzFilterName"; a
// dictionary without a name, or with one that no available filter has, makes
// no preset (logged), so the registry drops it.
class PDFFilterPreset final : public PDFBasePreset
{
    Q_OBJECT
    TALVO_PRESET_CLASS("PDFFilterPreset", "com.halvard.pdf.filter")

public:
    // The first available filter.
    PDFFilterPreset(QString identifier, QString name);

    // None only when no filter is available at all.
    const std::optional<QuartzFilter>& filter() const { return m_filter; }
    void setFilter(QuartzFilter filter);

    std::unique_ptr<ArgumentBuilder> createArgumentBuilder(const MediaFiles& files,
                                                           const GroupCustomizations& customizations,
                                                           const QUrl& destination) override;
    PersistedDictionary dictionaryRepresentation() override;
    // The base reset and the first available filter.
    void reset() override;

Q_SIGNALS:
    void filterChanged();

protected:
    bool restore(const PersistedDictionary& dictionary) override;

private:
    std::optional<QuartzFilter> m_filter;
};

// Makes one PDF of still pictures ("createPDF", with the resolution, the
// picture scaling and the password) or merges PDF documents ("mergePDF",
// with the password), all inputs in order.
//
// The password is a secret: it lives in the user's secret store (one item a
// preset identifier, written on each change, removed with the preset),
// never in the dictionary, the settings, a backup, an exported preset, a
// command line or a log. It reaches the helper on its standard input; its
// argument is "-" then, and "" without a password. A "Password" that an
// older dictionary still holds moves to the secret store on loading, and the
// registry writes the dictionary again without it. A read-only kit keeps
// such a password in memory only.
class PDFPreset final : public PDFBasePreset
{
    Q_OBJECT
    TALVO_PRESET_CLASS("PDFPreset", "com.halvard.pdf")

public:
    // The secret store's service of the passwords; the account is the
    // preset's identifier.
    static QString passwordService() { return QStringLiteral("com.halvard.Talvo.PDFPassword"); }

    PDFPreset(QString identifier, QString name);

    bool canHandleMedia(MediaFile::FileType type) const override;

    int dpi() const { return m_dpi; }
    void setDPI(int dpi);
    // Read from the secret store on first use; empty: none.
    const QString& password() const;
    void setPassword(const QString& password);
    // None: the group's scaling applies, if any.
    const std::optional<Scaling>& scaling() const { return m_scaling; }
    void setScaling(std::optional<Scaling> scaling);

    std::unique_ptr<ArgumentBuilder> createArgumentBuilder(const MediaFiles& files,
                                                           const GroupCustomizations& customizations,
                                                           const QUrl& destination) override;
    PersistedDictionary dictionaryRepresentation() override;
    // Metadata copy on, no password, 72 dpi, no scaling.
    void reset() override;
    void removeStoredSecrets() override;

Q_SIGNALS:
    void dpiChanged();
    void passwordChanged();
    void scalingChanged();

protected:
    bool restore(const PersistedDictionary& dictionary) override;

private:
    int m_dpi = 72;
    mutable std::optional<QString> m_password; // none: not read from the store yet
    std::optional<Scaling> m_scaling;
};

namespace PDFPresetKeys {
inline const PersistenceKey<QString> quartzFilterName{QStringLiteral("QuartzFilterName")};
inline const PersistenceKey<int> dpi{QStringLiteral("ZQDPI")};
inline const PersistenceKey<QVariantMap> scaling{QStringLiteral("Scaling")};
// Read from older dictionaries only; never written.
inline const PersistenceKey<QString> password{QStringLiteral("Password")};
} // namespace PDFPresetKeys
