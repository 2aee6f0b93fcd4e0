/*
 * Turns a dialect value into a new processor that the caller owns.
 */
#include "markdown/MarkdownProcessor.h"

#include "markdown/MarkdownCommonMark.h"
#include "markdown/MarkdownDaringFireball.h"

std::unique_ptr<TMarkdownProcessor> TMarkdownProcessor::CreateDialect(TMarkdownProcessorDialect dialect)
{
    switch (dialect) {
    case TMarkdownProcessorDialect::mdDaringFireball:
        return std::make_unique<TMarkdownDaringFireball>();
    case TMarkdownProcessorDialect::mdCommonMark:
        return std::make_unique<TCommonMarkProcessor>();
    }
    // Only a value cast from outside the enumerators, such as 2, gets here.
    throw EMarkdownError("Unknown Markdown dialect");
}
