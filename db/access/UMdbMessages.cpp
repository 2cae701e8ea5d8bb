// When optimising, glibc's header defines putchar inline; this file defines
// the function itself, so the header's goes by another name and the plain
// declaration takes its place. Before any other include, since most of them
// include the header.
#define putchar tarnwick_header_putchar
#include <stdio.h>
#undef putchar
// This takes the place of the header's renamed inline putchar, so the definition further down is
// the real external function.
extern "C" int putchar(int character);

#include "db/access/UMdbMessages.h"

#include "core/ULog.h"

#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

// The fortified names libmdb was built to call; declared here in case the
// headers only declare them under _FORTIFY_SOURCE.
extern "C" {
int __fprintf_chk(FILE* stream, int flag, const char* format, ...);
int __vfprintf_chk(FILE* stream, int flag, const char* format, va_list arguments);
int __printf_chk(int flag, const char* format, ...);
}

namespace tarnwick {

namespace {

// Bounds of libmdb's code, 0/0 until found.
std::atomic<std::uintptr_t> g_mdbStart{0};
std::atomic<std::uintptr_t> g_mdbEnd{0};
// Counts calls to Keep, not lines. For example, one puts call adds 2, because it calls Keep once
// for the text and once for the newline.
std::atomic<std::uint64_t> g_messageCount{0};

// Messages kept until a flush; a damaged file can make libmdb repeat itself
// without end, so only so many are kept.
constexpr std::size_t kMaxKeptMessages = 1000;

// partialLine holds the text after the last newline until the rest of its line arrives. lines
// holds complete, non-empty lines, up to kMaxKeptMessages. dropped counts the complete lines
// beyond that limit.
struct TKeptMessages {
    std::mutex lock;
    std::string partialLine;
    std::vector<std::string> lines;
    std::uint64_t dropped = 0;
};

// Built on first use, so a call that arrives before the program's other statics are ready still
// finds it.
TKeptMessages& Kept() {
    static TKeptMessages kept;
    return kept;
}

// Until RouteMdbMessages finds libmdb, both bounds are 0, the range is empty, and every call is
// passed on.
bool FromMdb(const void* caller) {
    const auto address = reinterpret_cast<std::uintptr_t>(caller);
    return address >= g_mdbStart.load(std::memory_order_relaxed) &&
           address < g_mdbEnd.load(std::memory_order_relaxed);
}

bool IsStandardStream(FILE* stream) {
    return stream == stdout || stream == stderr;
}

// Splits the appended text at newlines. For example, "a\nb" keeps "a" and leaves "b" in
// partialLine until a later newline arrives. Text that never gets its newline is never handed out
// by FlushMdbMessages.
void Keep(const char* text, std::size_t length) {
    g_messageCount.fetch_add(1, std::memory_order_relaxed);
    TKeptMessages& kept = Kept();
    const std::lock_guard<std::mutex> guard(kept.lock);
    kept.partialLine.append(text, length);
    std::size_t newline;
    while ((newline = kept.partialLine.find('\n')) != std::string::npos) {
        std::string line = kept.partialLine.substr(0, newline);
        kept.partialLine.erase(0, newline + 1);
        if (line.empty()) {
            continue;
        }
        if (kept.lines.size() < kMaxKeptMessages) {
            kept.lines.push_back(std::move(line));
        } else {
            ++kept.dropped;
        }
    }
}

// vsnprintf returns the length the full text would have, so the count is capped at the bytes
// actually written. A 1500-character message keeps its first 1023 characters. Empty output and
// errors keep nothing.
void KeepFormatted(const char* format, va_list arguments) {
    char buffer[1024];
    const int length = std::vsnprintf(buffer, sizeof buffer, format, arguments);
    if (length > 0) {
        Keep(buffer, std::min(std::size_t(length), sizeof buffer - 1));
    }
}

// RTLD_NEXT skips this program's own definitions and finds the next one, the C library's.
template <typename FunctionT> FunctionT* Real(const char* name) {
    return reinterpret_cast<FunctionT*>(dlsym(RTLD_NEXT, name));
}

// The dl_iterate_phdr callback. It returns 0 to go on to the next loaded object and 1 to stop at
// the first libmdb. The bounds cover all of libmdb's executable load segments.
int FindMdb(dl_phdr_info* info, std::size_t, void*) {
    if (info->dlpi_name == nullptr || std::strstr(info->dlpi_name, "/libmdb.so") == nullptr) {
        return 0;
    }
    std::uintptr_t start = UINTPTR_MAX;
    std::uintptr_t end = 0;
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& header = info->dlpi_phdr[i];
        if (header.p_type == PT_LOAD && (header.p_flags & PF_X) != 0) {
            start = std::min<std::uintptr_t>(start, info->dlpi_addr + header.p_vaddr);
            end = std::max<std::uintptr_t>(end, info->dlpi_addr + header.p_vaddr + header.p_memsz);
        }
    }
    // Without an executable segment the bounds stay 0, and nothing is ever kept.
    if (end > start) {
        g_mdbEnd.store(end);
        g_mdbStart.store(start);
    }
    return 1;
}

} // namespace

