/*
 * When one of five fatal signals arrives, a report of the dying process is written to a file from
 * data laid out beforehand. install() fills the static texts, time offset and page size, warms up
 * the unwinder and sets the handler last, so the handler finds everything ready. handleCrash()
 * then opens the file, reads the memory map into static tables, and streams a header line and a
 * body through a small buffer. The body resolves each frame against those tables, so they must be
 * read first. Two atomic flags limit the process to one installation and one report.
 */
#include "HVCoreUI/Support/CrashReportWriter.h"

#include "HVCore/Application/ApplicationSetup.h"
#include "HVCore/Logging/HVLog.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <ctime>

#include <elf.h>
#include <execinfo.h>
#include <fcntl.h>
#include <link.h>
#include <sys/syscall.h>
#include <ucontext.h>
#include <unistd.h>

namespace {

// Everything the handler reads, made by install(): no allocation, no locks
// and no Qt once a signal arrives.
struct Prepared
{
    char folder[4096];
    char processName[256];
    char identifier[256];
    char version[128];
    char build[128];
    // Local time minus UTC when the handler was installed, in seconds.
    long utcOffset;
    // Used as a mask in findSymbol(), so it must be a power of two: 4096 - 1 gives 0xfff, the bits
    // to clear.
    long pageSize;
};

// Written by install() before the handlers are set, and only read afterwards.
Prepared prepared;
std::atomic<bool> installed{false};
// Set by the first crash and not cleared again, so a later entry into the handler skips the
// report.
std::atomic<bool> handling{false};

constexpr int handledSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};

// The alternate stack, so that a stack overflow of the main thread is
// reported too.
alignas(16) char alternateStack[64 * 1024];

// /proc/self/maps at the moment of the crash, and the files mapped in it.
char mapsText[512 * 1024];
// One mapped file as the half-open range from start to end. The path points into mapsText, so it
// holds only while that buffer is left as readImages() made it.
struct Image
{
    uintptr_t start;
    uintptr_t end;
    const char* path;
};
Image images[2048];
int imageCount = 0;

// A deeper stack is cut here: runaway recursion shows its innermost 256 frames at most, the
// handler's own included. The array is static to spare the alternate stack its 2048 bytes of
// 64-bit pointers.
constexpr int maximumFrames = 256;
void* frames[maximumFrames];

// Cuts the text to capacity - 1 bytes and ends it with a null, so the handler can rely on
// strlen(). The capacity must be at least 1, or the subtraction wraps around.
void copy(char* target, size_t capacity, const QByteArray& text)
{
    const size_t length = std::min(size_t(text.size()), capacity - 1);
    std::memcpy(target, text.constData(), length);
    target[length] = '\0';
}

// The names are literals, so nothing is allocated. A signal added to handledSignals without a case
// here would be reported as "SIGNAL".
const char* signalName(int signal)
{
    switch (signal) {
    case SIGSEGV:
        return "SIGSEGV";
    case SIGBUS:
        return "SIGBUS";
    case SIGILL:
        return "SIGILL";
    case SIGFPE:
        return "SIGFPE";
    case SIGABRT:
        return "SIGABRT";
    default:
        return "SIGNAL";
    }
}

// Buffered writing to a file descriptor with write(2) alone.
class Output final
{
public:
    // The descriptor is borrowed: the caller closes it. There is no flush on destruction, so the
    // caller must flush() before closing or lose up to the last 4096 bytes.
    explicit Output(int descriptor) : m_descriptor(descriptor) {}

