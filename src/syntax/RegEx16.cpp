#include "syntax/RegEx16.h"
#include "textbuf/QXUniUtils.h"

#include <pcre2.h>
#include <unicode/uchar.h>

#include <algorithm>
#include <array>
#include <cstdint>

namespace zelvo {

namespace {

std::u16string ErrorText(int code)
{
    PCRE2_UCHAR buffer[256];
    const int n = pcre2_get_error_message(code, buffer, sizeof buffer / sizeof buffer[0]);
    if (n < 0)
        return u"regular expression error " + WDecimal(code);
    return std::u16string(reinterpret_cast<const char16_t*>(buffer), static_cast<std::size_t>(n));
}

} // namespace

struct RegEx16::Impl {
    pcre2_code* code = nullptr;
    pcre2_match_data* data = nullptr;
    PCRE2_SIZE* ovector = nullptr; // data's: asked for once, not after every match
    pcre2_match_context* context = nullptr;
    bool jit = false; // compiled to machine code for whole and partial matches alike
    // What an anchored match may begin with, read once from the pattern: a tried position
    // whose char cannot begin one needs no call into the library.
    bool anchored = false;
    std::uint32_t minLength = 0;
    bool firstUnit = false;
    char16_t first = 0;
    bool firstSet = false;
    std::array<std::uint8_t, 32> firstBits{}; // a bit per code unit below 255; bit 255: 255 and above

    // Reads the first chars a match may begin with and its least length from the pattern
    // compiled without the options that switch that reading off.
    void ReadStart(std::u16string_view Pattern, std::uint32_t Flags)
    {
        int code = 0;
        PCRE2_SIZE offset = 0;
        pcre2_code* probe = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(Pattern.data()), Pattern.size(), Flags,
                                          &code, &offset, nullptr);
        if (!probe)
            return;
        std::uint32_t type = 0;
        pcre2_pattern_info(probe, PCRE2_INFO_MINLENGTH, &minLength);
        pcre2_pattern_info(probe, PCRE2_INFO_FIRSTCODETYPE, &type);
        if (type == 1) {
            std::uint32_t unit = 0;
            pcre2_pattern_info(probe, PCRE2_INFO_FIRSTCODEUNIT, &unit);
            firstUnit = true;
            first = static_cast<char16_t>(unit);
        } else if (type == 0) {
            const std::uint8_t* bits = nullptr;
            if (pcre2_pattern_info(probe, PCRE2_INFO_FIRSTBITMAP, &bits) == 0 && bits) {
                firstSet = true;
                std::copy(bits, bits + firstBits.size(), firstBits.begin());
            }
        }
        pcre2_code_free(probe);
    }
    // Whether a match can begin with c (true where the pattern does not say).
    bool MayBegin(char16_t c) const
    {
        // Either case of the first char: "(?i)" inside a pattern makes it caseless too.
        if (firstUnit)
            return c == first || u_foldCase(c, U_FOLD_CASE_DEFAULT) == u_foldCase(first, U_FOLD_CASE_DEFAULT);
        if (firstSet) {
            const unsigned b = c < 255 ? c : 255u;
            return (firstBits[b / 8] & (1u << (b % 8))) != 0;
        }
        return true;
    }
    ~Impl()
    {
        pcre2_match_context_free(context);
        pcre2_match_data_free(data);
        pcre2_code_free(code);
    }
};

RegEx16::RegEx16(std::u16string_view Pattern, Options options) : impl_(std::make_unique<Impl>())
{
    // A lone surrogate in a row must not make every match fail.
    std::uint32_t flags = PCRE2_UTF | PCRE2_MATCH_INVALID_UTF;
    if (options.caseless)
        flags |= PCRE2_CASELESS;
    // An anchored pattern is tried at position after position of a row: the library's start
    // checks would look ahead for a char the match requires, to the row's end each time.
    if (options.anchored)
        flags |= PCRE2_ANCHORED | PCRE2_NO_START_OPTIMIZE;
    if (options.multiline)
        flags |= PCRE2_MULTILINE;
    if (options.anchored) {
        impl_->anchored = true;
        impl_->ReadStart(Pattern, flags & ~(PCRE2_ANCHORED | PCRE2_NO_START_OPTIMIZE));
    }
    int code = 0;
    PCRE2_SIZE offset = 0;
    impl_->code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(Pattern.data()), Pattern.size(), flags, &code,
                                &offset, nullptr);
    if (!impl_->code) {
        error_ = ErrorText(code) + u" at offset " + WDecimal(static_cast<long long>(offset));
        return;
    }
    // The interpreter serves when the library has no JIT or it fails.
    impl_->jit = pcre2_jit_compile(impl_->code, PCRE2_JIT_COMPLETE | PCRE2_JIT_PARTIAL_HARD) == 0;
    impl_->data = pcre2_match_data_create_from_pattern(impl_->code, nullptr);
    impl_->ovector = impl_->data ? pcre2_get_ovector_pointer(impl_->data) : nullptr;
    impl_->context = pcre2_match_context_create(nullptr);
    pcre2_set_match_limit(impl_->context, kMatchLimit);
    pcre2_set_depth_limit(impl_->context, kDepthLimit);
}

