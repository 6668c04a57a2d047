#pragma once

#include "TalvoKit/Presets/Preset.h"

#include "HVCore/Logging/HVError.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>
#include <vector>

// Reading a preset file ("*.talvoPresets"): a property list (XML, binary or
// the OpenStep text form) whose root dictionary holds "ZQPresets", an array
// of preset dictionaries as the registry stores them. The file is outside
// input: it is held to the backup's size and shape limits before any parser
// sees it. Main thread.
namespace PresetFileImport {

// The file is a property list of the wrong shape.
class ImportError final : public HVError
{
public:
    enum class Kind { invalidFormat };
    explicit ImportError(Kind kind = Kind::invalidFormat);
    Kind kind() const { return m_kind; }

private:
    Kind m_kind;
};

// What a file gave: the presets rebuilt from it, in file order, not added
// to any registry, and how many entries could not be rebuilt.
struct ImportedPresets final
{
    std::vector<std::unique_ptr<Preset>> presets;
    int missingCount = 0;
};

// The entries of the file's data. Throws ImportError for data above the
// size limit, beyond the shape limits or of the wrong shape (a root that is
// no dictionary, no "ZQPresets", or one that is not an array of
// dictionaries), CodingError for data that is no property list.
QList<PersistedDictionary> entries(const QByteArray& data);

// Each entry rebuilt by the registry (which logs why one fails). An entry
// whose identifier one of the taken presets or an earlier entry already has
// gets a fresh one, so the registry never holds two presets of one
// identifier; a name that one of them bears gets the first free
// "<name> 1", "<name> 2", ... (the add sheet's rule).
ImportedPresets rebuild(QList<PersistedDictionary> entries, const QList<Preset*>& taken);

// The file read and rebuilt; throws FileOperationError for a file that
// cannot be read, else what entries() throws.
ImportedPresets read(const QString& path, const QList<Preset*>& taken);

} // namespace PresetFileImport
