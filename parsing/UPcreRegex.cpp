/*
 * Wraps PCRE2 compilation and matching over UTF-8 text. A pattern is compiled once in UTF mode
 * with end-only "$" and then JIT-compiled. Every match uses a single per-thread match-data block
 * sized for 1024 pairs. ToUtf8 fills a reused buffer: it copies ASCII text unit by unit and falls
 * back to a full conversion at the first non-ASCII unit.
 */
#include "parsing/UPcreRegex.h"

#include "core/UError.h"

namespace tarnwick {

namespace {

// Enough pairs for the largest expression, the combined detection pattern.
constexpr uint32_t kMatchPairs = 1024;

struct TMatchDataDeleter {
    void operator()(pcre2_match_data* data) const { pcre2_match_data_free(data); }
};

// Match data may not be shared between threads; one block per thread serves
// every expression.
pcre2_match_data* ThreadMatchData() {
    // Created on a thread's first match and freed when that thread ends. Every expression shares
    // it, which is why a TMatch stays valid only until the thread's next match.
    thread_local std::unique_ptr<pcre2_match_data, TMatchDataDeleter> data(
        pcre2_match_data_create(kMatchPairs, nullptr));
    return data.get();
}

} // namespace

TPcreRegex::TPcreRegex(const QString& pattern, uint32_t extraOptions) {
    const QByteArray utf8 = pattern.toUtf8();
    int errorCode = 0;
    PCRE2_SIZE errorOffset = 0;
    m_code.reset(pcre2_compile(
        reinterpret_cast<PCRE2_SPTR>(utf8.constData()), static_cast<PCRE2_SIZE>(utf8.size()),
        PCRE2_UTF | PCRE2_DOLLAR_ENDONLY | extraOptions, &errorCode, &errorOffset, nullptr));
    if (!m_code) {
        PCRE2_UCHAR message[256];
        pcre2_get_error_message(errorCode, message, sizeof(message));
        throw TSetupError(QStringLiteral("Invalid regular expression ") + pattern +
                          QStringLiteral(" at ") + QString::number(errorOffset) +
                          QStringLiteral(": ") +
                          QString::fromUtf8(reinterpret_cast<const char*>(message)));
    }
    // JIT is an optimisation only: where it is unavailable the interpreter runs.
    pcre2_jit_compile(m_code.get(), PCRE2_JIT_COMPLETE);
    uint32_t captures = 0;
    pcre2_pattern_info(m_code.get(), PCRE2_INFO_CAPTURECOUNT, &captures);
    m_captureCount = static_cast<int>(captures);
    // A pattern with more groups than the shared block holds is refused at construction rather
    // than failing when it is matched.
    if (captures + 1 > kMatchPairs) {
        throw TSetupError(QStringLiteral("Too many groups in regular expression ") + pattern);
    }
}

bool TPcreRegex::Match(std::string_view subject, TMatch* match) const {
    pcre2_match_data* data = ThreadMatchData();
    // The subject always comes from QString's UTF-8 encoder, so it is valid.
    const int rc = pcre2_match(m_code.get(), reinterpret_cast<PCRE2_SPTR>(subject.data()),
                               subject.size(), 0, PCRE2_NO_UTF_CHECK, data, nullptr);
    // A return of 0 means the block was too small and a negative one means no match or an error;
    // both count as no match.
    if (rc <= 0) {
        return false;
    }
    if (match) {
        match->offsets = pcre2_get_ovector_pointer(data);
        match->groupCount = rc;
        const PCRE2_SPTR mark = pcre2_get_mark(data);
        match->mark =
            mark ? std::string_view(reinterpret_cast<const char*>(mark)) : std::string_view();
    }
    return true;
}

bool TPcreRegex::Match(const QString& subject) const {
    thread_local std::string buffer;
    // The thread-local buffer keeps its capacity between calls, so once it has grown, repeated
    // subjects of similar size need no new allocation.
    ToUtf8(subject, buffer);
    return Match(buffer);
}

void ToUtf8(const QString& text, std::string& buffer) {
    const qsizetype size = text.size();
    buffer.resize(static_cast<size_t>(size));
    const QChar* source = text.constData();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = source[i].unicode();
        // At the first non-ASCII unit the partial copy is discarded and the whole text is
        // converted: "12 Dez" is copied directly, "1月" is converted.
        if (c >= 0x80) {
            const QByteArray utf8 = text.toUtf8();
            buffer.assign(utf8.constData(), static_cast<size_t>(utf8.size()));
            return;
        }
        buffer[static_cast<size_t>(i)] = static_cast<char>(c);
    }
}

} // namespace tarnwick