RegEx16::~RegEx16() = default;

bool RegEx16::Valid() const
{
    return impl_->code != nullptr;
}

RegEx16::Result RegEx16::Match(std::u16string_view Subject, std::size_t Offset, std::size_t& Start,
                               std::size_t& Length, bool PartialAtEnd)
{
    if (!Valid())
        return Result::Error;
    if (Offset > Subject.size())
        return Result::NoMatch;
    if (impl_->anchored && !PartialAtEnd && Offset < Subject.size() &&
        (Subject.size() - Offset < impl_->minLength || !impl_->MayBegin(Subject[Offset])))
        return Result::NoMatch;
    // Compiled code is called directly, without the library's checks of every call (a painted
    // row is matched once for each hit on it): the arguments were checked above, and invalid
    // UTF-16 in a subject is allowed by the pattern's options.
    const auto subject = reinterpret_cast<PCRE2_SPTR>(Subject.data());
    const std::uint32_t options = PartialAtEnd ? PCRE2_PARTIAL_HARD : 0;
    const int rc = impl_->jit ? pcre2_jit_match(impl_->code, subject, Subject.size(), Offset, options,
                                                impl_->data, impl_->context)
                              : pcre2_match(impl_->code, subject, Subject.size(), Offset, options,
                                            impl_->data, impl_->context);
    if (rc == PCRE2_ERROR_NOMATCH)
        return Result::NoMatch;
    if (rc == PCRE2_ERROR_PARTIAL) {
        Start = impl_->ovector[0];
        Length = Subject.size() - Start;
        return Result::Partial;
    }
    if (rc < 0) {
        error_ = ErrorText(rc);
        return Result::Error;
    }
    const PCRE2_SIZE* ovector = impl_->ovector;
    Start = ovector[0];
    // \K can put the start after the end; such a match is empty.
    Length = ovector[1] > ovector[0] ? ovector[1] - ovector[0] : 0;
    return Result::Match;
}

RegEx16::Result RegEx16::Replacement(std::u16string_view Subject, std::u16string_view Replace,
                                     std::u16string& Out)
{
    Out.clear();
    if (!Valid())
        return Result::Error;
    const std::uint32_t options =
        PCRE2_SUBSTITUTE_MATCHED | PCRE2_SUBSTITUTE_REPLACEMENT_ONLY | PCRE2_SUBSTITUTE_OVERFLOW_LENGTH;
    auto substitute = [&](PCRE2_UCHAR* buffer, PCRE2_SIZE& length) {
        return pcre2_substitute(impl_->code, reinterpret_cast<PCRE2_SPTR>(Subject.data()), Subject.size(), 0,
                                options, impl_->data, impl_->context,
                                reinterpret_cast<PCRE2_SPTR>(Replace.data()), Replace.size(), buffer,
                                &length);
    };
    PCRE2_UCHAR probe[1];
    PCRE2_SIZE length = 1;
    int rc = substitute(probe, length);
    if (rc == PCRE2_ERROR_NOMEMORY) {
        Out.resize(length);
        rc = substitute(reinterpret_cast<PCRE2_UCHAR*>(Out.data()), length);
    } else if (rc >= 0 && length > 0) {
        Out.assign(1, static_cast<char16_t>(probe[0]));
    }
    if (rc < 0) {
        Out.clear();
        error_ = ErrorText(rc);
        return Result::Error;
    }
    Out.resize(length);
    return Result::Match;
}

RegExGroups::Entry& RegExGroups::Get(std::size_t Index, std::u16string_view Pattern, bool Caseless,
                                     bool Anchored)
{
    if (entries_.size() <= Index)
        entries_.resize(Index + 1);
    Entry& e = entries_[Index];
    if (!e.regex || e.pattern != Pattern || e.caseless != Caseless || e.anchored != Anchored) {
        e.pattern.assign(Pattern);
        e.caseless = Caseless;
        e.anchored = Anchored;
        e.regex = std::make_unique<RegEx16>(Pattern, RegEx16::Options{Caseless, Anchored});
        e.reported = false;
        e.failed = false;
    }
    return e;
}

} // namespace zelvo