    void text(const char* text) { bytes(text, std::strlen(text)); }
    void bytes(const char* data, size_t length)
    {
        for (size_t index = 0; index < length; ++index) {
            if (m_used == sizeof(m_buffer))
                flush();
            m_buffer[m_used++] = data[index];
        }
    }
    void character(char value) { bytes(&value, 1); }
    // Collects the digits from the lowest up, pads with zeros, then writes them backwards: 5 with
    // two minimum digits is stored as "5", "0" and comes out as "05". The 32 places are enough for
    // 64 bits in base 10 (20 digits) or 16 (16 digits), but not in base 2.
    void number(unsigned long long value, unsigned base = 10, int minimumDigits = 1)
    {
        char digits[32];
        int count = 0;
        do {
            digits[count++] = "0123456789abcdef"[value % base];
            value /= base;
        } while (value != 0 && count < 32);
        while (count < minimumDigits && count < 32)
            digits[count++] = '0';
        while (count > 0)
            character(digits[--count]);
    }
    void hex(unsigned long long value)
    {
        text("0x");
        number(value, 16);
    }
    // A JSON string: quotes, backslashes and control characters escaped.
    void string(const char* value)
    {
        character('"');
        for (const char* at = value; *at != '\0'; ++at) {
            const auto byte = static_cast<unsigned char>(*at);
            if (byte == '"' || byte == '\\') {
                character('\\');
                character(char(byte));
            } else if (byte < 0x20) {
                text("\\u00");
                number(byte, 16, 2);
            } else {
                character(char(byte));
            }
        }
        character('"');
    }
    void flush()
    {
        // write(2) may take only part of the data, so the loop goes on from where it stopped, and
        // an interrupted call is repeated.
        size_t written = 0;
        while (written < m_used) {
            const ssize_t result = ::write(m_descriptor, m_buffer + written, m_used - written);
            if (result < 0 && errno == EINTR)
                continue;
            if (result <= 0)
                break;
            written += size_t(result);
        }
        // Emptied even after a failed write: bytes() counts on free space after a flush. What
        // could not be written is dropped, and the crash handling goes on.
        m_used = 0;
    }

private:
    int m_descriptor;
    char m_buffer[4096];
    size_t m_used = 0;
};

// The calendar day of a count of days since 1970-01-01 (proleptic Gregorian).
void civilFromDays(long long days, long long& year, unsigned& month, unsigned& day)
{
    // Counts from 1 March of year 0 instead, so that a leap day is the last day of its year. Day 0
    // becomes 719468, which lies in era 4 with day 135080 of that era.
    days += 719468;
    // An era is 400 years, or 146097 days. Division truncates towards zero, so negative counts are
    // shifted first: day -1 gives -146097 / 146097 = -1, not 0.
    const long long era = (days >= 0 ? days : days - 146096) / 146097;
    const auto dayOfEra = unsigned(days - era * 146097);
    // Takes out the leap days before dividing by 365: for day 135080 it is (135080 - 92 + 3 - 0) /
    // 365 = 369. The next line then leaves day 306 of that year.
    const unsigned yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // Months count from March as 0, and five of them in a row last 153 days. Day 306 gives 1532 /
    // 153 = 10, which is January, and the day is 306 - 306 + 1 = 1.
    const unsigned shiftedMonth = (5 * dayOfYear + 2) / 153;
    day = dayOfYear - (153 * shiftedMonth + 2) / 5 + 1;
    month = shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9;
    // January and February close the shifted year, so they belong to the next calendar year: 369 +
    // 1600 + 1 = 1970.
    year = (long long)(yearOfEra) + era * 400 + (month <= 2 ? 1 : 0);
}

struct LocalTime
{
    long long year;
    unsigned month, day, hour, minute, second;
};

// Plain arithmetic on the prepared offset, as the C library's local time functions may take locks
// or load zone data. A change of the offset while the process runs is not seen.
LocalTime localTime(time_t now)
{
    const long long local = (long long)(now) + prepared.utcOffset;
    long long days = local / 86400;
    long long seconds = local % 86400;
    // Keeps the time of day within 0 to 86399 before the epoch: time 0 at an offset of -3600 gives
    // -3600 seconds, corrected to 82800 on day -1, or 23:00 of the day before.
    if (seconds < 0) {
        seconds += 86400;
        --days;
    }
    LocalTime time{};
    civilFromDays(days, time.year, time.month, time.day);
    time.hour = unsigned(seconds / 3600);
    time.minute = unsigned(seconds / 60 % 60);
    time.second = unsigned(seconds % 60);
    return time;
}

// Moves the caller's pointer to the first character that is not a lower-case hexadecimal digit:
// "1a-2b" returns 26 and leaves it on the "-". Without digits the result is 0 and the pointer
// stays.
uintptr_t parseHex(const char*& at)
{
    uintptr_t value = 0;
    while (true) {
        const char character = *at;
        if (character >= '0' && character <= '9')
            value = value * 16 + uintptr_t(character - '0');
        else if (character >= 'a' && character <= 'f')
            value = value * 16 + uintptr_t(character - 'a' + 10);
        else
            return value;
        ++at;
    }
}

