#include "syntax/RegEx16.h"

#include <pcre2.h>

namespace zelvo {

namespace {

std::u16string Decimal(long long v)
{
    const std::string s = std::to_string(v);
    return std::u16string(s.begin(), s.end());
}

std::u16string ErrorText(int code)
{
    PCRE2_UCHAR buffer[256];
    const int n = pcre2_get_error_message(code, buffer, sizeof buffer / sizeof buffer[0]);
    if (n < 0)
        return u"regular expression error " + Decimal(code);
    return std::u16string(reinterpret_cast<const char16_t*>(buffer), static_cast<std::size_t>(n));
}

} // namespace

struct RegEx16::Impl {
    pcre2_code* code = nullptr;
    pcre2_match_data* data = nullptr;
    pcre2_match_context* context = nullptr;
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
    if (options.anchored)
        flags |= PCRE2_ANCHORED;
    if (options.multiline)
        flags |= PCRE2_MULTILINE;
    int code = 0;
    PCRE2_SIZE offset = 0;
    impl_->code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(Pattern.data()), Pattern.size(), flags, &code,
                                &offset, nullptr);
    if (!impl_->code) {
        error_ = ErrorText(code) + u" at offset " + Decimal(static_cast<long long>(offset));
        return;
    }
    // The interpreter serves when the library has no JIT or it fails.
    pcre2_jit_compile(impl_->code, PCRE2_JIT_COMPLETE | PCRE2_JIT_PARTIAL_HARD);
    impl_->data = pcre2_match_data_create_from_pattern(impl_->code, nullptr);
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
    const int rc = pcre2_match(impl_->code, reinterpret_cast<PCRE2_SPTR>(Subject.data()), Subject.size(),
                               Offset, PartialAtEnd ? PCRE2_PARTIAL_HARD : 0, impl_->data, impl_->context);
    if (rc == PCRE2_ERROR_NOMATCH)
        return Result::NoMatch;
    if (rc == PCRE2_ERROR_PARTIAL) {
        Start = pcre2_get_ovector_pointer(impl_->data)[0];
        Length = Subject.size() - Start;
        return Result::Partial;
    }
    if (rc < 0) {
        error_ = ErrorText(rc);
        return Result::Error;
    }
    const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(impl_->data);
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
