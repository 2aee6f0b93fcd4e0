#pragma once
// The Markdown-to-HTML converter and its dialect factory. The HTML is a fragment (no
// document, head or body element) whose lines end with LF.
#include <memory>
#include <stdexcept>
#include <string>

// Raised for a dialect that does not exist and for settings a dialect refuses.
class EMarkdownError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class TMarkdownProcessorDialect { mdDaringFireball = 0, mdCommonMark = 1 };

class TMarkdownProcessor {
public:
    virtual ~TMarkdownProcessor() = default;

    // mdDaringFireball: the classic dialect, in safe mode; mdCommonMark: the CommonMark
    // dialect. Any other value raises EMarkdownError.
    static std::unique_ptr<TMarkdownProcessor> CreateDialect(TMarkdownProcessorDialect dialect);

    virtual bool GetUnSafe() const = 0;
    virtual void SetUnSafe(bool value) = 0;
    virtual std::u16string process(const std::u16string& source) = 0;
};