// The files mapped into the process, each from its first mapping to its
// last, in the order of /proc/self/maps.
void readImages()
{
    // With no image listed, as after a failed open, frames are still reported, by address alone.
    imageCount = 0;
    const int descriptor = ::open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return;
    size_t length = 0;
    // The kernel hands the file out in pieces, so it is read until its end or until the buffer is
    // full, with one byte kept for the closing null.
    while (length < sizeof(mapsText) - 1) {
        const ssize_t result = ::read(descriptor, mapsText + length, sizeof(mapsText) - 1 - length);
        if (result < 0 && errno == EINTR)
            continue;
        if (result <= 0)
            break;
        length += size_t(result);
    }
    ::close(descriptor);
    mapsText[length] = '\0';
    char* line = mapsText;
    while (*line != '\0' && imageCount < int(std::size(images))) {
        char* end = std::strchr(line, '\n');
        // Ending the line in place makes the path a string of its own without copying it.
        if (end != nullptr)
            *end = '\0';
        const char* at = line;
        const uintptr_t start = parseHex(at);
        if (*at == '-')
            ++at;
        const uintptr_t stop = parseHex(at);
        // The path is the first "/" after the five fields.
        const char* path = std::strchr(at, '/');
        if (path != nullptr) {
            // Only the entry before is compared. Lines without a path add nothing, so an anonymous
            // gap between two mappings of a file falls inside its range, while a file that appears
            // again after another one gets a second entry.
            if (imageCount > 0 && std::strcmp(images[imageCount - 1].path, path) == 0)
                images[imageCount - 1].end = stop;
            else
                images[imageCount++] = Image{start, stop, path};
        }
        if (end == nullptr)
            break;
        line = end + 1;
    }
}

// The index returned is also the position in the report's "usedImages". It is -1 for an address in
// no listed file, such as generated code in anonymous memory.
int imageIndex(uintptr_t address)
{
    for (int index = 0; index < imageCount; ++index) {
        if (address >= images[index].start && address < images[index].end)
            return index;
    }
    return -1;
}

const char* baseName(const char* path)
{
    const char* slash = std::strrchr(path, '/');
    return slash != nullptr ? slash + 1 : path;
}

