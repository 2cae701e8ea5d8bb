#pragma once

#ifndef PCRE2_CODE_UNIT_WIDTH
#define PCRE2_CODE_UNIT_WIDTH 8
#endif
#include <pcre2.h>

#include <QString>

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace tarnwick {

/// One compiled Perl-compatible expression over UTF-8 text: UTF mode with
/// ASCII "\d", "\s" and "\w" (no Unicode properties), "$" only at the very
/// end, JIT-compiled when the platform allows. Compiled once, then matched
/// from any thread: the match data lives per thread.
class TPcreRegex {
public:
    /// The groups of a successful match, valid until the next match on the
    /// same thread.
    struct TMatch {
        const PCRE2_SIZE* offsets = nullptr; // start, end pairs; group 0 first
        int groupCount = 0;                  // pairs filled, group 0 included
        std::string_view mark;               // the last (*MARK:...) passed

        bool IsSet(int group) const {
            return group < groupCount && offsets[2 * group] != PCRE2_UNSET;
        }
        size_t Begin(int group) const { return offsets[2 * group]; }
        size_t End(int group) const { return offsets[2 * group + 1]; }
    };

    /// Compiles the pattern; a malformed one raises TSetupError naming it.
    explicit TPcreRegex(const QString& pattern, uint32_t extraOptions = 0);

    int CaptureCount() const { return m_captureCount; }

    /// Matches the UTF-8 subject (which must be valid UTF-8, as QString
    /// gives it); fills match on success.
    bool Match(std::string_view subject, TMatch* match = nullptr) const;

    /// The same for a QString.
    bool Match(const QString& subject) const;

private:
    struct TCodeDeleter {
        void operator()(pcre2_code* code) const { pcre2_code_free(code); }
    };

    std::unique_ptr<pcre2_code, TCodeDeleter> m_code;
    int m_captureCount = 0;
};

/// The UTF-8 form of a text into a reused buffer; plain ASCII, the usual
/// case for dates and numbers, is copied without a conversion pass.
void ToUtf8(const QString& text, std::string& buffer);

} // namespace tarnwick