// If libmdb is not loaded when this first runs, the search is never repeated.
void RouteMdbMessages() {
    static std::once_flag found;
    std::call_once(found, [] { dl_iterate_phdr(&FindMdb, nullptr); });
}

// The kept lines and the dropped count are taken under the lock, then logged outside it.
// partialLine stays for the next flush.
QStringList FlushMdbMessages() {
    std::vector<std::string> lines;
    std::uint64_t dropped = 0;
    {
        TKeptMessages& kept = Kept();
        const std::lock_guard<std::mutex> guard(kept.lock);
        lines.swap(kept.lines);
        std::swap(dropped, kept.dropped);
    }
    QStringList messages;
    for (const std::string& line : lines) {
        messages << QString::fromLocal8Bit(line.data(), qsizetype(line.size()));
        TLog::Global().Debug(QStringLiteral("libmdb: ") + messages.back());
    }
    if (dropped > 0) {
        TLog::Global().Debug(QStringLiteral("libmdb: %1 more messages not kept").arg(dropped));
    }
    return messages;
}

std::uint64_t MdbMessageCount() {
    return g_messageCount.load(std::memory_order_relaxed);
}

} // namespace tarnwick

using tarnwick::FromMdb;
using tarnwick::IsStandardStream;
using tarnwick::Keep;
using tarnwick::KeepFormatted;
using tarnwick::Real;

extern "C" {

int __fprintf_chk(FILE* stream, int, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    int result;
    // The return address is the caller's. Only calls from libmdb's code that write to stdout or
    // stderr are kept; the flag is ignored, and 0 is answered instead of a character count.
    if (FromMdb(__builtin_return_address(0)) && IsStandardStream(stream)) {
        KeepFormatted(format, arguments);
        result = 0;
    } else {
        result = std::vfprintf(stream, format, arguments);
    }
    va_end(arguments);
    return result;
}

int __vfprintf_chk(FILE* stream, int, const char* format, va_list arguments) {
    if (FromMdb(__builtin_return_address(0)) && IsStandardStream(stream)) {
        KeepFormatted(format, arguments);
        return 0;
    }
    return std::vfprintf(stream, format, arguments);
}

// printf always writes to stdout, so only the caller is checked.
int __printf_chk(int, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    int result;
    if (FromMdb(__builtin_return_address(0))) {
        KeepFormatted(format, arguments);
        result = 0;
    } else {
        result = std::vprintf(format, arguments);
    }
    va_end(arguments);
    return result;
}

int fputs(const char* text, FILE* stream) {
    if (FromMdb(__builtin_return_address(0)) && IsStandardStream(stream)) {
        Keep(text, std::strlen(text));
        return 0;
    }
    // Looked up once and kept for later calls.
    static auto* const real = Real<int(const char*, FILE*)>("fputs");
    return real(text, stream);
}

size_t fwrite(const void* data, size_t size, size_t count, FILE* stream) {
    if (FromMdb(__builtin_return_address(0)) && IsStandardStream(stream)) {
        Keep(static_cast<const char*>(data), size * count);
        // Answers count, as if everything was written.
        return count;
    }
    static auto* const real = Real<size_t(const void*, size_t, size_t, FILE*)>("fwrite");
    return real(data, size, count, stream);
}

int puts(const char* text) {
    if (FromMdb(__builtin_return_address(0))) {
        Keep(text, std::strlen(text));
        // Adds the newline that puts itself would write.
        Keep("\n", 1);
        return 0;
    }
    static auto* const real = Real<int(const char*)>("puts");
    return real(text);
}

int fputc(int character, FILE* stream) {
    if (FromMdb(__builtin_return_address(0)) && IsStandardStream(stream)) {
        const char c = static_cast<char>(character);
        Keep(&c, 1);
        return static_cast<unsigned char>(c);
    }
    static auto* const real = Real<int(int, FILE*)>("fputc");
    return real(character, stream);
}

int putc(int character, FILE* stream) {
    if (FromMdb(__builtin_return_address(0)) && IsStandardStream(stream)) {
        const char c = static_cast<char>(character);
        Keep(&c, 1);
        return static_cast<unsigned char>(c);
    }
    static auto* const real = Real<int(int, FILE*)>("putc");
    return real(character, stream);
}

int putchar(int character) {
    if (FromMdb(__builtin_return_address(0))) {
        const char c = static_cast<char>(character);
        Keep(&c, 1);
        return static_cast<unsigned char>(c);
    }
    static auto* const real = Real<int(int)>("putchar");
    return real(character);
}

void perror(const char* text) {
    if (FromMdb(__builtin_return_address(0))) {
        // Builds the same "text: error" line that perror writes, using errno as it is at the time
        // of the call.
        const std::string line = std::string(text ? text : "") + ": " + std::strerror(errno) + "\n";
        Keep(line.data(), line.size());
        return;
    }
    static auto* const real = Real<void(const char*)>("perror");
    real(text);
}

} // extern "C"