// The exported function of the image's dynamic symbol table that holds the
// address: it reads only the image's own mapped headers and tables.
bool findSymbol(const Image& image, uintptr_t address, const char*& name, uintptr_t& offset)
{
    const auto* header = reinterpret_cast<const ElfW(Ehdr)*>(image.start);
    // Data files are mapped too, so the size and the ELF magic are checked before any other header
    // field is used.
    if (image.end - image.start < sizeof(ElfW(Ehdr)) || std::memcmp(header->e_ident, ELFMAG, SELFMAG) != 0)
        return false;
    const auto* programHeaders = reinterpret_cast<const ElfW(Phdr)*>(image.start + header->e_phoff);
    bool haveLoad = false;
    uintptr_t bias = 0;
    for (int index = 0; index < header->e_phnum && !haveLoad; ++index) {
        if (programHeaders[index].p_type == PT_LOAD) {
            // The bias is what the loader added to the addresses in the file. A library whose
            // first segment is at 0 gets its start address; a program linked to 0x400000 and
            // mapped there gets 0. The segment address is rounded down because mappings begin at a
            // page.
            bias = image.start - (programHeaders[index].p_vaddr & ~uintptr_t(prepared.pageSize - 1));
            haveLoad = true;
        }
    }
    const ElfW(Dyn)* dynamic = nullptr;
    for (int index = 0; index < header->e_phnum; ++index) {
        if (programHeaders[index].p_type == PT_DYNAMIC)
            dynamic = reinterpret_cast<const ElfW(Dyn)*>(bias + programHeaders[index].p_vaddr);
    }
    if (!haveLoad || dynamic == nullptr)
        return false;
    // The loader relocates these entries in place; an image it did not
    // relocate still holds offsets.
    const auto absolute = [bias](uintptr_t value) { return value < bias ? value + bias : value; };
    const ElfW(Sym)* symbols = nullptr;
    const char* strings = nullptr;
    size_t stringsSize = 0;
    const uint32_t* hash = nullptr;
    const uint32_t* gnuHash = nullptr;
    for (const ElfW(Dyn)* entry = dynamic; entry->d_tag != DT_NULL; ++entry) {
        switch (entry->d_tag) {
        case DT_SYMTAB:
            symbols = reinterpret_cast<const ElfW(Sym)*>(absolute(entry->d_un.d_ptr));
            break;
        case DT_STRTAB:
            strings = reinterpret_cast<const char*>(absolute(entry->d_un.d_ptr));
            break;
        case DT_STRSZ:
            stringsSize = entry->d_un.d_val;
            break;
        case DT_HASH:
            hash = reinterpret_cast<const uint32_t*>(absolute(entry->d_un.d_ptr));
            break;
        case DT_GNU_HASH:
            gnuHash = reinterpret_cast<const uint32_t*>(absolute(entry->d_un.d_ptr));
            break;
        default:
            break;
        }
    }
    if (symbols == nullptr || strings == nullptr)
        return false;
    size_t count = 0;
    if (hash != nullptr) {
        // The second word of this table is its chain count, which equals the number of symbols.
        // The symbol table itself does not store its length.
        count = hash[1];
    } else if (gnuHash != nullptr) {
        // This table gives no symbol count, so it is worked out from the highest bucket. Four
        // header words and the bloom filter, in words of address size, come before the buckets,
        // and the chains follow them.
        const uint32_t bucketCount = gnuHash[0];
        const uint32_t firstSymbol = gnuHash[1];
        const uint32_t bloomSize = gnuHash[2];
        const auto* buckets = reinterpret_cast<const uint32_t*>(reinterpret_cast<const ElfW(Addr)*>(gnuHash + 4) + bloomSize);
        const uint32_t* chains = buckets + bucketCount;
        uint32_t last = 0;
        for (uint32_t bucket = 0; bucket < bucketCount; ++bucket)
            last = std::max(last, buckets[bucket]);
        // Empty buckets hold 0, so this means that no symbol is hashed and only those before the
        // first hashed one remain.
        if (last < firstSymbol) {
            count = firstSymbol;
        } else {
            // A chain's last entry has its low bit set. With firstSymbol 10 and a highest bucket
            // of 25, the walk starts at chains[15]; if it ends at symbol 27, the count is 28.
            while ((chains[last - firstSymbol] & 1) == 0)
                ++last;
            count = last + 1;
        }
    }
    const ElfW(Sym)* best = nullptr;
    for (size_t index = 0; index < count; ++index) {
        const ElfW(Sym)& symbol = symbols[index];
        // Imported functions have no address in this image, and data symbols would give misleading
        // names.
        if (ELF64_ST_TYPE(symbol.st_info) != STT_FUNC || symbol.st_shndx == SHN_UNDEF || symbol.st_value == 0)
            continue;
        const uintptr_t start = bias + symbol.st_value;
        // A symbol of size 0 still matches its own first byte. The first match wins, so of several
        // names for one address the earliest in the table is reported.
        if (address >= start && address < start + std::max<uintptr_t>(symbol.st_size, 1) && symbol.st_name < stringsSize) {
            best = &symbol;
            break;
        }
    }
    if (best == nullptr)
        return false;
    name = strings + best->st_name;
    offset = address - (bias + best->st_value);
    return true;
}

// The instruction pointer at the moment of the signal, not the memory address that was accessed,
// which writeBody() takes from the signal information. On other processors it is 0, meaning
// unknown.
uintptr_t faultingAddress(const void* context)
{
    if (context == nullptr)
        return 0;
    const auto* machine = &static_cast<const ucontext_t*>(context)->uc_mcontext;
#if defined(__x86_64__)
    return uintptr_t(machine->gregs[REG_RIP]);
#elif defined(__aarch64__)
    return uintptr_t(machine->pc);
#else
    (void)machine;
    return 0;
#endif
}

// Ends with a line feed, as the header is one line and the body a JSON object of its own after it.
void writeHeader(Output& output, const LocalTime& time, int signal)
{
    output.text("{\"app_name\":");
    output.string(prepared.processName);
    output.text(",\"app_version\":");
    output.string(prepared.version);
    output.text(",\"build_version\":");
    output.string(prepared.build);
    output.text(",\"bundleID\":");
    output.string(prepared.identifier);
    output.text(",\"timestamp\":\"");
    output.number(static_cast<unsigned long long>(time.year), 10, 4);
    output.character('-');
    output.number(time.month, 10, 2);
    output.character('-');
    output.number(time.day, 10, 2);
    output.character(' ');
    output.number(time.hour, 10, 2);
    output.character(':');
    output.number(time.minute, 10, 2);
    output.character(':');
    output.number(time.second, 10, 2);
    output.character(' ');
    output.character(prepared.utcOffset < 0 ? '-' : '+');
    // The sign is already written, so the hours and minutes come from the absolute value: -12600
    // seconds gives "-0330".
    const long offset = prepared.utcOffset < 0 ? -prepared.utcOffset : prepared.utcOffset;
    output.number(static_cast<unsigned long long>(offset / 3600), 10, 2);
    output.number(static_cast<unsigned long long>(offset / 60 % 60), 10, 2);
    output.text("\",\"signal\":\"");
    output.text(signalName(signal));
    output.text("\"}\n");
}

// Needs readImages() to have run: the frames refer to the images by index and the list at the end
// must have the same order.
void writeBody(Output& output, int signal, const siginfo_t* information, const void* context)
{
    output.text("{\n\"procName\":");
    output.string(prepared.processName);
    output.text(",\n\"pid\":");
    output.number(static_cast<unsigned long long>(::getpid()));
    output.text(",\n\"bundleInfo\":{\"CFBundleIdentifier\":");
    output.string(prepared.identifier);
    output.text(",\"CFBundleShortVersionString\":");
    output.string(prepared.version);
    output.text(",\"CFBundleVersion\":");
    output.string(prepared.build);
    output.text("},\n\"exception\":{\"signal\":\"");
    output.text(signalName(signal));
    output.text("\",\"code\":");
    // Written as unsigned, so a negative code, used for signals sent by a process, appears as its
    // 32-bit complement: -6 becomes 4294967290.
    output.number(static_cast<unsigned long long>(information != nullptr ? unsigned(information->si_code) : 0U));
    output.text(",\"address\":\"");
    output.hex(information != nullptr ? uintptr_t(information->si_addr) : 0);
    output.text("\"},\n\"faultingThread\":0,\n\"threads\":[{\"triggered\":true,\"id\":");
    output.number(static_cast<unsigned long long>(::syscall(SYS_gettid)));
    output.text(",\"frames\":[");

    const int count = ::backtrace(frames, maximumFrames);
    // The frames of this handler come first: start at the faulting one.
    const uintptr_t faulting = faultingAddress(context);
    // The fallback when the faulting address is not among the frames: only this function's own
    // frame is dropped, and the handler's may stay visible.
    int first = count > 1 ? 1 : 0;
    for (int index = 0; index < count; ++index) {
        if (faulting != 0 && uintptr_t(frames[index]) == faulting) {
            first = index;
            break;
        }
    }
    for (int index = first; index < count; ++index) {
        const auto address = uintptr_t(frames[index]);
        // A return address points after its call.
        const uintptr_t lookup = index == first ? address : address - 1;
        const int image = imageIndex(lookup);
        output.text(index == first ? "\n  {" : ",\n  {");
        if (image >= 0) {
            output.text("\"imageIndex\":");
            output.number(static_cast<unsigned long long>(image));
            output.text(",\"imageOffset\":");
            output.number(address - images[image].start);
            const char* symbol = nullptr;
            uintptr_t offset = 0;
            if (findSymbol(images[image], lookup, symbol, offset)) {
                output.text(",\"symbol\":");
                output.string(symbol);
                output.text(",\"symbolLocation\":");
                // The lookup went one byte back, so that a call at the very end of a function is
                // not credited to the next one; that byte is added again here. A return address 32
                // bytes into a function is found at 31 and reported as 32.
                output.number(offset + (address - lookup));
            }
        } else {
            output.text("\"imageIndex\":-1,\"address\":\"");
            output.hex(address);
            output.character('"');
        }
        output.character('}');
    }
    output.text("\n]}],\n\"usedImages\":[");
    for (int index = 0; index < imageCount; ++index) {
        output.text(index == 0 ? "\n  {\"name\":" : ",\n  {\"name\":");
        output.string(baseName(images[index].path));
        output.text(",\"path\":");
        output.string(images[index].path);
        output.text(",\"base\":\"");
        output.hex(images[index].start);
        output.text("\",\"size\":");
        output.number(images[index].end - images[index].start);
        output.character('}');
    }
    output.text("\n]\n}\n");
}

void handleCrash(int signal, siginfo_t* information, void* context)
{
    // One report: a crash in here, or in another thread meanwhile, only ends
    // the process.
    if (!handling.exchange(true)) {
        const int savedErrno = errno;
        // Taken once, so the file name and the header's timestamp agree.
        const LocalTime time = localTime(::time(nullptr));
        // Large enough for the longest parts: 4095 for the folder, 1 for the slash, 255 for the
        // process name, 22 for a four-digit year's stamp and extension and 1 for the null make
        // 4374 of 4608 bytes.
        char path[sizeof(prepared.folder) + 512];
        {
            // "<folder>/<process>-yyyy-MM-dd-HHmmss.ips", built in place.
            size_t length = 0;
            const auto append = [&](const char* text) {
                for (; *text != '\0' && length < sizeof(path) - 1; ++text)
                    path[length++] = *text;
            };
            // Writes exactly the given number of digits, with leading zeros: 7 with two digits is
            // "07". Higher digits are dropped, and the buffer allows at most 23.
            const auto appendNumber = [&](unsigned long long value, int digits) {
                char buffer[24];
                for (int index = digits - 1; index >= 0; --index) {
                    buffer[index] = char('0' + value % 10);
                    value /= 10;
                }
                buffer[digits] = '\0';
                append(buffer);
            };
            append(prepared.folder);
            append("/");
            append(prepared.processName);
            append("-");
            appendNumber(static_cast<unsigned long long>(time.year), 4);
            append("-");
            appendNumber(time.month, 2);
            append("-");
            appendNumber(time.day, 2);
            append("-");
            appendNumber(time.hour, 2);
            appendNumber(time.minute, 2);
            appendNumber(time.second, 2);
            append(".ips");
            path[length] = '\0';
        }
        // Only the owner can read the new file. A second report of the same process name within
        // one second replaces the first, and a symbolic link in the file's place makes the open
        // fail, which leaves no report but still ends the process.
        const int descriptor = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (descriptor >= 0) {
            readImages();
            Output output(descriptor);
            writeHeader(output, time, signal);
            writeBody(output, signal, information, context);
            output.flush();
            ::close(descriptor);
        }
        errno = savedErrno;
    }
    // The default action, once the signal is delivered again: at once for a
    // raised one (on return, as it is blocked here), by the same fault for
    // the others.
    struct sigaction standard = {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    ::sigaction(signal, &standard, nullptr);
    ::raise(signal);
}

} // namespace

QString CrashReportWriter::reportsFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QLatin1Char('/')
           + AppSetup().applicationIdentifier() + QStringLiteral("/DiagnosticReports");
}

bool CrashReportWriter::isInstalled()
{
    // True as soon as install() has begun, which is before the handlers are set.
    return installed.load();
}

void CrashReportWriter::install()
{
    if (installed.exchange(true))
        return;
    const QString folder = reportsFolder();
    // A failure is only logged: the handlers are still installed, and a crash then ends the
    // process without a report if the file cannot be opened.
    if (!QDir().mkpath(folder))
        HVLog([&] { return QStringLiteral("The crash reports' folder ") + folder + QStringLiteral(" could not be made."); });
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // In the file system's encoding, because the handler passes these bytes straight to open().
    // The other texts go into the JSON and are UTF-8.
    copy(prepared.folder, sizeof(prepared.folder), QFile::encodeName(folder));
    copy(prepared.processName, sizeof(prepared.processName), ApplicationSetup::processName().toUtf8());
    copy(prepared.identifier, sizeof(prepared.identifier), AppSetup().applicationIdentifier().toUtf8());
    copy(prepared.version, sizeof(prepared.version), AppSetup().applicationVersionNumber().toUtf8());
    copy(prepared.build, sizeof(prepared.build), AppSetup().applicationBuildNumber().toUtf8());
    prepared.utcOffset = QDateTime::currentDateTime().offsetFromUtc();
    prepared.pageSize = ::sysconf(_SC_PAGESIZE) > 0 ? ::sysconf(_SC_PAGESIZE) : 4096;

    // The first backtrace loads the unwinder, which allocates: never in the
    // handler.
    void* warmUp[4];
    ::backtrace(warmUp, 4);

    stack_t stack = {};
    stack.ss_sp = alternateStack;
    stack.ss_size = sizeof(alternateStack);
    ::sigaltstack(&stack, nullptr);

    struct sigaction action = {};
    action.sa_sigaction = &handleCrash;
    // SA_ONSTACK is what makes the handler use the alternate stack, and SA_SIGINFO passes it the
    // fault's details and registers.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    // Other signals stay unblocked during the handler, so a different fault inside it enters
    // handleCrash() again, which then skips the report and restores the default action.
    sigemptyset(&action.sa_mask);
    for (const int signal : handledSignals)
        ::sigaction(signal, &action, nullptr);
}
